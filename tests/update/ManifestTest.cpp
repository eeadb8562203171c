/*
 * Checks the update logic from manifest text to the decision whether an item must be installed. Qt
 * Test runs the private slots, and each slot with a matching _data slot runs once per row of that
 * table. The early tests pin down the two version orders, the middle ones parse XML held in
 * strings, and the last ones expand folder macros and combine everything in NeedsUpdate. Versions
 * come from a lambda and files from a temporary folder, so no real installation is read. Failures
 * are compared as message text through errorOf, which yields an empty string when nothing goes
 * wrong.
 */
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
    // Parts are compared as text, with missing parts padded by zeros. A greater later part is
    // enough to count as newer: 1.9 beats 2.0 although 1 is below 2, because 9 is above 0. The odd
    // results are expected values here, so a switch to numeric order would fail these rows.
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
        // Blank against empty must not count as newer, while the next row shows that a real
        // version beats a file that has none.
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

    // Numeric order decides downgrades, unlike the text order of IsVersionNewer.
    void compareVersions_data()
    {
        // The order column must be exactly -1, 0 or 1, since the result is compared for equality
        // and not just by sign.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("1.10 above 1.9") << "1.10"
                                        << "1.9" << 1;
        QTest::newRow("1.9 below 2.0") << "1.9"
                                       << "2.0" << -1;
        QTest::newRow("padding") << "2.0"
                                 << "2.0.0.0" << 0;
        QTest::newRow("leading zeros") << "1.02"
                                       << "1.2" << 0;
        // Parts beyond the fourth still count: the shorter version is padded to 1.2.0.0.0, so the
        // trailing 1 decides.
        QTest::newRow("fifth part") << "1.2.0.0.1"
                                    << "1.2" << 1;
        QTest::newRow("fourth part") << "1.2.0.4"
                                     << "1.2.0.31" << -1;
        // A part such as 0b can't be read as a number, so text order settles it and b comes after
        // a.
        QTest::newRow("not a number: text order") << "1.0b"
                                                  << "1.0a" << 1;
    }
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(CompareVersions(a, b), order);
        // Swapping the arguments must flip the sign, so each row also covers its mirror case, and
        // equal versions must give 0 both ways.
        QCOMPARE(CompareVersions(b, a), -order);
        // The offered version comes first and the present one second: 1.9 offered over 2.0 is a
        // downgrade, equal versions are not.
        QCOMPARE(IsDowngrade(a, b), order < 0);
        QVERIFY(!IsDowngrade(QString(), b)); // an unknown version is never a downgrade
        QVERIFY(!IsDowngrade(a, QStringLiteral(" ")));
    }

    void manifest()
    {
        // Three items are expected because each child element of the root becomes one, whatever
        // its tag, while the XML comment is skipped. The 64-digit digest is needed for the first
        // item, whose source is a file; the ini source of the second needs none.
        const TLmAppUpdateItems items = ParseManifest(
            "<?xml version=\"1.0\"?><update><!-- comment -->"
            "<item sha256=\"" +
            QByteArray(64, '0') +
            "\"><type>0</type><displayname>Console</displayname><source>http://h/dl/korva</"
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
        // An element without children still yields an item, with every field at its default.
        QCOMPARE(items[2], TLmAppUpdateItem());

        QCOMPARE(errorOf([] { ParseManifest("<update><item><size>big</size></item></update>"); }),
                 QStringLiteral("'big' is not a valid integer value"));
        // Only the start of the message is compared, so the test doesn't depend on the wording of
        // the parse error that follows it.
        QVERIFY(errorOf([] {
                    ParseManifest("<update><item>");
                }).startsWith(QLatin1String("Invalid update manifest")));
        // A root without items is valid and gives an empty list, not an error.
        QVERIFY(ParseManifest("<update/>").isEmpty());
    }

    // Every item that names a file carries its digest, numbered manifest or not; values need
    // none.
    void digestsAndSerial_data()
    {
        const QString digest(64, QLatin1Char('a'));
        // The 64 hex digits decode to 32 bytes, each aa becoming 0xaa, so the parsed digest is
        // checked in binary form.
        const QByteArray bytes(32, char(0xaa));
        QTest::addColumn<QString>("xml");
        QTest::addColumn<qint64>("serial");
        QTest::addColumn<QByteArray>("firstDigest");
        QTest::addColumn<QString>("error");
        // The serial is read with its surrounding blanks ignored, and the upper-case digest must
        // decode to the same bytes as the lower-case one.
        QTest::newRow("serial and digests, case does not matter")
            << "<update serial=\" 42 \"><item sha256=\"" + digest.toUpper() +
                   "\"><source>http://h/a</source></item><item><type>1</type><source>ini://a/b/"
                   "c=d</source></item></update>"
            << qint64(42) << bytes << QString();
        QTest::newRow("digests without serial")
            << "<update><item sha256=\"" + digest + "\"><source>http://h/a</source></item></update>"
            << qint64(0) << bytes << QString();
        QTest::newRow("only values, without serial")
            << "<update><item><type>1</type><source>ini://a/b/c=d</source></item><item/></update>"
            << qint64(0) << QByteArray() << QString();
        QTest::newRow("the older form: no serial, no digest")
            << "<update><item><source>http://h/a</source></item></update>" << qint64(0)
            << QByteArray()
            << "Update refused: the manifest gives no SHA-256 digest for http://h/a";
        // One good digest doesn't cover the others: the first item passes, and the message names
        // the source of the second.
        QTest::newRow("a program without digest")
            << "<update><item sha256=\"" + digest +
                   "\"><source>http://h/a</source></item><item><type>2</type><source>http://h/"
                   "b</source></item></update>"
            << qint64(0) << QByteArray()
            << "Update refused: the manifest gives no SHA-256 digest for http://h/b";
        QTest::newRow("a custom item with a file, without digest")
            << "<update><item><type>3</type><source>http://h/c</source></item></update>"
            << qint64(0) << QByteArray()
            << "Update refused: the manifest gives no SHA-256 digest for http://h/c";
        QTest::newRow("serial, a file without digest")
            << "<update serial=\"7\"><item><source>http://h/a</source></item></update>" << qint64(7)
            << QByteArray()
            << "Update refused: the manifest gives no SHA-256 digest for http://h/a";
        QTest::newRow("short digest")
            << "<update><item sha256=\"abc\"><source>http://h/a</source></item></update>"
            << qint64(0) << QByteArray() << "'abc' is not a valid SHA-256 digest";
        // A negative serial is an error, unlike a missing one, which reads as 0.
        QTest::newRow("negative serial") << "<update serial=\"-1\"/>" << qint64(0) << QByteArray()
                                         << "'-1' is not a valid publication number";
    }
    void digestsAndSerial()
    {
        QFETCH(QString, xml);
        QFETCH(QString, error);
        TLmManifestInfo info;
        TLmAppUpdateItems items;
        QCOMPARE(errorOf([&] { items = ParseManifest(xml.toUtf8(), &info); }), error);
        // When parsing throws, items is never assigned and stays empty, so reading items[0] below
        // would be out of range. The serial and digest columns of the error rows are therefore not
        // compared.
        if (!error.isEmpty())
            return;
        QTEST(info.Serial, "serial");
        QTEST(items[0].Sha256, "firstDigest");
    }

    void macrosAndNames()
    {
        // The folders are given by position: $APP takes the first, $WIN the second and $SYS the
        // third, and the case of the macro name doesn't matter.
        const TLmMacroFolders folders{QStringLiteral("/opt/korva"), QStringLiteral("/usr"),
                                      QStringLiteral("/usr/lib")};
        QCOMPARE(ExpandUpdateMacros(QStringLiteral("$app/bin"), folders),
                 QStringLiteral("/opt/korva/bin"));
        QCOMPARE(ExpandUpdateMacros(QStringLiteral("$Sys:$WIN"), folders),
                 QStringLiteral("/usr/lib:/usr"));
        // Only the last path segment remains; the query after the question mark is dropped.
        QCOMPARE(DocumentName(QStringLiteral("http://example.org/dl/v2/korva-agent?x=1")),
                 QStringLiteral("korva-agent"));
    }

    void needsUpdate()
    {
        QTemporaryDir app;
        QVERIFY(writeFile(app.filePath(QStringLiteral("korva")), QByteArray(10, 'x')));
        const TLmMacroFolders folders{app.path(), QString(), QString()};
        QString versionAsked;
        // Answers 1.2 for every path, even one that doesn't exist, and records the path so the
        // test can see which file was asked about.
        const TLmFileVersion version = [&](const QString& path) {
            versionAsked = path;
            return QStringLiteral("1.2");
        };
        TLmAppUpdateItems items;
        // Fields are filled by position, so a reordering of the struct would silently shift values
        // of compatible types. For kind 0 the target is a folder, and the file name comes from the
        // source: $APP plus korva gives the file written above.
        TLmAppUpdateItem file{0,
                              {},
                              QStringLiteral("http://h/korva"),
                              QStringLiteral("1.2"),
                              10,
                              QStringLiteral("$APP"),
                              0,
                              {},
                              {}};
        QVERIFY(!NeedsUpdate(items, file, folders, version)); // same version, same size
        QCOMPARE(versionAsked, app.filePath(QStringLiteral("korva")));
        file.Size = 11;
        QVERIFY(NeedsUpdate(items, file, folders, version)); // the size differs
        file.Size = 10;
        file.Version = QStringLiteral("1.3");
        QVERIFY(NeedsUpdate(items, file, folders, version)); // newer
        // Lower than the installed version: never needed, though the sizes differ and the
        // text order counts 1.1.9 as newer than 1.2.
        file.Version = QStringLiteral("1.1.9");
        file.Size = 11;
        // Confirms that the case is a real trap: 1 equals 1, 1 is below 2, but 9 is above the
        // padded 0. Text order alone would ask for the update, so the refusal below must come from
        // the numeric downgrade check.
        QVERIFY(IsVersionNewer(file.Version, QStringLiteral("1.2")));
        QVERIFY(!NeedsUpdate(items, file, folders, version));
        file.Source = QStringLiteral("http://h/missing");
        // The offered version is still 1.1.9 and the lambda would still answer 1.2, so a missing
        // file has to win over the downgrade rule.
        QVERIFY(NeedsUpdate(items, file, folders, version)); // not installed

        TLmAppUpdateItem value{1, {}, QStringLiteral("ini://x/y/z=1"), {}, 0, {}, 0, {}, {}};
        // A value item has no file or version to compare, so it is needed each time.
        QVERIFY(NeedsUpdate(items, value, folders, version));
        // For kind 2 the target is the path of the installed file itself, not a folder. Its size
        // of 0 against the 10 bytes on disk doesn't trigger an update, so the version decides.
        TLmAppUpdateItem program{2,
                                 {},
                                 QStringLiteral("http://h/setup"),
                                 QStringLiteral("1.2"),
                                 0,
                                 QStringLiteral("$APP/korva"),
                                 0,
                                 {},
                                 {}};
        QVERIFY(!NeedsUpdate(items, program, folders, version));
        program.Version = QStringLiteral("1.1.9"); // newer as text, lower as a version
        QVERIFY(!NeedsUpdate(items, program, folders, version));
        program.Target = QStringLiteral("$APP/absent");
        QVERIFY(NeedsUpdate(items, program, folders, version));

        TLmAppUpdateItem custom{3, {}, {}, {}, 0, {}, 0, {}, {}};
        QVERIFY(!NeedsUpdate(items, custom, folders, version)); // nobody answers
        // The handler answers through its reference parameter; without a handler, as just above, a
        // custom item counts as not needed.
        items.OnCustomCheck = [](TLmAppUpdateItems&, TLmAppUpdateItem&, bool& needed) {
            needed = true;
        };
        QVERIFY(NeedsUpdate(items, custom, folders, version));
    }
};

// The moc include that follows is required because a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled in the same unit.
KORVA_TEST_CLASS(ManifestTest)
#include "ManifestTest.moc"
