/*
 * Checks the parts behind alert pop-ups on plain values, without starting the policy or showing a
 * window. A pop-up takes the lowest free slot number, and PopupSlotPosition turns that number into
 * a point by filling columns from the top down. Episodes get the time as an argument, so the
 * hold-off is tested without waiting.
 */
#include "TestMain.h"

#include "alerts/utAlertPopup.h"

#include <QTest>

using namespace korva;

// Where pop-ups stack, what they say, and when quiet pop-ups stay quiet.
class AlertPopupTest : public QObject {
    Q_OBJECT

private slots:
    void slotsTakeTheLowestFree()
    {
        TKPopupSlots taken;
        for (int i = 0; i < 5; ++i)
            QCOMPARE(taken.Take(), i);
        taken.Free(1);
        taken.Free(3);
        // Slots 0 to 4 were taken and two given back. The gaps at 1 and 3 are filled in that order
        // before a new number, 5, is used.
        QCOMPARE(taken.Count(), 3);
        QCOMPARE(taken.Take(), 1);
        QCOMPARE(taken.Take(), 3);
        QCOMPARE(taken.Take(), 5);
        taken.Free(42); // never taken: nothing happens
        QCOMPARE(taken.Count(), 6);
    }

    void slotPositions_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QPoint>("position");
        const QRect screen(0, 0, 800, 600);
        // 600 div 63 = 9 rows: slot 8 is the last of the first column, slot 9 heads the second.
        QTest::newRow("first") << screen << 0 << 9 << QPoint(3, 3);
        // With a pop-up of 329 by 60 and a gap of 3, slots lie 63 apart downwards and 332 across:
        // 3 + 63 = 66 here, 3 + 8 * 63 = 507 for slot 8, 3 + 332 = 335 for the next column.
        QTest::newRow("second") << screen << 1 << 9 << QPoint(3, 66);
        QTest::newRow("last of the column") << screen << 8 << 9 << QPoint(3, 507);
        QTest::newRow("next column") << screen << 9 << 9 << QPoint(335, 3);
        // 125 div 63 leaves one row, so slot 2 is the third column. The area's own corner, 10 and
        // 40, is added to the position.
        QTest::newRow("work area below a panel")
            << QRect(10, 40, 800, 125) << 2 << 1 << QPoint(10 + 2 * 332 + 3, 43);
        // 50 div 63 is 0, raised to 1 so that a slot still has a column to go to.
        QTest::newRow("lower than one pop-up") << QRect(0, 0, 800, 50) << 1 << 1 << QPoint(335, 3);
    }
    void slotPositions()
    {
        QFETCH(QRect, workArea);
        QFETCH(int, slot);
        QFETCH(int, rows);
        QFETCH(QPoint, position);
        const QSize popup(329, 60);
        QCOMPARE(PopupRows(workArea.height(), popup.height()), rows);
        QCOMPARE(PopupSlotPosition(slot, workArea, popup), position);
    }

    void popupText_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        QTest::newRow("user and address") << "root"
                                          << "10.0.0.5"
                                          << "root@10.0.0.5\r\ndisk full";
        // With either half missing the whole first line is dropped, not just the missing half.
        QTest::newRow("no user name") << ""
                                      << "10.0.0.5"
                                      << "disk full";
        QTest::newRow("no address") << "root"
                                    << ""
                                    << "disk full";
    }
    void popupText()
    {
        QFETCH(QString, user);
        QFETCH(QString, address);
        QFETCH(QString, text);
        TKHostItem host;
        host.Username = user;
        host.Address = address;
        TKAlertHistory entry;
        entry.SetDescription(QStringLiteral("disk full"));
        QCOMPARE(PopupText(host, entry), text);
    }

    void quietEpisodes()
    {
        TKAlertEpisodes episodes;
        const int64_t holdOff = 600000;
        QVERIFY(episodes.Holds("a", 0, holdOff));
        QVERIFY(!episodes.Holds("a", 10000, holdOff)); // still holding: quiet
        QVERIFY(episodes.Holds("b", 10000, holdOff));  // another alert has its own episode
        // The hold-off counts from the pop-up at 0; the quiet call at 10000 did not restart it, or
        // the call at 600000 would be quiet too.
        QVERIFY(!episodes.Holds("a", 599999, holdOff));
        QVERIFY(episodes.Holds("a", 600000, holdOff)); // the hold-off passed
        QVERIFY(!episodes.Holds("a", 610000, holdOff));
        episodes.Ends("a");
        // Only 20000 after the last pop-up, so without Ends this would still be quiet.
        QVERIFY(episodes.Holds("a", 620000, holdOff)); // held again after it stopped
    }

    void episodeKeys()
    {
        TKHostItem host;
        host.Username = QStringLiteral("root");
        host.Address = QStringLiteral("10.0.0.5");
        TKAlert a;
        a.SetDisplayName(QStringLiteral("cpu"));
        a.SetCreated(45000.5);
        TKAlert sameName;
        sameName.SetDisplayName(QStringLiteral("cpu"));
        // Creation times this close must still give different keys, so the key has to keep nearly
        // the full precision of the double.
        sameName.SetCreated(45000.5 + 1e-9);
        TKHostItem other = host;
        other.Username = QStringLiteral("admin");
        QVERIFY(TKAlertEpisodes::Key(host, a) != TKAlertEpisodes::Key(host, sameName));
        QVERIFY(TKAlertEpisodes::Key(host, a) != TKAlertEpisodes::Key(other, a));
    }
};

KORVA_TEST_CLASS(AlertPopupTest)
#include "AlertPopupTest.moc"
