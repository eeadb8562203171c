#include "Commands.h"
#include "JournalFile.h"
#include "RealAgent.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "protocol/KClient.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <utility>

using namespace korva;
using namespace korva::test;

namespace {

constexpr qint64 kStart = 1702634400;

// The syslog time stamp of a second, in local time as the agent writes it.
QByteArray stamp(qint64 second)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(second);
    return QStringLiteral("%1 %2 %3")
        .arg(QLocale::c().monthName(t.date().month(), QLocale::ShortFormat))
        .arg(t.date().day(), 2)
        .arg(t.time().toString(QStringLiteral("hh:mm:ss")))
        .toLatin1();
}

// The line of an entry with every field.
QByteArray lineOf(const Entry& e)
{
    return stamp(e.second) + ' ' + e.host + ' ' + e.ident + '[' + e.pid + "]: " + e.message;
}

QList<Entry> ticks(int from, int count)
{
    QList<Entry> entries;
    for (int i = from; i < from + count; ++i)
        entries.append(Entry(kStart + 10 + i, "tick " + QByteArray::number(i)));
    return entries;
}

} // namespace

class JournalTest : public QObject {
    Q_OBJECT

private slots:
    // The journal answers only for the default log, only where the list allows that name and
    // no such file exists; a host without a journal has an empty log.
    void standsInForTheMissingDefaultLog_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("journalExists");
        QTest::addColumn<QString>("answer"); // journal, file, empty, or the refusal's start
        QTest::newRow("missing: the journal")
            << QStringLiteral("messages.log") << true << false << true << QStringLiteral("journal");
        QTest::newRow("present: the file")
            << QStringLiteral("messages.log") << true << true << true << QStringLiteral("file");
        QTest::newRow("not allowed") << QStringLiteral("messages.log") << false << false << true
                                     << QStringLiteral("550 Not an allowed log file");
        QTest::newRow("no journal: empty")
            << QStringLiteral("messages.log") << true << false << false << QStringLiteral("empty");
        QTest::newRow("another missing log") << QStringLiteral("other.log") << true << false << true
                                             << QStringLiteral("550 No such log file");
    }
    void standsInForTheMissingDefaultLog()
    {
        REQUIRE_JOURNAL_WRITER();
        QFETCH(QString, asked);
        QFETCH(bool, allowed);
        QFETCH(bool, fileExists);
        QFETCH(bool, journalExists);
        QFETCH(QString, answer);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("logs")));
        const Entry entry(kStart, "from the journal");
        if (journalExists)
            QVERIFY(appendJournal(dir.filePath(QStringLiteral("journal")), {entry}));
        const QByteArray fileLine = "Dec 15 10:00:00 web1 app[1]: from the file";
        const QString mainLog = dir.filePath(QStringLiteral("logs/messages.log"));
        if (fileExists)
            QVERIFY(writeFile(mainLog, fileLine + '\n'));

        agent::Config config;
        config.syslogAllow = {
            dir.filePath(allowed ? QStringLiteral("logs/*.log") : QStringLiteral("logs/x*.log"))
                .toStdString()};
        config.journalDir = dir.filePath(QStringLiteral("journal")).toStdString();
        config.journalLog = mainLog.toStdString();
        agent::History history(dir.filePath(QStringLiteral("history")).toStdString(), 60, 31);
        agent::Commands commands(config, history);
        agent::Session session;
        std::string out;
        const QByteArray path = dir.filePath(QStringLiteral("logs/") + asked).toUtf8();
        commands.handle(session, ("syslog " + path).toStdString(), out);

        const QByteArray reply = QByteArray::fromStdString(out);
        const QByteArray heading = "200-" + path + "\r\n";
        if (answer == QLatin1String("journal"))
            QCOMPARE(reply, heading + "200-" + lineOf(entry) + "\r\n200 end\r\n");
        else if (answer == QLatin1String("file"))
            QCOMPARE(reply, heading + "200-" + fileLine + "\r\n200 end\r\n");
        else if (answer == QLatin1String("empty"))
            QCOMPARE(reply, heading + "200 end\r\n");
        else
            QVERIFY2(reply.startsWith(answer.toUtf8()), reply.constData());
    }

    // Through the real agent: the default log of a host without it is the journal, in the
    // file logs' line format, followed from poll to poll by where the connection's last reply
    // ended, so entries with the same line are neither lost nor repeated.
    void followsTheJournal()
    {
        REQUIRE_JOURNAL_WRITER();
        const QString mainLog = QStringLiteral("/var/log/messages");
        if (QFile::exists(mainLog))
            QSKIP("this machine has /var/log/messages, which the agent serves as a file");
        QTemporaryDir journal;
        Entry sshd(kStart, "Accepted password for root");
        sshd.ident = "sshd";
        sshd.pid = "42";
        Entry kernel(kStart + 1, "eth0: link up");
        kernel.ident = "kernel";
        kernel.pid.clear();
        kernel.host.clear();
        Entry cron(kStart + 2, "one\ntwo\tthree");
        cron.ident.clear();
        cron.pid = "7";
        cron.comm = "cron";
        const Entry retrying(kStart + 3, "retrying");
        const QList<Entry> first = {sshd, kernel, cron, retrying, retrying};
        QVERIFY(appendJournal(journal.path(), first));
        RealAgent agent(
            QStringLiteral("syslog_allow = %1\njournal_dir = %2").arg(mainLog, journal.path()));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        auto connect = [&] {
            auto client = std::make_unique<TKClient>();
            client->SetHost(QStringLiteral("127.0.0.1"));
            client->SetPort(agent.port());
            client->Login(QLatin1String(RealAgent::kUser), QLatin1String(RealAgent::kPassword));
            return client;
        };
        auto client = connect();
        auto raw = [&client] {
            QList<QByteArray> lines;
            for (const TKSysLogMessageItem& m : client->SysLog())
                lines.append(m.RawLine);
            return lines;
        };

        client->GetSysLog(mainLog.toUtf8(), {});
        QCOMPARE(raw(), (QList<QByteArray>{
                            lineOf(first[0]),
                            stamp(kStart + 1) + ' ' + QSysInfo::machineHostName().toUtf8() +
                                " kernel: eth0: link up",
                            stamp(kStart + 2) + " web1 cron[7]: one#012two#011three",
                            lineOf(first[3]),
                            lineOf(first[4]),
                        }));
        // The console reads them as it reads a log file's lines.
        const TKSysLogMessageItem& parsed = client->SysLog()[0];
        QCOMPARE(parsed.Host, QByteArray("web1"));
        QCOMPARE(parsed.Parts.Program, QByteArray("sshd"));
        QCOMPARE(parsed.Parts.Pid, 42);
        QCOMPARE(parsed.Parts.Message, QByteArray(" Accepted password for root"));
        QCOMPARE(parsed.Time.time(), QDateTime::fromSecsSinceEpoch(kStart).time());

        // One more entry with the same line as the last one sent, then another.
        const QList<Entry> more = {Entry(kStart + 3, "retrying"), Entry(kStart + 4, "done")};
        QVERIFY(appendJournal(journal.path(), more));
        client->GetSysLog(mainLog.toUtf8(), lineOf(first[4]));
        QCOMPARE(raw(), (QList<QByteArray>{lineOf(more[0]), lineOf(more[1])}));
        client->GetSysLog(mainLog.toUtf8(), lineOf(more[1]));
        QCOMPARE(client->LastReply().Code, 200);
        QCOMPARE(raw(), QList<QByteArray>());

        // A connection that has not read the journal yet resumes after the newest entry with the
        // line, as in a file.
        auto other = connect();
        other->GetSysLog(mainLog.toUtf8(), lineOf(first[0]));
        QCOMPARE(other->SysLog().Count(), 6);
        QCOMPARE(other->SysLog()[5].RawLine, lineOf(more[1]));

        // Many new entries come in pages of at most 1,000, each after the last.
        const QList<Entry> many = ticks(0, 1200);
        QVERIFY(appendJournal(journal.path(), many));
        client->GetSysLog(mainLog.toUtf8(), lineOf(more[1]));
        QCOMPARE(client->SysLog().Count(), 1000);
        QCOMPARE(client->SysLog()[0].RawLine, lineOf(many[0]));
        client->GetSysLog(mainLog.toUtf8(), lineOf(many[999]));
        QCOMPARE(client->SysLog().Count(), 200);
        QCOMPARE(client->SysLog()[0].RawLine, lineOf(many[1000]));

        // A line the journal does not hold: the newest 100.
        other->GetSysLog(mainLog.toUtf8(), "not in the journal");
        QCOMPARE(other->SysLog().Count(), 100);
        QCOMPARE(other->SysLog()[0].RawLine, lineOf(many[1100]));
        QCOMPARE(other->SysLog()[99].RawLine, lineOf(many[1199]));
    }
};

KORVA_TEST_CLASS(JournalTest)
#include "JournalTest.moc"
