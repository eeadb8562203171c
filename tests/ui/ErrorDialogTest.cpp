/*
 * Exercises the error dialog from the exception that leaves a slot to the mail that reports it.
 * The error tests queue Thrower::fail, so that the exception escapes through the event loop, and
 * push callbacks into DialogRuns that act for the user while the dialog is open. The mail tests
 * build the dialog directly and point the settings file at an SmtpListener on a free local port.
 * Client and listener share one thread, so nothing is answered until the test waits in the event
 * loop. A test makes its TemporaryHome before it writes settings or opens a dialog.
 */
#include "ScriptedDialogs.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "config/KSettings.h"
#include "platform/Error.h"
#include "platform/utLog.h"
#include "ui/errors/ErrorDialog.h"
#include "ui/framework/FormInterface.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <memory>
#include <stdexcept>

using namespace korva;
using namespace korva::test;

namespace {

// Raises from a slot, as a faulty event handler would.
class Thrower : public QObject {
    Q_OBJECT
public:
    // 0 throws korva's Error, 1 a std::runtime_error, any other value an int; the rows of
    // errorFromASlot_data use the same numbers.
    int Kind = 0;
public slots:
    void fail()
    {
        if (Kind == 0)
            throw Error(QStringLiteral("disk on fire"));
        if (Kind == 1)
            throw std::runtime_error("out of range");
        // An int carries no text of its own, so the row for this case expects an empty message.
        throw 42;
    }
};

// A mail server of the test's own on 127.0.0.1: takes one message, or refuses its sender.
class SmtpListener : public QObject {
public:
    // Adds STARTTLS to the EHLO reply. The command itself is then answered with 454, so the
    // message arrives only if the client goes on without TLS.
    bool OfferTls = false;
    bool Refuse = false;
    // Lines received outside a message, in order and without their line ends. The DATA line is
    // among them, the text after it is not.
    QStringList Commands;
    // Headers and body with each line ended by a bare \n instead of CRLF, which is why send()
    // compares against \n.
    QByteArray Message;

    SmtpListener()
    {
        // Port 0 lets the system pick a free port. A failed listen leaves serverPort() at 0, which
        // send() checks before it goes on.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                // In SMTP the server speaks first; the client waits for this greeting before it
                // sends EHLO.
                socket->write("220 test ESMTP\r\n");
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }
    quint16 Port() const { return m_server.serverPort(); }

private:
    void serve(QTcpSocket* socket)
    {
        // A read may bring half a line or several. Half a line stays in the socket's buffer until
        // the rest arrives and readyRead comes again.
        while (socket->canReadLine()) {
            // Drops CRLF, so it counts on both bytes ending each line.
            const QByteArray line = socket->readLine().chopped(2);
            // Tested before the commands, since a line of the message that begins with "MAIL"
            // would otherwise be answered as one.
            if (m_data) {
                if (line == ".") {
                    m_data = false;
                    socket->write("250 queued\r\n");
                } else {
                    Message += line + '\n';
                }
                continue;
            }
            Commands << QString::fromUtf8(line);
            // Four letters tell the commands apart here; STARTTLS is cut to "STAR".
            const QByteArray verb = line.left(4).toUpper();
            // In a reply of several lines a hyphen after the code means more follows, and a space
            // marks the last line.
            if (verb == "EHLO")
                socket->write(OfferTls ? "250-localhost\r\n250-STARTTLS\r\n250 8BITMIME\r\n"
                                       : "250-localhost\r\n250 8BITMIME\r\n");
            else if (verb == "STAR")
                socket->write("454 TLS not available now\r\n");
            else if (verb == "MAIL")
                socket->write(Refuse ? "550 sender refused\r\n" : "250 OK\r\n");
            else if (verb == "DATA") {
                m_data = true;
                socket->write("354 go on\r\n");
            } else if (verb == "QUIT") {
                socket->write("221 bye\r\n");
                // Closes only after pending bytes are written, so the 221 still goes out.
                socket->disconnectFromHost();
            } else
                socket->write("250 OK\r\n");
        }
    }

    QTcpServer m_server;
    // True between DATA and the lone dot. All sockets share it, which fits one message at a time.
    bool m_data = false;
};

// Call it before NewForm: the tests make a new dialog after each change of these settings. An
// empty server leaves the key there with no value.
bool writeMailbox(const QString& server, const QString& address)
{
    return writeFile(
        SettingsFileName(),
        ("bug_report_mail_server=" + server + "\nbug_report_address=" + address + "\n").toUtf8());
}

} // namespace

class ErrorDialogTest : public QObject {
    Q_OBJECT

private slots:
    // An error escaping a slot is logged and shown; one during that dialog shows a second one,
    // which alone offers to shut down.
    void errorFromASlot_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("errorClass");
        QTest::addColumn<QString>("message");
        QTest::newRow("korva error") << 0 << "korva::Error"
                                     << "disk on fire";
        QTest::newRow("standard error") << 1 << "std::runtime_error"
                                        << "out of range";
        QTest::newRow("anything else") << 2 << "int"
                                       << "";
    }
    void errorFromASlot()
    {
        QFETCH(int, kind);
        QFETCH(QString, errorClass);
        QFETCH(QString, message);
        TemporaryHome home;
        LogCapture log;
        ScriptedDialogsScope dialogs;
        Thrower thrower;
        thrower.Kind = kind;
        QList<bool> shutdownShown;
        QList<int> openCounts;
        // isHidden() reads the button's own flag, so the answer doesn't depend on the dialog being
        // on screen, as isVisible() would.
        const auto look = [&](QDialog& d) {
            auto* dialog = qobject_cast<ErrorDialog*>(&d);
            shutdownShown << (dialog && !dialog->ShutdownButton()->isHidden());
            openCounts << ErrorDialog::OpenCount();
        };
        dialogs->DialogRuns.push_back([&](QDialog& d) {
            look(d);
            // Queued, so that the error leaves through event dispatch as the first one did,
            // instead of unwinding this callback.
            QMetaObject::invokeMethod(&thrower, &Thrower::fail, Qt::QueuedConnection);
            QCoreApplication::processEvents(); // the second error, while this dialog is open
            return int(QDialog::Rejected);
        });
        int shutdowns = 0;
        // Counts in place of ending the program when the second dialog's button is clicked.
        ErrorDialog::SetShutdownHandler([&] { ++shutdowns; });
        dialogs->DialogRuns.push_back([&](QDialog& d) {
            look(d);
            qobject_cast<ErrorDialog*>(&d)->ShutdownButton()->click(); // ends as Exit does
            return d.result();
        });
        QMetaObject::invokeMethod(&thrower, &Thrower::fail, Qt::QueuedConnection);
        // The second run is nested in the first, so both callbacks have returned by the time this
        // wait sees two entries.
        QTRY_COMPARE(shutdownShown.size(), 2);
        // Cleared before the checks, which leave the function when they fail, because the handler
        // refers to the local counter.
        ErrorDialog::SetShutdownHandler({});
        QCOMPARE(shutdowns, 1);
        QCOMPARE(dialogs->Asked, (QStringList{"dialog: ErrorDialog", "dialog: ErrorDialog"}));
        QCOMPARE(shutdownShown, (QList<bool>{false, true}));
        QCOMPARE(openCounts, (QList<int>{1, 2}));
        QCOMPARE(ErrorDialog::OpenCount(), 0);
        QVERIFY2(log.Lines.contains(
                     QStringLiteral("ApplicationEventsException:\n%1:%2").arg(errorClass, message)),
                 qPrintable(log.Lines.join(u'|')));
        // For the first row the line must end in ": Thrower: korva::Error: disk on fire"; what
        // stands between that and "Exception: " is left open.
        const QString detail = QStringLiteral(": Thrower: %1: %2").arg(errorClass, message);
        QVERIFY2(std::any_of(log.Lines.begin(), log.Lines.end(),
                             [&](const QString& l) {
                                 return l.startsWith(QLatin1String("Exception: ")) &&
                                        l.endsWith(detail);
                             }),
                 qPrintable(log.Lines.join(u'|')));
    }

    // The report is the run's log up to the error; the run logs on in a new file. Without a
    // log the link shows nothing and the mail holds the description alone.
    void reportFromTheLog_data()
    {
        QTest::addColumn<bool>("withLog");
        QTest::newRow("log file") << true;
        QTest::newRow("no log file") << false;
    }
    void reportFromTheLog()
    {
        QFETCH(bool, withLog);
        TemporaryHome home;
        std::unique_ptr<LogCapture> capture;
        if (withLog) {
            CloseLog();
            WriteLog(QStringLiteral("before the error"));
        } else {
            capture = std::make_unique<LogCapture>(); // no file is written
        }
        const QString before = LogFileName();
        ScriptedDialogsScope dialogs;
        Thrower thrower;
        QString report, body, askedByLink;
        dialogs->DialogRuns.push_back([&](QDialog& d) {
            auto* dialog = qobject_cast<ErrorDialog*>(&d);
            report = dialog->ReportText();
            dialog->DescriptionEdit()->setPlainText(QStringLiteral("clicked Connect"));
            body = dialog->MailBody();
            // Entries made before the click are cut off with this count, so askedByLink holds only
            // what the link itself caused.
            const qsizetype asked = dialogs->Asked.size();
            emit dialog->ReportLink()->linkActivated(QStringLiteral("report"));
            askedByLink = dialogs->Asked.mid(asked).join(u'|');
            return int(QDialog::Rejected);
        });
        QMetaObject::invokeMethod(&thrower, &Thrower::fail, Qt::QueuedConnection);
        // Waits on the body because it is filled in both rows, while the report stays empty
        // without a log.
        QTRY_VERIFY(!body.isEmpty());
        if (!withLog) {
            QCOMPARE(report, QString());
            QCOMPARE(askedByLink, QString());
            QCOMPARE(body, QStringLiteral("clicked Connect"));
            return;
        }
        QVERIFY2(report.contains(QLatin1String("before the error")), qPrintable(report));
        QVERIFY2(report.contains(QLatin1String("Exception: ")), qPrintable(report));
        QVERIFY(!report.contains(u'\r'));
        QCOMPARE(askedByLink, QStringLiteral("information: ") + report);
        // Description, CRLF, a rule of dashes, CRLF, then the report, whose own lines keep their
        // bare \n.
        QCOMPARE(body, QStringLiteral("clicked Connect\r\n-----------------------------------------"
                                      "------\r\n") +
                           report);
        QVERIFY(!LogFileName().isEmpty());
        QVERIFY(LogFileName() != before);
        CloseLog();
    }

    void sendNeedsAMailbox()
    {
        TemporaryHome home;
        QVERIFY(writeMailbox(QString(), QStringLiteral("reports@example.org")));
        std::unique_ptr<ErrorDialog> dialog(NewForm<ErrorDialog>());
        QVERIFY(!dialog->SendButton()->isEnabled());
        QVERIFY2(dialog->SendButton()->toolTip().contains(SettingsFileName()),
                 qPrintable(dialog->SendButton()->toolTip()));
        QVERIFY(dialog->SendButton()->toolTip().contains(QLatin1String("bug_report_mail_server=")));
        QVERIFY(writeMailbox(QStringLiteral("127.0.0.1"), QStringLiteral("reports@example.org")));
        dialog.reset(NewForm<ErrorDialog>());
        QVERIFY(dialog->SendButton()->isEnabled());
    }

    // To a mail server of the test's own: the user's address or the recipient as sender, with
    // STARTTLS tried when offered; a refused send keeps the dialog open.
    void send_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("offerTls");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("from");
        QTest::newRow("with address")
            << "admin@example.com" << false << false << "MAIL FROM:<admin@example.com>";
        QTest::newRow("without address")
            << "" << false << false << "MAIL FROM:<reports@example.org>";
        QTest::newRow("server offers STARTTLS")
            << "" << true << false << "MAIL FROM:<reports@example.org>";
        QTest::newRow("refused") << "admin@example.com" << false << true
                                 << "MAIL FROM:<admin@example.com>";
    }
    void send()
    {
        QFETCH(QString, email);
        QFETCH(bool, offerTls);
        QFETCH(bool, refuse);
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        SmtpListener smtp;
        smtp.OfferTls = offerTls;
        smtp.Refuse = refuse;
        QVERIFY(smtp.Port() != 0);
        QVERIFY(writeMailbox(QStringLiteral("127.0.0.1:%1").arg(smtp.Port()),
                             QStringLiteral("reports@example.org")));
        std::unique_ptr<ErrorDialog> dialog(NewForm<ErrorDialog>());
        dialog->SetReportText(QStringLiteral("line one\nline two"));
        dialog->DescriptionEdit()->setPlainText(QStringLiteral("opened a host"));
        dialog->EmailEdit()->setText(email);
        dialog->show();
        // Must exist before the click, or an early signal would be missed.
        QSignalSpy finished(dialog.get(), &ErrorDialog::sendFinished);
        dialog->SendButton()->click();
        // Holds right after the click, so the send must return to the caller and finish later in
        // the event loop.
        QVERIFY(dialog->Sending());
        QVERIFY(!dialog->DontSendButton()->isEnabled());
        QVERIFY(!dialog->DescriptionEdit()->isEnabled());
        // That it was ignored shows below: one finished signal and, when accepted, one DATA
        // command.
        dialog->SendButton()->click(); // ignored while a send runs
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), !refuse);
        QVERIFY(!dialog->Sending());
        QVERIFY(dialog->DontSendButton()->isEnabled());
        QFETCH(QString, from);
        QVERIFY2(smtp.Commands.contains(from), qPrintable(smtp.Commands.join(u'|')));
        // Checks both ways: tried when offered, and not tried when the server didn't name it.
        QCOMPARE(smtp.Commands.contains(QLatin1String("STARTTLS")), offerTls);
        if (refuse) {
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            QCOMPARE(dialogs->Asked.size(), 1);
            QVERIFY2(dialogs->Asked.first().startsWith(
                         QLatin1String("information: Fail to send report\n\n")),
                     qPrintable(dialogs->Asked.first()));
            // The server's reply code has to reach the user, here from "550 sender refused".
            QVERIFY(dialogs->Asked.first().contains(QLatin1String("550")));
            return;
        }
        QCOMPARE(smtp.Commands.count(QLatin1String("DATA")), 1);
        QVERIFY(smtp.Commands.contains(QLatin1String("RCPT TO:<reports@example.org>")));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialogs->Asked, QStringList());
        QVERIFY2(smtp.Message.contains("Subject: [KORVA BUG] Auto reporting\n"), smtp.Message);
        QVERIFY(smtp.Message.contains("\nopened a host\n-----------------------------------------"
                                      "------\nline one\nline two\n"));
    }
};

// The .moc file included next defines the meta-objects of the Q_OBJECT classes above, so it has to
// come after them.
KORVA_TEST_CLASS(ErrorDialogTest)
#include "ErrorDialogTest.moc"
