#include "TestHelpers.h"
#include "TestMain.h"

#include "update/LmAutoUpdate.h"

#include <QDir>
#include <QTest>

using namespace korva;
using namespace korva::test;

class ManifestTest : public QObject {
    Q_OBJECT

private slots:
    void versions_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("newer");
        QTest::newRow("1.9 against 2.0: 9 > 0 as text") << "1.9"
                                                        << "2.0" << true;
        QTest::newRow("1.10 against 1.9: 10 < 9 as text") << "1.10"
                                                          << "1.9" << false;
        QTest::newRow("equal after padding") << "1.2"
                                             << "1.2.0.0" << false;
        QTest::newRow("fourth part") << "1.2.0.31"
                                     << "1.2.0.30" << true;
        QTest::newRow("empty item version") << "  "
                                            << "" << false;
        QTest::newRow("file without version") << "0.1"
                                              << "" << true;
        QTest::newRow("older") << "1.0"
                               << "1.1" << false;
    }
    void versions()
    {
        QFETCH(QString, item);
        QFETCH(QString, file);
        QTEST(IsVersionNewer(item, file), "newer");
    }

    void manifest()
    {
        const TLmAppUpdateItems items = ParseManifest(
            "<?xml version=\"1.0\"?><update><!-- comment -->"
            "<item><type>0</type><displayname>Console</displayname><source>http://h/dl/korva</"
            "source>"
            "<version>1.2.0.31</version><size>1234</size><target>$APP</target><confirm>1</"
            "confirm></item>"
            "<anything><type>1</type><source>ini://$APP/a.ini/section/key=value</source></anything>"
            "<empty/></update>");
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].Kind, 0);
        QCOMPARE(items[0].DisplayName, QStringLiteral("Console"));
        QCOMPARE(items[0].Size, 1234);
        QCOMPARE(items[0].Confirm, 1);
        QCOMPARE(items[1].Kind, 1);
        QCOMPARE(items[1].Version, QString());
        QCOMPARE(items[2], TLmAppUpdateItem());

        QCOMPARE(errorOf([] { ParseManifest("<update><item><size>big</size></item></update>"); }),
                 QStringLiteral("'big' is not a valid integer value"));
        QVERIFY(errorOf([] {
                    ParseManifest("<update><item>");
                }).startsWith(QLatin1String("Invalid update manifest")));
        QVERIFY(ParseManifest("<update/>").isEmpty());
    }

    void macrosAndNames()
    {
        const TLmMacroFolders folders{QStringLiteral("/opt/korva"), QStringLiteral("/usr"),
                                      QStringLiteral("/usr/lib")};
        QCOMPARE(ExpandUpdateMacros(QStringLiteral("$app/bin"), folders),
                 QStringLiteral("/opt/korva/bin"));
        QCOMPARE(ExpandUpdateMacros(QStringLiteral("$Sys:$WIN"), folders),
                 QStringLiteral("/usr/lib:/usr"));
        QCOMPARE(DocumentName(QStringLiteral("http://example.org/dl/v2/korva-agent?x=1")),
                 QStringLiteral("korva-agent"));
    }

    void needsUpdate()
    {
        QTemporaryDir app;
        QVERIFY(writeFile(app.filePath(QStringLiteral("korva")), QByteArray(10, 'x')));
        const TLmMacroFolders folders{app.path(), QString(), QString()};
        QString versionAsked;
        const TLmFileVersion version = [&](const QString& path) {
            versionAsked = path;
            return QStringLiteral("1.2");
        };
        TLmAppUpdateItems items;
        TLmAppUpdateItem file{0,
                              {},
                              QStringLiteral("http://h/korva"),
                              QStringLiteral("1.2"),
                              10,
                              QStringLiteral("$APP"),
                              0,
                              {}};
        QVERIFY(!NeedsUpdate(items, file, folders, version)); // same version, same size
        QCOMPARE(versionAsked, app.filePath(QStringLiteral("korva")));
        file.Size = 11;
        QVERIFY(NeedsUpdate(items, file, folders, version)); // the size differs
        file.Size = 10;
        file.Version = QStringLiteral("1.3");
        QVERIFY(NeedsUpdate(items, file, folders, version)); // newer
        file.Source = QStringLiteral("http://h/missing");
        QVERIFY(NeedsUpdate(items, file, folders, version)); // not installed

        TLmAppUpdateItem value{1, {}, QStringLiteral("ini://x/y/z=1"), {}, 0, {}, 0, {}};
        QVERIFY(NeedsUpdate(items, value, folders, version));
        TLmAppUpdateItem program{2,
                                 {},
                                 QStringLiteral("http://h/setup"),
                                 QStringLiteral("1.2"),
                                 0,
                                 QStringLiteral("$APP/korva"),
                                 0,
                                 {}};
        QVERIFY(!NeedsUpdate(items, program, folders, version));
        program.Target = QStringLiteral("$APP/absent");
        QVERIFY(NeedsUpdate(items, program, folders, version));

        TLmAppUpdateItem custom{3, {}, {}, {}, 0, {}, 0, {}};
        QVERIFY(!NeedsUpdate(items, custom, folders, version)); // nobody answers
        items.OnCustomCheck = [](TLmAppUpdateItems&, TLmAppUpdateItem&, bool& needed) {
            needed = true;
        };
        QVERIFY(NeedsUpdate(items, custom, folders, version));
    }
};

KORVA_TEST_CLASS(ManifestTest)
#include "ManifestTest.moc"
