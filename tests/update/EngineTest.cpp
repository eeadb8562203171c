/*
 * Runs the update engine against a local HTTP server and checks what reaches a throwaway
 * installation folder. Files and a signed manifest are written to the served folder, an engine
 * built by a shared helper fetches them, and a test then compares its message, its items, the
 * installed files and the kept publication number. The key pair, the server and a series of ready
 * publications are made once, in that order, because signing needs the key and the manifests
 * contain the server's address. Before each test the served files, the installation and the
 * settings are put back, so tests do not depend on one another's order.
 */
#include "HttpServer.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "update/LmAutoUpdateEngine.h"
#include "update/LmVerify.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace korva;
using namespace korva::test;

// Qt Test calls initTestCase() once, then init() before each test function and again before each
// row of a data-driven one. A test may therefore damage what init() restores, but must itself
// remove any other file that a later test or row would trip over.
class EngineTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_keys;
    // Root of the HTTP server: a file written here is at once available under Base() plus its
    // name, so tests change what is published simply by rewriting files.
    QTemporaryDir m_served;
    // Plays the installed program's folder. It is the first entry of the engine's Folders, which
    // is what $APP in a manifest stands for.
    QTemporaryDir m_app;
    // Parent of the runs' own folders. Several tests require it to be empty after a run, so
    // nothing else may be stored here.
    QTemporaryDir m_downloads;
    QTemporaryDir m_cache; // the user's cache folder, where runs download unless told otherwise
    QTemporaryDir m_state; // the settings file with the last publication number applied
    // Created in initTestCase(), since it needs the path of m_served; Base() must not be asked for
    // before that.
    std::unique_ptr<HttpServer> m_server;
    // File versions by "app/NAME" (installed) and "download/NAME"; "1.0" when not given.
    QHash<QString, QString> m_versions;

    QString served(const QString& name) const { return m_served.filePath(name); }
    // The private half of the pair; the engine is given only update.pub from the same folder.
    QString key() const { return m_keys.filePath(QStringLiteral("publisher.key")); }
    // Signs files on their own: a manifest edited by hand, or files as a publisher might have
    // signed them before manifests bound their files by digest.
    bool sign(const QStringList& files) const
    {
        // Names are relative to the served folder, and each signature lands beside its file as
        // NAME.sig. Signing says nothing about which file a name should hold, which is why a
        // validly signed file can still be the wrong one.
        QStringList paths;
        for (const QString& f : files)
            paths << served(f);
        return signFiles(key(), paths);
    }
    // The current form: the served manifest binds the served files, numbered serial.
    bool publish(qint64 serial = 0) const
    {
        // Rewrites manifest.xml in place with digests and a serial, then signs it. The digests
        // come from the files as they are at this moment, so write the files first; changing one
        // afterwards makes the engine refuse it.
        return publishUpdate(key(), served(QStringLiteral("manifest.xml")), {}, serial);
    }
    // Four items with fixed sizes: "lib" has 3 bytes, "unchanged" 9 and each build of the tool 14,
    // so a changed content must keep its length or change the number here. The tool comes last,
    // which the test that cuts out a digest relies on. The result has neither digests nor a serial
    // until publish() adds them.
    QByteArray manifest(const QString& toolVersion = QStringLiteral("2.0")) const
    {
        const QString base = m_server->Base();
        return ("<update>"
                "<item><type>1</type><source>ini://$APP/conf.ini/section/key=value</source></item>"
                "<item><type>0</type><source>" +
                base + "lib.so</source><size>3</size><target>$APP</target></item>" +
                "<item><type>0</type><source>" + base +
                "same.txt</source><size>9</size><target>$APP</target></item>"
                "<item><type>0</type><source>" +
                base + "tool</source><version>" + toolVersion +
                "</version><size>14</size><target>$APP</target></item>"
                "</update>")
            .toUtf8();
    }
    // Publications made once: manifests numbered 100, 200 and 300 and one without a number, each
    // with its own build of the tool, and "start", where every test starts.
    struct Publication {
        // The manifest and its signature belong together byte for byte; replacing one without the
        // other makes the signature check fail.
        QByteArray tool, manifest, manifestSignature;
    };
    // Filled by publishSeries() and only read afterwards, by the names "unnumbered", "100", "200",
    // "300" and "start".
    QHash<QString, Publication> m_series;
    // Leaves lib.so and same.txt the same for all publications, so that only the tool, the
    // manifest and its signature need storing.
    bool publishSeries()
    {
        const QString tool = served(QStringLiteral("tool")),
                      manifestFile = served(QStringLiteral("manifest.xml"));
        if (!writeFile(served(QStringLiteral("lib.so")), "lib") ||
            !writeFile(served(QStringLiteral("same.txt")), "unchanged"))
            return false;
        // Each round overwrites the same served files and keeps a copy in memory, so the copies
        // must be taken before the next round starts.
        for (const QString name : {"unnumbered", "100", "200", "300"}) {
            const bool unnumbered = name == QLatin1String("unnumbered");
            Publication p;
            p.tool = "tool build " + name.left(3).toUtf8(); // the 14 bytes the manifest says
            // The order matters: the tool is written before publish() takes its digest. The
            // version follows the first digit, so "300" gives version 3.0 with the content "tool
            // build 300", while "unnumbered" gives 2.0 with "tool build unn".
            if (!writeFile(tool, p.tool) ||
                !writeFile(manifestFile,
                           manifest(unnumbered ? QStringLiteral("2.0")
                                               : name.left(1) + QStringLiteral(".0"))) ||
                !publish(unnumbered ? 1 : name.toLongLong()))
                return false;
            p.manifest = readFile(manifestFile);
            if (unnumbered) { // bound by digests, but without a serial
                // Without this check a change in how the serial is written would make the
                // replacement below do nothing, and the "unnumbered" manifest would quietly carry
                // number 1.
                if (!p.manifest.contains(" serial=\"1\""))
                    return false;
                p.manifest.replace(" serial=\"1\"", "");
                // Cutting out the serial changed the signed bytes, so the manifest needs a new
                // signature. The digests stay, which leaves the missing number as the only
                // difference.
                if (!writeFile(manifestFile, p.manifest) || !sign({"manifest.xml"}))
                    return false;
            }
            // Read only now, so that for the unnumbered manifest it is the signature made after
            // the edit.
            p.manifestSignature = readFile(manifestFile + ".sig");
            m_series[name] = p;
        }
        if (!writeFile(tool, "tool version 2") || !writeFile(manifestFile, manifest()) ||
            !publish(1))
            return false;
        // Number 1 is the lowest used here, and with a fresh settings file it is higher than the 0
        // that stands for nothing applied.
        m_series[QStringLiteral("start")] = {readFile(tool), readFile(manifestFile),
                                             readFile(manifestFile + ".sig")};
        return true;
    }
    bool serve(const QString& name) const
    {
        // The const lookup of QHash returns a value, whose life the reference extends. An unknown
        // name yields an empty publication, so a misspelt one would serve empty files rather than
        // fail here.
        const Publication& p = m_series[name];
        const QString manifestFile = served(QStringLiteral("manifest.xml"));
        return writeFile(served(QStringLiteral("tool")), p.tool) &&
               writeFile(manifestFile, p.manifest) &&
               writeFile(manifestFile + ".sig", p.manifestSignature);
    }

    // Nothing of the run reached the installation.
    void verifyNothingApplied() const
    {
        // These are the states init() sets up for the items a normal run would change: the old
        // tool, no lib.so and no conf.ini. A failed check returns from this helper only; the test
        // is marked as failed, but its remaining lines still run.
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), QByteArray("old"));
        QVERIFY(!QFile::exists(m_app.filePath(QStringLiteral("lib.so"))));
        QVERIFY(!QFile::exists(m_app.filePath(QStringLiteral("conf.ini"))));
    }

    // Gives an engine that is set up but not started. Threaded keeps its default, so a test that
    // wants Run() to finish before the next line sets it to false. The list passed as stages must
    // outlive the run.
    std::unique_ptr<TLmAutoUpdateEngine> engine(bool checkOnly, QStringList* stages = nullptr)
    {
        auto e = std::make_unique<TLmAutoUpdateEngine>();
        e->CheckOnly = checkOnly;
        e->ManifestUrl = m_server->Base() + QStringLiteral("manifest.xml");
        e->DownloadDir = m_downloads.path();
        // Only the application folder is given; the other two stay empty because no manifest here
        // refers to them.
        e->Folders = {m_app.path(), QString(), QString()};
        e->TrustedKey = readFile(m_keys.filePath(QStringLiteral("update.pub")));
        e->SettingsFile = m_state.filePath(QStringLiteral("settings.ini"));
        // Replaces reading versions from real files, as the test files are plain text. A file
        // directly in m_app is looked up as "app/NAME" and one anywhere else as "download/NAME",
        // including one in a subfolder of m_app. So m_app/tool gives "app/tool", and the tool in a
        // run's folder gives "download/tool".
        e->FileVersion = [this](const QString& path) {
            const QString where =
                QFileInfo(path).absolutePath() == QFileInfo(m_app.path()).absoluteFilePath()
                    ? QStringLiteral("app/")
                    : QStringLiteral("download/");
            // With nothing set, both sides are "1.0": the manifest's 2.0 makes the tool worth
            // fetching, and the fetched file is not older than the installed one.
            return m_versions.value(where + QFileInfo(path).fileName(), QStringLiteral("1.0"));
        };
        if (stages)
            e->OnStateChange = [stages](TLmAutoUpdateEngine*, int stage) {
                *stages << TLmAutoUpdateEngine::StageText(stage);
            };
        return e;
    }

private slots:
    void initTestCase()
    {
        // Must come first, because publishSeries() signs with this key.
        QVERIFY(makeSigningKey(m_keys.filePath(QStringLiteral("publisher.key")),
                               m_keys.filePath(QStringLiteral("update.pub"))));
        m_server = std::make_unique<HttpServer>(m_served.path());
        QVERIFY(m_server->IsRunning());
        // An engine left with its default folder then downloads below m_cache instead of the real
        // user's cache. It has to be set before such an engine is constructed, since the default
        // is already visible in DownloadDir at that point.
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        QVERIFY(publishSeries());
    }
    void cleanupTestCase() { qunsetenv("XDG_CACHE_HOME"); }

    // Every test starts from a manifest as the publisher's script makes it: numbered 1, binding
    // every file by its digest; no file carries a signature of its own.
    void init()
    {
        // Some tests sign single files or write a false signature; a leftover one would break the
        // tests that expect none.
        for (const char* name : {"tool.sig", "lib.so.sig", "same.txt.sig"})
            QFile::remove(served(QLatin1String(name)));
        QVERIFY(writeFile(served(QStringLiteral("lib.so")), "lib"));
        QVERIFY(writeFile(served(QStringLiteral("same.txt")), "unchanged"));
        // Only the tool and the manifest with its signature come from the stored publication,
        // which is why lib.so and same.txt are written separately above.
        QVERIFY(serve(QStringLiteral("start")));
        QVERIFY(writeFile(m_app.filePath(QStringLiteral("tool")), "old"));
        QVERIFY(writeFile(m_app.filePath(QStringLiteral("same.txt")), "unchanged"));
        QFile::remove(m_app.filePath(QStringLiteral("lib.so")));
        QFile::remove(m_app.filePath(QStringLiteral("conf.ini")));
        // Forgets the last number applied. Otherwise a test that applied 1234 would cause number 1
        // to be refused in all tests after it.
        QFile::remove(m_state.filePath(QStringLiteral("settings.ini")));
        m_versions.clear();
    }

    // A check stops after the analysis, so its items are those an update would apply. Of the
    // manifest's four, same.txt drops out, lib.so stays because it is not installed, and the tool
    // stays because 2.0 is higher than 1.0.
    void checkOnlyAnalyses()
    {
        QStringList stages;
        auto e = engine(true, &stages);
        e->Threaded = false;
        e->Run();
        QCOMPARE(e->ErrorMessage(), QString());
        QCOMPARE(e->Items().size(), 3); // same.txt is not needed: no version, same size
        QCOMPARE(e->Items()[0].Kind, 1);
        QCOMPARE(e->Items()[1].Source, m_server->Base() + QStringLiteral("lib.so"));
        QCOMPARE(e->Items()[2].Version, QStringLiteral("2.0"));
        QVERIFY(!e->Updated());
        // The last stage is the analysis: a download or apply stage after it would mean that a
        // check had gone too far.
        QCOMPARE(stages,
                 (QStringList{"Ready to update", "Download Information", "Analysis Information"}));
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), QByteArray("old"));
    }

    // The run applies every item, keeps the manifest's publication number, and downloads into a
    // fresh folder of its own that only this user can enter.
    void fullRunOnItsThread()
    {
        QStringList stages;
        auto e = engine(false, &stages);
        bool finished = false;
        QString folder;
        QFile::Permissions permissions;
        // The folder has to be looked at in this callback: it is filled by now, and it no longer
        // exists once the run is over.
        e->OnDownloadEnd = [&](TLmAutoUpdateEngine* self) {
            folder = self->RunFolder();
            permissions = QFileInfo(folder).permissions();
        };
        e->OnFinish = [&](TLmAutoUpdateEngine*) { finished = true; };
        e->Execute();
        // Execute() returns before the work is done. QTRY_VERIFY keeps the event loop going while
        // it polls, and fails the test when its time limit passes.
        QTRY_VERIFY(finished);
        QCOMPARE(e->ErrorMessage(), QString());
        QVERIFY(e->Updated());
        QCOMPARE(stages.last(), QStringLiteral("Apply Updates"));
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), QByteArray("tool version 2"));
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("lib.so"))), QByteArray("lib"));
        QCOMPARE(QSettings(m_app.filePath(QStringLiteral("conf.ini")), QSettings::IniFormat)
                     .value(QStringLiteral("section/key"))
                     .toString(),
                 QStringLiteral("value"));
        QCOMPARE(e->AppliedSerial(), qint64(1));

        // The run's folder lies directly inside DownloadDir. The canonical path is used for
        // comparison because the temporary directory may itself be reached through a link.
        QCOMPARE(QFileInfo(folder).absolutePath(),
                 QFileInfo(m_downloads.path()).canonicalFilePath());
        // Qt reports the rights of the owner and those of the current user separately; here they
        // are the same person. No group or other flag may appear, which corresponds to mode 0700.
        QCOMPARE(permissions, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                  QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(e->Items()[1].DownloadDir, folder);
        QVERIFY(!QFile::exists(folder)); // removed with everything in it once the run was over
        QVERIFY(QDir(m_downloads.path()).isEmpty());
    }

    // The signed manifest binds every file by its digest, so the files need no signatures of
    // their own, and a signature beside a file is not even read; the run keeps the manifest's
    // publication number.
    void boundManifestApplies()
    {
        // Numbers the already served manifest anew, from 1 to 1234, and signs it again.
        QVERIFY(publish(1234));
        QVERIFY(readFile(served(QStringLiteral("manifest.xml"))).contains("serial=\"1234\""));
        QVERIFY(!QFile::exists(served(QStringLiteral("lib.so.sig"))));
        // These bytes would fail any signature check, so the run can succeed only if the file is
        // left alone.
        QVERIFY(writeFile(served(QStringLiteral("tool.sig")), "not a signature"));
        auto e = engine(false);
        e->Threaded = false;
        e->Run();
        QCOMPARE(e->ErrorMessage(), QString());
        QVERIFY(e->Updated());
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), QByteArray("tool version 2"));
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("lib.so"))), QByteArray("lib"));
        QCOMPARE(e->AppliedSerial(), qint64(1234));
    }

    // Whatever the attack, the run ends with its message before the first item is applied.
    void refusedBeforeAnythingIsApplied_data()
    {
        // The first column selects what is changed after publishing, the second is the exact
        // message expected. A %1 in it is replaced by the server's base address.
        QTest::addColumn<QString>("attack");
        QTest::addColumn<QString>("error");
        QTest::newRow("a file swapped for another signed file")
            << "swap"
            << "Update refused: tool does not match its SHA-256 digest in the signed "
               "manifest";
        QTest::newRow("an older signed build of the file")
            << "older build"
            << "Update refused: tool does not match its SHA-256 digest in the "
               "signed manifest";
        QTest::newRow("a file that says it is older than the installed one")
            << "older version"
            << "Update refused: tool 0.9 is older than the installed 1.0";
        QTest::newRow("a numbered manifest with a file without digest")
            << "no digest"
            << "Update refused: the manifest gives no SHA-256 digest for %1tool";
    }
    void refusedBeforeAnythingIsApplied()
    {
        QFETCH(QString, attack);
        QFETCH(QString, error);
        const QString tool = served(QStringLiteral("tool"));
        QVERIFY(writeFile(tool, "tool version 1"));
        // Gives the older build a genuine signature by the trusted key, so that only the digest in
        // the manifest can tell it from the current one.
        QVERIFY(sign({"tool"})); // the publisher signed this build once
        const QByteArray olderBuild = readFile(tool), olderSignature = readFile(tool + ".sig");
        QVERIFY(writeFile(tool, "tool version 2"));
        // The swap needs a second file with a valid signature to put in the tool's place.
        QVERIFY(sign({"lib.so"}));
        // From here the manifest is bound to "tool version 2"; the branches below change things
        // only after that.
        QVERIFY(publish());
        if (attack == QLatin1String("swap")) {
            // QFile::copy() does not overwrite an existing file, so the old one has to be removed
            // first.
            QVERIFY(QFile::remove(tool) && QFile::copy(served(QStringLiteral("lib.so")), tool));
            QVERIFY(QFile::remove(tool + ".sig") &&
                    QFile::copy(served(QStringLiteral("lib.so.sig")), tool + ".sig"));
        } else if (attack == QLatin1String("older build")) {
            // "tool version 1" and "tool version 2" are both 14 bytes long, so comparing sizes
            // could not tell them apart.
            QVERIFY(writeFile(tool, olderBuild) && writeFile(tool + ".sig", olderSignature));
        } else if (attack == QLatin1String("older version")) {
            // The file itself stays as published and matches its digest; only its reported
            // version, 0.9 against the installed 1.0, leads to the refusal.
            m_versions[QStringLiteral("download/tool")] = QStringLiteral("0.9");
        } else if (attack == QLatin1String("no digest")) {
            QByteArray xml = readFile(served(QStringLiteral("manifest.xml")));
            // The tool is the last item, so the last digest is the tool's.
            const qsizetype at = xml.lastIndexOf(" sha256=");
            QVERIFY(at > 0);
            // sizeof counts the terminating zero, hence the minus one: 10 characters for the
            // attribute with empty quotes plus 64 hex digits, 74 in all. The manifest is then
            // signed again, so that the run gets past the signature and stops at the missing
            // digest.
            xml.remove(at, qsizetype(sizeof(" sha256=\"\"") - 1) + 64);
            QVERIFY(writeFile(served(QStringLiteral("manifest.xml")), xml) &&
                    sign({"manifest.xml"}));
        }
        auto e = engine(false);
        e->Threaded = false;
        e->Run();
        QCOMPARE(e->ErrorMessage(), error.replace(QLatin1String("%1"), m_server->Base()));
        QVERIFY(!e->Updated());
        verifyNothingApplied();
        // A refused run must not record the manifest's number, or a later valid one could be taken
        // for an older manifest.
        QCOMPARE(e->AppliedSerial(), qint64(0));
    }

    // A manifest without digests, signed with every file on its own (the older form), is refused
    // before any file is fetched, however good the files' signatures: they would let any file
    // the publisher ever signed stand in for another.
    void olderFormIsRefused_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::addColumn<bool>("checkOnly");
        // The rows change different things yet expect one message, because the refusal comes
        // before a file or its signature is looked at.
        QTest::newRow("every file as signed") << "none" << false;
        QTest::newRow("every file as signed, checked") << "none" << true;
        QTest::newRow("a file swapped for another signed file") << "swap" << false;
        QTest::newRow("an older signed build of the file") << "older build" << false;
        QTest::newRow("a file with a wrong signature") << "bad signature" << false;
    }
    void olderFormIsRefused()
    {
        QFETCH(QString, attack);
        QFETCH(bool, checkOnly);
        const QString tool = served(QStringLiteral("tool"));
        QVERIFY(writeFile(tool, "tool version 1"));
        QVERIFY(sign({"tool"})); // the publisher signed this build once
        const QByteArray olderBuild = readFile(tool), olderSignature = readFile(tool + ".sig");
        QVERIFY(writeFile(tool, "tool version 2"));
        // Written without publish(), so it has no digests and no serial; all four files are then
        // signed singly.
        QVERIFY(writeFile(served(QStringLiteral("manifest.xml")), manifest()));
        QVERIFY(sign({"manifest.xml", "tool", "lib.so", "same.txt"}));
        if (attack == QLatin1String("swap")) {
            QVERIFY(QFile::remove(tool) && QFile::copy(served(QStringLiteral("lib.so")), tool));
            QVERIFY(QFile::remove(tool + ".sig") &&
                    QFile::copy(served(QStringLiteral("lib.so.sig")), tool + ".sig"));
        } else if (attack == QLatin1String("older build")) {
            QVERIFY(writeFile(tool, olderBuild) && writeFile(tool + ".sig", olderSignature));
        } else if (attack == QLatin1String("bad signature")) {
            // Written after signing, so the signature beside it no longer fits.
            QVERIFY(writeFile(tool, "tool version 2, tampered"));
        }
        bool analysed = false, downloading = false;
        auto e = engine(checkOnly);
        e->Threaded = false;
        e->OnAnalyzed = [&](TLmAutoUpdateEngine*) { analysed = true; };
        e->OnDownloadStart = [&](TLmAutoUpdateEngine*) { downloading = true; };
        e->Run();
        // lib.so is named because it is the first item with a file to fetch; the ini value before
        // it needs no digest.
        QCOMPARE(e->ErrorMessage(),
                 QStringLiteral("Update refused: the manifest gives no SHA-256 digest for %1")
                     .arg(m_server->Base() + QStringLiteral("lib.so")));
        QVERIFY(!e->Updated());
        QVERIFY(e->Items().isEmpty());
        QVERIFY(!analysed); // the daily check does not offer it either
        QVERIFY(!downloading);
        verifyNothingApplied();
        QCOMPARE(e->AppliedSerial(), qint64(0));
    }

    // After a manifest was applied, one numbered lower (an older manifest served again, or one
    // without a number) is refused, also by the daily check; the same or a higher one is not.
    void publicationNumbers_data()
    {
        QTest::addColumn<QString>("served");
        QTest::addColumn<bool>("checkOnly");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("kept");
        // A manifest without a number counts as 0, so its message reads "0 is lower than 200". An
        // empty error in a row means that the run has to succeed.
        const QString lower = QStringLiteral(
            "Update refused: the manifest's publication number %1 is lower than 200, the one "
            "last applied");
        QTest::newRow("an older manifest") << "100" << false << lower.arg(100) << qint64(200);
        QTest::newRow("an older manifest, checked")
            << "100" << true << lower.arg(100) << qint64(200);
        QTest::newRow("an unnumbered manifest")
            << "unnumbered" << false << lower.arg(0) << qint64(200);
        QTest::newRow("the same manifest, checked") << "200" << true << QString() << qint64(200);
        QTest::newRow("a newer manifest") << "300" << false << QString() << qint64(300);
    }
    void publicationNumbers()
    {
        // This local name hides the served() helper within the function; here it is the name of a
        // publication to pass to serve().
        QFETCH(QString, served);
        QFETCH(bool, checkOnly);
        QFETCH(QString, error);
        const TemporaryHome home; // the installation's settings file keeps the number
        QVERIFY(serve(QStringLiteral("200")));
        {
            // The first engine lives only in this block. The second one can therefore learn about
            // number 200 only from the settings file, as it would after a restart of the program.
            auto e = engine(false);
            e->Threaded = false;
            // With no file named, the engine uses settings.ini in the temporary home, which is why
            // that home is set up before any engine runs.
            e->SettingsFile.clear();
            e->Run();
            QVERIFY2(e->Updated(), qPrintable(e->ErrorMessage()));
            QCOMPARE(QSettings(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)
                         .value(QStringLiteral("Update/Serial"))
                         .toLongLong(),
                     qint64(200));
        }
        const QByteArray installed = m_series[QStringLiteral("200")].tool;
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), installed);

        QVERIFY(serve(served));
        bool analysed = false;
        auto e = engine(checkOnly);
        e->Threaded = false;
        e->SettingsFile.clear();
        e->OnAnalyzed = [&](TLmAutoUpdateEngine*) { analysed = true; };
        e->Run();
        QCOMPARE(e->ErrorMessage(), error);
        QCOMPARE(analysed, error.isEmpty()); // a refused manifest is not even analysed
        // The expected number comes straight from the row: it rises to 300 when that manifest is
        // applied, and stays at 200 after a refusal or a mere check.
        QTEST(e->AppliedSerial(), "kept");
        if (!checkOnly && error.isEmpty())
            QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), m_series[served].tool);
        else
            QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), installed);
    }

    // Links planted where downloads used to go, or in a folder made beforehand, are never
    // written through: every run downloads into a fresh folder of its own.
    void plantedLinksChangeNothing_data()
    {
        // An empty error means that the update must go through despite the links. In the other
        // rows %1 stands for the download folder, and both of its occurrences are filled in.
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("error");
        QTest::newRow("at the old fixed name") << "old name" << QString();
        QTest::newRow("the old fixed name given as the folder") << "old name given" << QString();
        QTest::newRow("in a folder made beforehand") << "made" << QString();
        QTest::newRow("in a folder others can write")
            << "open"
            << "Update refused: the download folder \"%1\" is not private: other "
               "users can change \"%1\"";
        QTest::newRow("a link of another user at the old fixed name")
            << "foreign link"
            << "Update refused: the download folder \"%1\" is not private: "
               "\"%1\" belongs to another user";
    }
    void plantedLinksChangeNothing()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, error);
        if (scenario == QLatin1String("foreign link") && ::geteuid() != 0)
            QSKIP("a link of another user needs root to make");
        QTemporaryDir tmp, victim, made;
        // The names are those a run of this manifest could write, each with its signature. Every
        // one exists in the victim folder with known content, so writing through a link would
        // show.
        const QStringList names{"manifest.xml", "manifest.xml.sig", "tool",     "tool.sig",
                                "lib.so",       "lib.so.sig",       "same.txt", "same.txt.sig"};
        for (const QString& name : names)
            QVERIFY(writeFile(victim.filePath(name), "victim " + name.toUtf8()));
        // Lists names together with contents, hidden files included, so an added or removed file
        // is noticed as well as a changed one. QDir sorts by name by default, which makes two
        // lists comparable.
        const auto victimState = [&] {
            QStringList state;
            for (const QFileInfo& f :
                 QDir(victim.path())
                     .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                state << f.fileName() + QLatin1Char('=') +
                             QString::fromUtf8(readFile(f.filePath()));
            return state;
        };
        const QStringList before = victimState();
        const QString oldName = tmp.filePath(QStringLiteral("lmtemp"));
        QVERIFY(QFile::link(victim.path(), oldName));

        auto e = engine(false);
        e->Threaded = false;
        if (scenario == QLatin1String("old name")) {
            // The helper would set DownloadDir, and this row is about the default, so a plain
            // engine takes over just the other settings it needs.
            e = std::make_unique<TLmAutoUpdateEngine>(); // the default folder, with TMPDIR at tmp
            auto configured = engine(false);
            e->ManifestUrl = configured->ManifestUrl;
            e->Folders = configured->Folders;
            e->TrustedKey = configured->TrustedKey;
            e->SettingsFile = configured->SettingsFile;
            e->Threaded = false;
            QCOMPARE(e->DownloadDir, m_cache.filePath(QStringLiteral("korva")));
        } else if (scenario == QLatin1String("old name given")) {
            // The link leads to the victim folder, so this run works inside it. The final
            // comparison holds only if the run's own folder is gone again and no file there was
            // touched.
            e->DownloadDir = oldName;
        } else if (scenario == QLatin1String("foreign link")) {
            // lchown changes the owner of the link itself; chown would follow it and change the
            // victim folder instead.
            QVERIFY(::lchown(QFile::encodeName(oldName).constData(), 65534, 65534) == 0);
            e->DownloadDir = oldName;
        } else {
            for (const QString& name : names)
                QVERIFY(QFile::link(victim.filePath(name), made.filePath(name)));
            // Qt's flags use one hex digit each for owner, user, group and other, so 0x7777 gives
            // everyone full access.
            if (scenario == QLatin1String("open"))
                QVERIFY(QFile::setPermissions(made.path(), QFile::Permissions(0x7777)));
            e->DownloadDir = made.path();
        }
        const QByteArray savedTmp = qgetenv("TMPDIR");
        // Makes tmp the system's temporary folder for the run only, so that the planted link sits
        // at the old fixed name there.
        qputenv("TMPDIR", tmp.path().toUtf8());
        e->Run();
        qputenv("TMPDIR", savedTmp);
        QCOMPARE(e->ErrorMessage(), error.replace(QLatin1String("%1"), e->DownloadDir));
        QCOMPARE(e->Updated(), error.isEmpty());
        if (error.isEmpty())
            QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))),
                     QByteArray("tool version 2"));
        else
            verifyNothingApplied();
        QCOMPARE(victimState(), before);
    }

    // Files are created only once in a run's folder: items with the same URL share one
    // download, and two URLs that would land under one name are refused (a manifest the
    // publisher's script would not make, so its digests are written here).
    void itemsSharingAFileName_data()
    {
        QTest::addColumn<QString>("second"); // the path of the second item's URL
        QTest::addColumn<QString>("error");
        QTest::newRow("the same URL") << "lib.so" << QString();
        QTest::newRow("another URL, the same name")
            << "v2/lib.so"
            << "Update refused: %1lib.so and %1v2/lib.so are both downloaded as lib.so";
    }
    void itemsSharingAFileName()
    {
        QFETCH(QString, second);
        QFETCH(QString, error);
        const QString base = m_server->Base();
        QVERIFY(QDir().mkpath(served(QStringLiteral("v2"))));
        QVERIFY(writeFile(served(QStringLiteral("v2/lib.so")), "lib"));
        // One digest serves both items, because lib.so and v2/lib.so hold the same bytes. The
        // refusal thus depends on the shared file name and not on the content.
        const QString digest =
            QString::fromLatin1(FileSha256(served(QStringLiteral("lib.so"))).toHex());
        QVERIFY(writeFile(served(QStringLiteral("manifest.xml")),
                          ("<update><item sha256=\"" + digest + "\"><source>" + base +
                           "lib.so</source><target>$APP</target></item><item sha256=\"" + digest +
                           "\"><source>" + base + second +
                           "</source><target>$APP/sub</target></item></update>")
                              .toUtf8()));
        // Signed only, without publish(), so the manifest has no number; that is accepted because
        // init() cleared the last one applied.
        QVERIFY(sign({"manifest.xml"}));
        auto e = engine(false);
        e->Threaded = false;
        e->Run();
        QCOMPARE(e->ErrorMessage(), error.replace(QLatin1String("%1"), base));
        QCOMPARE(e->Updated(), error.isEmpty());
        // In the accepted case the single download has to reach both targets, $APP and $APP/sub.
        QCOMPARE(QFile::exists(m_app.filePath(QStringLiteral("lib.so"))), error.isEmpty());
        QCOMPARE(QFile::exists(m_app.filePath(QStringLiteral("sub/lib.so"))), error.isEmpty());
        // init() does not clear this subfolder, and the next row expects the file to be absent.
        QFile::remove(m_app.filePath(QStringLiteral("sub/lib.so")));
    }

    void registryValuesAndCleanUp()
    {
        const QString base = m_server->Base();
        // The item order is the point: a file with an absolute target, a value under a known root,
        // one under an unknown root, and last an unknown scheme. Each shows how far the run came
        // before it stopped.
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
        QVERIFY(publish());
        QTemporaryDir store;
        {
            auto e = engine(false);
            e->Threaded = false;
            e->ValuesStore = store.filePath(QStringLiteral("values.ini"));
            e->Run();
            // The unknown scheme stops the apply after the values before it.
            QCOMPARE(e->ErrorMessage(), QStringLiteral("Unknown update type"));
            QVERIFY(!e->Updated());
            // What was applied before the error stays in place; a failing item does not undo
            // earlier ones.
            QCOMPARE(readFile(m_app.filePath(QStringLiteral("sub/tool"))),
                     QByteArray("tool version 2"));
            QSettings values(e->ValuesStore, QSettings::IniFormat);
            QCOMPARE(
                values.value(QStringLiteral("HKEY_CURRENT_USER/Software/Korva/Channel")).toString(),
                QStringLiteral("stable"));
            // An unknown root is passed over without ending the run: the reported error belongs to
            // the item after it.
            QVERIFY(!values.contains(QStringLiteral("HKEY_NOWHERE/Software/Korva/Lost")));
        }
        // A run that failed leaves no download behind either.
        QVERIFY(QDir(m_downloads.path()).isEmpty());
    }

    void abortDuringDownload()
    {
        // Aborted before the file is checked against the digest of the one published.
        QVERIFY(writeFile(served(QStringLiteral("tool")), QByteArray(8 << 20, 't')));
        auto e = engine(false);
        e->Threaded = false;
        // Progress is reported for the other files too, so the name is checked to let the run get
        // as far as the tool.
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
        // Runs until the test ends it, however long the run takes on a busy machine.
        program.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(program.waitForStarted());
        auto e = engine(false);
        e->Threaded = false;
        // The engine knows the running program only by this path and process id, so a sleeping
        // process can stand in for the tool.
        e->ProgramPath = m_app.filePath(QStringLiteral("tool"));
        e->ProgramPid = program.processId();
        e->Run();
        // The run counts as successful although the tool is still the old one, since its
        // replacement is left to the helper.
        QVERIFY(e->Updated());
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))),
                 QByteArray("old")); // still running
        program.kill();
        // Also collects the ended child; until that happens its process id would still exist.
        QVERIFY(program.waitForFinished());
        // The helper moves its own copy: the run's folder was already gone.
        QVERIFY(QDir(m_downloads.path()).isEmpty());
        // The helper works on its own after the run, so the new content has to be waited for.
        QTRY_COMPARE(readFile(m_app.filePath(QStringLiteral("tool"))),
                     QByteArray("tool version 2"));
    }

    void untrustedKeyIsNeverApplied()
    {
        auto e = engine(false);
        e->Threaded = false;
        e->TrustedKey = CompiledInUpdateKey(); // the publisher signed with another key
        e->Run();
        QVERIFY(!e->Updated());
        // The signature is checked before any item is taken from the manifest, so not even a list
        // is available to show.
        QVERIFY(e->Items().isEmpty());
        QCOMPARE(
            e->ErrorMessage(),
            QStringLiteral("Update signature check failed for manifest.xml: invalid signature"));
        QCOMPARE(readFile(m_app.filePath(QStringLiteral("tool"))), QByteArray("old"));
    }

    // A started program's folder stays while the program may still open its file, and goes
    // with the engine.
    void programItemIsStarted()
    {
        // The script copies itself, so the file "ran" proves both that it was started and that it
        // was the published one.
        QVERIFY(writeFile(served(QStringLiteral("setup.sh")),
                          "#!/bin/sh\ncp \"$0\" \"" +
                              m_app.filePath(QStringLiteral("ran")).toUtf8() + "\"\n"));
        QVERIFY(writeFile(served(QStringLiteral("manifest.xml")),
                          ("<update><item><type>2</type><source>" + m_server->Base() +
                           "setup.sh</source>"
                           "<target>$APP/not-installed</target></item></update>")
                              .toUtf8()));
        QVERIFY(publish());
        auto e = engine(false);
        e->Threaded = false;
        e->Run();
        QCOMPARE(e->ErrorMessage(), QString());
        QVERIFY(e->Updated());
        // Run() does not wait for the started program, hence the polling.
        QTRY_COMPARE(readFile(m_app.filePath(QStringLiteral("ran"))),
                     readFile(served(QStringLiteral("setup.sh"))));
        QVERIFY(!QDir(m_downloads.path()).isEmpty());
        // Destroying the engine removes the folder. The copy has been seen by now, so the script
        // no longer needs its file.
        e.reset();
        QVERIFY(QDir(m_downloads.path()).isEmpty());
        // init() does not know this file; left behind, it would satisfy the check above before a
        // new script had run.
        QFile::remove(m_app.filePath(QStringLiteral("ran")));
    }

    void unsignedManifestIsRefused()
    {
        QFile::remove(served(QStringLiteral("manifest.xml.sig")));
        auto e = engine(true);
        e->Threaded = false;
        e->Run();
        QVERIFY(e->Items().isEmpty());
        // Only the file name is checked, as the message depends on how fetching the missing
        // signature fails.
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

// A class with Q_OBJECT defined in a .cpp file needs its moc output included in that same file,
// after the class.
KORVA_TEST_CLASS(EngineTest)
#include "EngineTest.moc"
