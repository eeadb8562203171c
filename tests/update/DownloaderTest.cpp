/*
 * Tests the HTTP downloader against a local server, and the making of private folders for
 * downloads. Most tests set a target folder and a list of addresses, call Run, which returns once
 * the transfers have ended, and then compare the state, the reply text and the files on disk. The
 * server and its two files, a tiny one and one of 8 MiB, are made once and shared by the tests,
 * which write into fresh temporary folders.
 */
#include "HttpServer.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "update/LmDownloader.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace korva;
using namespace korva::test;

class DownloaderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_served;
    std::unique_ptr<HttpServer> m_server;
    QString m_base;

private slots:
    void initTestCase()
    {
        QVERIFY(writeFile(m_served.filePath(QStringLiteral("small.txt")), "hello"));
        // 8 << 20 is 8388608 bytes, large enough for an abort at the first progress report to
        // leave the file incomplete.
        QVERIFY(writeFile(m_served.filePath(QStringLiteral("big.bin")), QByteArray(8 << 20, 'b')));
        m_server = std::make_unique<HttpServer>(m_served.path());
        QVERIFY(m_server->IsRunning());
        m_base = m_server->Base();
    }
    void cleanupTestCase() { m_server.reset(); }

    void fetchesIntoTheFolder()
    {
        QTemporaryDir target;
        TLmHTTPDownloader d;
        // Neither "new" nor "folder" exists yet, so the downloader has to make both levels.
        d.TargetDir = target.filePath(QStringLiteral("new/folder"));
        d.Urls = {m_base + QStringLiteral("small.txt"), m_base + QStringLiteral("big.bin")};
        QStringList events;
        qint64 lastDone = 0, lastTotal = 0;
        d.OnBegin = [&](TLmDownloader*) { events << "begin"; };
        d.OnEnd = [&](TLmDownloader*) { events << "end"; };
        // Each report overwrites the one before, so after Run the two values are those of the last
        // address, big.bin: 8388608 of 8388608.
        d.OnProgress = [&](TLmDownloader*, const QString&, qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
        };
        d.Run();
        QCOMPARE(d.GetState(), TLmDownloader::State::Done);
        // One pair of events for two files: begin and end frame the run, not the single file.
        QCOMPARE(events, (QStringList{"begin", "end"}));
        QCOMPARE(readFile(target.filePath(QStringLiteral("new/folder/small.txt"))),
                 QByteArray("hello"));
        QCOMPARE(readFile(target.filePath(QStringLiteral("new/folder/big.bin"))).size(), 8 << 20);
        QCOMPARE(lastDone, qint64(8 << 20));
        QCOMPARE(lastTotal, qint64(8 << 20));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("url");
        // A part of the expected reply text, not the whole of it.
        QTest::addColumn<QString>("message");
        QTest::newRow("not found") << "missing.txt"
                                   << "404";
        QTest::newRow("file scheme") << "file:///etc/passwd"
                                     << "Only http:// and https:// addresses are downloaded";
        QTest::newRow("ftp scheme") << "ftp://127.0.0.1/x"
                                    << "Only http:// and https:// addresses are downloaded";
    }
    void failures()
    {
        QFETCH(QString, url);
        QFETCH(QString, message);
        QTemporaryDir target;
        TLmHTTPDownloader d;
        d.TargetDir = target.path();
        // A name without a scheme is taken from the test server, so "missing.txt" is asked of it
        // and gives a 404; the file and ftp addresses go in unchanged.
        d.Urls = {url.contains(QLatin1String("://")) ? url : m_base + url};
        d.Run();
        QCOMPARE(d.GetState(), TLmDownloader::State::Failed);
        // The code is -1 even when the server answered 404; the HTTP status shows up in the text
        // alone.
        QCOMPARE(d.ReplyCode(), -1);
        QVERIFY2(d.ReplyText().contains(message), qPrintable(d.ReplyText()));
    }

    void abortCutsTheTransfer()
    {
        QTemporaryDir target;
        TLmHTTPDownloader d;
        d.TargetDir = target.path();
        d.Urls = {m_base + QStringLiteral("big.bin"), m_base + QStringLiteral("small.txt")};
        // Aborts from inside the handler, while Run is still on the stack.
        d.OnProgress = [](TLmDownloader* self, const QString&, qint64, qint64) { self->Abort(); };
        d.Run();
        QCOMPARE(d.GetState(), TLmDownloader::State::Aborted);
        QVERIFY(readFile(target.filePath(QStringLiteral("big.bin"))).size() < (8 << 20));
        // The abort ends the whole list, not just the current file: the second address leaves
        // nothing behind.
        QVERIFY(!QFile::exists(target.filePath(QStringLiteral("small.txt"))));
    }

    // What already sits under a file's name is neither followed nor written over.
    void existingNamesAreNotWrittenThrough_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("a planted link") << true;
        QTest::newRow("an earlier file") << false;
    }
    void existingNamesAreNotWrittenThrough()
    {
        QFETCH(bool, link);
        QTemporaryDir target, elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        QVERIFY(writeFile(victim, "keep"));
        const QString name = target.filePath(QStringLiteral("small.txt"));
        // Either way the name reads "keep" beforehand, once through a symbolic link to the victim
        // and once as a separate copy.
        QVERIFY(link ? QFile::link(victim, name) : QFile::copy(victim, name));
        TLmHTTPDownloader d;
        d.TargetDir = target.path();
        d.Urls = {m_base + QStringLiteral("small.txt")};
        d.Run();
        QCOMPARE(d.GetState(), TLmDownloader::State::Failed);
        QVERIFY2(d.ReplyText().startsWith(QStringLiteral("Cannot create file \"%1\"").arg(name)),
                 qPrintable(d.ReplyText()));
        // For the link row this shows that nothing was written through it to the victim; for the
        // copy row the next line is the one that matters.
        QCOMPARE(readFile(victim), QByteArray("keep"));
        QCOMPARE(readFile(name), QByteArray("keep"));
    }

    void privateFolder_data()
    {
        QTest::addColumn<QString>("parent"); // below a fresh folder
        QTest::addColumn<int>("mode");       // of that parent, 0 to leave it to be made
        QTest::addColumn<bool>("foreign");   // the parent belongs to another user
        QTest::addColumn<QString>("error");
        QTest::newRow("made when missing") << "a/b" << 0 << false << QString();
        // Others may write here too, but the sticky bit keeps them from renaming or removing
        // entries they do not own, so this parent is accepted while plain 0777 is refused.
        QTest::newRow("sticky, like the temporary folder") << "t" << 01777 << false << QString();
        QTest::newRow("writable by others") << "open" << 0777 << false << "other users can change";
        QTest::newRow("writable by the group")
            << "group" << 0770 << false << "other users can change";
        QTest::newRow("another user's") << "theirs" << 0755 << true << "belongs to another user";
        // The sticky bit does not make up for a foreign owner.
        QTest::newRow("another user's, sticky")
            << "theirs" << 01777 << true << "belongs to another user";
        QTest::newRow("a link to nowhere") << "dangling" << 0 << false << "Cannot use";
    }
    void privateFolder()
    {
        QFETCH(QString, parent);
        QFETCH(int, mode);
        QFETCH(bool, foreign);
        QFETCH(QString, error);
        // Only root can give a folder away with chown; the other rows run for any user.
        if (foreign && ::geteuid() != 0)
            QSKIP("making a folder of another user needs root");
        QTemporaryDir root;
        const QString path = root.filePath(parent);
        if (parent == QLatin1String("dangling"))
            QVERIFY(QFile::link(root.filePath(QStringLiteral("gone")), path));
        if (mode) {
            QVERIFY(QDir().mkpath(path));
            // The mode is set by chmod because folders made by mkpath are subject to the umask:
            // with 022, a wanted 0777 would come out as 0755 and the row would test nothing.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
            if (foreign)
                QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        }
        QString folder;
        // The folder name stays empty when the call raises; the message is then in "raised", which
        // is empty on success.
        const QString raised = errorOf([&] { folder = MakePrivateFolder(path); });
        if (!error.isEmpty()) {
            QVERIFY2(raised.contains(error), qPrintable(raised));
            // Matters for the dangling row: the link must not be followed to create the folder it
            // points to.
            QVERIFY(!QFile::exists(root.filePath(QStringLiteral("gone"))));
            return;
        }
        QCOMPARE(raised, QString());
        // The new folder lies directly inside the parent. Both sides are made canonical, since the
        // temporary folder itself may be reached through a link.
        QCOMPARE(QFileInfo(folder).canonicalPath(), QFileInfo(path).canonicalFilePath());
        struct stat st {};
        // lstat does not follow links, so a link to a folder would fail the S_ISDIR test below.
        QVERIFY(::lstat(QFile::encodeName(folder).constData(), &st) == 0);
        QVERIFY(S_ISDIR(st.st_mode));
        // The mask 07777 takes in the setuid, setgid and sticky bits, so the mode has to be
        // exactly 0700 with none of them set.
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QVERIFY(MakePrivateFolder(path) != folder); // fresh for every run
    }

    void targetFolderCannotBeMade()
    {
        QTemporaryDir target;
        QVERIFY(writeFile(target.filePath(QStringLiteral("file")), "x"));
        TLmHTTPDownloader d;
        // A plain file stands where a folder is needed, so "file/sub" cannot be made even by root,
        // whom a mere lack of permissions would not stop.
        d.TargetDir = target.filePath(QStringLiteral("file/sub"));
        d.Urls = {m_base + QStringLiteral("small.txt")};
        d.Run();
        QCOMPARE(d.GetState(), TLmDownloader::State::Failed);
        QCOMPARE(d.ReplyText(), QStringLiteral("Cannot create the target directory"));
    }
};

KORVA_TEST_CLASS(DownloaderTest)
#include "DownloaderTest.moc"
