#include "HttpServer.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "update/LmAutoUpdateEngine.h"
#include "update/LmVerify.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace korva;
using namespace korva::test;

class EngineTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_keys;
    QTemporaryDir m_served;
    QTemporaryDir m_app;
    QTemporaryDir m_downloads;
    std::unique_ptr<HttpServer> m_server;

    QString served(const QString& name) const { return m_served.filePath(name); }
    bool sign(const QStringList& files) const
    {
        QStringList paths;
        for (const QString& f : files)
            paths << served(f);
        return signFiles(m_keys.filePath(QStringLiteral("publisher.key")), paths);
    }

    std::unique_ptr<TLmAutoUpdateEngine> engine(bool checkOnly, QStringList* stages = nullptr)
    {
        auto e = std::make_unique<TLmAutoUpdateEngine>();
        e->CheckOnly = checkOnly;
        e->ManifestUrl = m_server->Base() + QStringLiteral("manifest.xml");
        e->DownloadDir = m_downloads.path();
        e->Folders = {m_app.path(), QString(), QString()};
        e->TrustedKey = readFile(m_keys.filePath(QStringLiteral("update.pub")));
        e->FileVersion = [](const QString&) { return QStringLiteral("1.0"); };
        if (stages)
            e->OnStateChange = [stages](TLmAutoUpdateEngine*, int stage) {
                *stages << TLmAutoUpdateEngine::StageText(stage);
            };
        return e;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(makeSigningKey(m_keys.filePath(QStringLiteral("publisher.key")),
                               m_keys.filePath(QStringLiteral("update.pub"))));
        m_server = std::make_unique<HttpServer>(m_served.path());
        QVERIFY(m_server->IsRunning());
    }

    void init()
    {
        const QString base = m_server->Base();
        QVERIFY(writeFile(served(QStringLiteral("tool")), "tool version 2"));
        QVERIFY(writeFile(served(QStringLiteral("same.txt")), "unchanged"));
        QVERIFY(writeFile(
            served(QStringLiteral("manifest.xml")),
            ("<update>"
             "<item><type>0</type><source>" +
             base +
             "tool</source><version>2.0</version>"
             "<size>14</size><target>$APP</target></item>"
             "<item><type>0</type><source>" +
             base +
             "same.txt</source>"
             "<size>9</size><target>$APP</target></item>"
             "<item><type>1</type><source>ini://$APP/conf.ini/section/key=value</source></item>"
             "</update>")
                .toUtf8()));
        QVERIFY(sign({"manifest.xml", "tool", "same.txt"}));
        QVERIFY(writeFile(m_app.filePath(QStringLiteral("tool")), "old"));
        QVERIFY(writeFile(m_app.filePath(QStringLiteral("same.txt")), "unchanged"));
        QFile::remove(m_app.filePath(QStringLiteral("conf.ini")));
    }

    void checkOnlyAnalyses()
    {
        QStringList stages;
        auto e = engine(true, &stages);
        e->Threaded = false;
        e->Run();
        QCOMPARE(e->ErrorMessage(), QString());
        QCOMPARE(e->Items().size(), 2); // same.txt is not needed: no version, same size
        QCOMPARE(e->Items()[0].Version, QStringLiteral("2.0"));
        QCOMPARE(e->Items()[1].Kind, 1);
        QVERIFY(!e->Updated());
        QCOMPARE(stages,
                 (QStringList{"Ready to update", "Download Information", "Analysis Information"}));
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), QByteArray("old"));
    }

    void fullRunOnItsThread()
    {
        QStringList stages;
        auto e = engine(false, &stages);
        bool finished = false;
        e->OnFinish = [&](TLmAutoUpdateEngine*) { finished = true; };
        e->Execute();
        QTRY_VERIFY(finished);
        QCOMPARE(e->ErrorMessage(), QString());
        QVERIFY(e->Updated());
        QCOMPARE(stages.last(), QStringLiteral("Apply Updates"));
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), QByteArray("tool version 2"));
        QCOMPARE(QSettings(m_app.filePath(QStringLiteral("conf.ini")), QSettings::IniFormat)
                     .value(QStringLiteral("section/key"))
                     .toString(),
                 QStringLiteral("value"));
    }

    void registryValuesAndCleanUp()
    {
        const QString base = m_server->Base();
        QVERIFY(writeFile(served(QStringLiteral("manifest.xml")),
                          ("<update><item><type>0</type><source>" + base +
                           "tool</source><version>2.0</version>"
                           "<size>14</size><target>" +
                           m_app.path() +
                           "/sub</target></item>"
                           "<item><type>1</type><source>registry://HKEY_CURRENT_USER/Software/"
                           "Korva/Channel=stable</source></item>"
                           "<item><type>1</type><source>registry://HKEY_NOWHERE/Software/Korva/"
                           "Lost=1</source></item>"
                           "<item><type>1</type><source>mystery://a/b/c=d</source></item></update>")
                              .toUtf8()));
        QVERIFY(sign({"manifest.xml"}));
        QTemporaryDir store;
        {
            auto e = engine(false);
            e->Threaded = false;
            e->ValuesStore = store.filePath(QStringLiteral("values.ini"));
            e->Run();
            // The unknown scheme stops the apply after the values before it.
            QCOMPARE(e->ErrorMessage(), QStringLiteral("Unknown update type"));
            QVERIFY(!e->Updated());
            QCOMPARE(readFile(m_app.filePath(QStringLiteral("sub/tool"))),
                     QByteArray("tool version 2"));
            QSettings values(e->ValuesStore, QSettings::IniFormat);
            QCOMPARE(
                values.value(QStringLiteral("HKEY_CURRENT_USER/Software/Korva/Channel")).toString(),
                QStringLiteral("stable"));
            QVERIFY(!values.contains(QStringLiteral("HKEY_NOWHERE/Software/Korva/Lost")));
            QVERIFY(QFile::exists(m_downloads.filePath(QStringLiteral("tool"))));
        }
        // Destroying the engine removes what it downloaded.
        QVERIFY(!QFile::exists(m_downloads.filePath(QStringLiteral("tool"))));
    }

    void abortDuringDownload()
    {
        QVERIFY(writeFile(served(QStringLiteral("tool")), QByteArray(8 << 20, 't')));
        QVERIFY(sign({"tool"}));
        auto e = engine(false);
        e->Threaded = false;
        e->OnProgress = [](TLmAutoUpdateEngine* self, const QString& file, qint64, qint64) {
            if (file.endsWith(QLatin1String("tool")))
                self->Abort();
        };
        e->Run();
        QVERIFY(!e->Updated());
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), QByteArray("old"));
        QCOMPARE(e->Downloader().GetState(), TLmDownloader::State::Aborted);
    }

    // The running program is replaced by a helper once the program has exited.
    void runningProgramIsReplacedAfterItExits()
    {
        QProcess program;
        program.start(QStringLiteral("sleep"), {QStringLiteral("0.5")});
        QVERIFY(program.waitForStarted());
        auto e = engine(false);
        e->Threaded = false;
        e->ProgramPath = m_app.filePath(QStringLiteral("tool"));
        e->ProgramPid = program.processId();
        e->Run();
        QVERIFY(e->Updated());
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))),
                 QByteArray("old")); // still running
        QVERIFY(program.waitForFinished());
        QTRY_COMPARE(readFile(m_app.filePath(QStringLiteral("tool"))),
                     QByteArray("tool version 2"));
        e.reset();
        QVERIFY(QFile::exists(m_downloads.filePath(QStringLiteral("tool")))); // kept for the helper
    }

    void untrustedKeyIsNeverApplied()
    {
        auto e = engine(false);
        e->Threaded = false;
        e->TrustedKey = CompiledInUpdateKey(); // the publisher signed with another key
        e->Run();
        QVERIFY(!e->Updated());
        QVERIFY(e->Items().isEmpty());
        QCOMPARE(
            e->ErrorMessage(),
            QStringLiteral("Update signature check failed for manifest.xml: invalid signature"));
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), QByteArray("old"));
    }

    void programItemIsStarted()
    {
        QVERIFY(writeFile(served(QStringLiteral("setup.sh")),
                          "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n"));
        QVERIFY(writeFile(served(QStringLiteral("manifest.xml")),
                          ("<update><item><type>2</type><source>" + m_server->Base() +
                           "setup.sh</source>"
                           "<target>$APP/not-installed</target></item></update>")
                              .toUtf8()));
        QVERIFY(sign({"manifest.xml", "setup.sh"}));
        auto e = engine(false);
        e->Threaded = false;
        e->Run();
        QCOMPARE(e->ErrorMessage(), QString());
        QVERIFY(e->Updated());
        QTRY_VERIFY(QFile::exists(m_downloads.filePath(QStringLiteral("ran"))));
    }

    void tamperedFileIsNotApplied()
    {
        QVERIFY(writeFile(served(QStringLiteral("tool")), "tool version 2, tampered"));
        auto e = engine(false);
        e->Threaded = false;
        e->Run();
        QVERIFY(!e->Updated());
        QCOMPARE(e->ErrorMessage(),
                 QStringLiteral("Update signature check failed for tool: invalid signature"));
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), QByteArray("old"));
        QVERIFY(!QFile::exists(m_app.filePath(QStringLiteral("conf.ini"))));
    }

    void unsignedManifestIsRefused()
    {
        QFile::remove(served(QStringLiteral("manifest.xml.sig")));
        auto e = engine(true);
        e->Threaded = false;
        e->Run();
        QVERIFY(e->Items().isEmpty());
        QVERIFY2(e->ErrorMessage().contains(QLatin1String("manifest.xml")),
                 qPrintable(e->ErrorMessage()));
    }

    void manifestFromAnotherSchemeIsRefused()
    {
        auto e = engine(true);
        e->Threaded = false;
        e->ManifestUrl = QStringLiteral("file://") + served(QStringLiteral("manifest.xml"));
        e->Run();
        QVERIFY(e->Items().isEmpty());
        QVERIFY(e->ErrorMessage().startsWith(QLatin1String("Only http:// and https://")));
    }
};

KORVA_TEST_CLASS(EngineTest)
#include "EngineTest.moc"
