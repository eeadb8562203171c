#include "TestMain.h"

#include "config/KStoreSaver.h"

#include <QTest>
#include <QThread>

#include <thread>

using namespace korva;
using namespace std::chrono_literals;

class StoreSaverTest : public QObject {
    Q_OBJECT

    std::chrono::milliseconds m_delay{};

private slots:
    void init()
    {
        m_delay = TKStoreSaver::Delay();
        TKStoreSaver::SetDelay(10ms);
    }
    void cleanup() { TKStoreSaver::SetDelay(m_delay); }

    // Changes that come together are written by one save, after them, with what they left; a
    // change after that save gets a save of its own.
    void oneSavePerBurst_data()
    {
        QTest::addColumn<QList<int>>("bursts"); // changes in each; the saves run in between
        QTest::newRow("one change") << QList<int>{1};
        QTest::newRow("a burst") << QList<int>{5};
        QTest::newRow("two bursts") << QList<int>{3, 4};
        QTest::newRow("three single changes") << QList<int>{1, 1, 1};
    }
    void oneSavePerBurst()
    {
        QFETCH(QList<int>, bursts);
        int value = 0;
        QList<int> written;
        TKStoreSaver saver(QStringLiteral("test.store"), [&] { written.append(value); });
        QCOMPARE(TKStoreSaver::Find(QStringLiteral("test.store")), &saver);
        QList<int> expected;
        for (int changes : bursts) {
            for (int i = 0; i < changes; ++i) {
                ++value;
                saver.Schedule();
            }
            // Nothing is written while the changes come.
            QCOMPARE(written, expected);
            QVERIFY(saver.IsPending());
            QTRY_VERIFY(!saver.IsPending());
            expected.append(value);
            QCOMPARE(written, expected);
        }
        QCOMPARE(saver.Saves(), int(bursts.size()));
    }

    // The owner's own writes: a pending save is made at once by Flush, or dropped by Cancel;
    // neither leaves anything to come.
    void flushAndCancel_data()
    {
        QTest::addColumn<bool>("schedule");
        QTest::addColumn<bool>("flush"); // else Cancel
        QTest::addColumn<int>("saves");
        QTest::newRow("flushed") << true << true << 1;
        QTest::newRow("nothing to flush") << false << true << 0;
        QTest::newRow("cancelled") << true << false << 0;
    }
    void flushAndCancel()
    {
        QFETCH(bool, schedule);
        QFETCH(bool, flush);
        int saves = 0;
        TKStoreSaver saver(QStringLiteral("test.store"), [&] { ++saves; });
        if (schedule)
            saver.Schedule();
        flush ? saver.Flush() : saver.Cancel();
        QTEST(saves, "saves");
        QVERIFY(!saver.IsPending());
        saver.Flush();
        QTEST(saves, "saves");
    }

    // A change made on another thread is saved on the saver's own.
    void scheduledFromAnotherThread()
    {
        QList<Qt::HANDLE> savedOn;
        TKStoreSaver saver(QStringLiteral("test.store"),
                           [&] { savedOn.append(QThread::currentThreadId()); });
        std::thread([&] { saver.Schedule(); }).join();
        QTRY_COMPARE(savedOn.size(), 1);
        QCOMPARE(savedOn.first(), QThread::currentThreadId());
    }

    void forgottenWhenGone()
    {
        {
            TKStoreSaver saver(QStringLiteral("test.store"), {});
        }
        QCOMPARE(TKStoreSaver::Find(QStringLiteral("test.store")), nullptr);
    }
};

KORVA_TEST_CLASS(StoreSaverTest)
#include "StoreSaverTest.moc"
