#include "RealAgent.h"
#include "TestMain.h"

#include "config/KHosts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using korva::test::RealAgent;

namespace {

struct Run {
    int code = -1;
    QByteArray out, err;
};

Run cli(const QStringList& args, const QString& password = QLatin1String(RealAgent::kPassword))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_PASSWORD"), password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVA_CLI_BINARY), args);
    p.closeWriteChannel();
    Run r;
    if (!p.waitForFinished(30000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

class CliTest : public QObject {
    Q_OBJECT

private slots:
    void monitorBatchAsJson()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        const Run r = cli({QStringLiteral("--json"), QStringLiteral("--port"),
                           QString::number(agent.port()), QStringLiteral("--user"),
                           QLatin1String(RealAgent::kUser), QStringLiteral("127.0.0.1")});
        QCOMPARE(r.code, 0);
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 7);
        QStringList commands;
        for (const QByteArray& line : lines) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            commands.append(o[QStringLiteral("command")].toString());
            QCOMPARE(o[QStringLiteral("code")].toInt(), 200);
            QCOMPARE(o[QStringLiteral("failed")].toBool(), false);
            QVERIFY(!o[QStringLiteral("records")].toArray().isEmpty());
        }
        QCOMPARE(commands,
                 (QStringList{"uptime", "sload", "cstatp", "minfo", "dinfo", "ndevstat", "plist"}));
        const QJsonObject memory =
            QJsonDocument::fromJson(lines[3]).object()[QStringLiteral("records")][0].toObject();
        QCOMPARE(memory[QStringLiteral("Values")].toArray().size(), 22);
        QVERIFY(memory[QStringLiteral("MemTotal")].toDouble() > 0);
        const QJsonObject process =
            QJsonDocument::fromJson(lines[6]).object()[QStringLiteral("records")][0].toObject();
        for (const char* key :
             {"Pid", "PPid", "UserName", "State", "CpuPercent", "Command", "ProcessName"})
            QVERIFY2(process.contains(QLatin1String(key)), key);
        const QJsonObject net =
            QJsonDocument::fromJson(lines[5]).object()[QStringLiteral("records")][0].toObject();
        QVERIFY(net.contains(QStringLiteral("PrevRBytes")) &&
                net.contains(QStringLiteral("HasPrevious")));
    }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        QTest::newRow("one command fails")
            << QStringList{"sload", "syslog /nowhere/x.log"} << QString() << 1;
        QTest::newRow("all ok") << QStringList{"sload", "uptime"} << QString() << 0;
        QTest::newRow("wrong password") << QStringList{"sload"} << QStringLiteral("nope") << 1;
        QTest::newRow("unknown command") << QStringList{"bogus"} << QString() << 2;
        QTest::newRow("missing argument") << QStringList{"report sload"} << QString() << 2;
    }
    void exitCodes()
    {
        QFETCH(QStringList, commands);
        QFETCH(QString, password);
        QFETCH(int, code);
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        const Run r = cli(QStringList{QStringLiteral("--port"), QString::number(agent.port()),
                                      QStringLiteral("--user"), QLatin1String(RealAgent::kUser),
                                      QStringLiteral("127.0.0.1")} +
                              commands,
                          password.isEmpty() ? QLatin1String(RealAgent::kPassword) : password);
        QCOMPARE(r.code, code);
        // The password never shows up in what is printed.
        QVERIFY(!r.out.contains(RealAgent::kPassword) && !r.err.contains(RealAgent::kPassword));
    }

    void tableOutput()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        const Run r = cli({QStringLiteral("--port"), QString::number(agent.port()),
                           QStringLiteral("--user"), QLatin1String(RealAgent::kUser),
                           QStringLiteral("127.0.0.1"), QStringLiteral("sload")});
        QCOMPARE(r.code, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        QCOMPARE(lines[0], QByteArray("== sload (code 200)"));
        QCOMPARE(lines[1].simplified(), QByteArray("Load1 Load5 Load15"));
        QCOMPARE(lines[2].simplified().split(' ').size(), 3);
    }

    void hostsFile()
    {
        QTemporaryDir dir;
        korva::TKHostGroupItem root;
        korva::TKHostGroupItem* group = root.Groups.Add();
        group->Name = QStringLiteral("Web");
        korva::TKHostItem* web = group->Hosts.Add();
        web->Name = QStringLiteral("web1");
        web->Address = QStringLiteral("10.0.0.5");
        web->Username = QStringLiteral("admin");
        web->Password = QStringLiteral("hunter2");
        korva::TKHostItem* db = group->Groups.Add()->Hosts.Add();
        db->Name = QStringLiteral("db");
        db->Port = 9000;
        const QString path = dir.filePath(QStringLiteral("hosts.hst"));
        root.SaveToFile(path);

        Run r = cli({QStringLiteral("--hosts-file"), path, QStringLiteral("--json")});
        QCOMPARE(r.code, 0);
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
        QCOMPARE(first[QStringLiteral("path")].toString(), QStringLiteral("\"Web\",\"web1\""));
        QCOMPARE(first[QStringLiteral("Address")].toString(), QStringLiteral("10.0.0.5"));
        QCOMPARE(first[QStringLiteral("Username")].toString(), QStringLiteral("admin"));
        QCOMPARE(QJsonDocument::fromJson(lines[1]).object()[QStringLiteral("Port")].toInt(), 9000);
        QVERIFY(!r.out.contains("hunter2"));

        r = cli({QStringLiteral("--hosts-file"), dir.filePath(QStringLiteral("missing.hst"))});
        QCOMPARE(r.code, 1);
    }
};

KORVA_TEST_CLASS(CliTest)
#include "CliTest.moc"
