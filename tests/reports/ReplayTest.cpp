#include "ManualReplayClock.h"
#include "TestMain.h"

#include "reports/KPmd.h"
#include "reports/utReplay.h"

#include <QTest>

using namespace korva;
using namespace korva::test;

namespace {

const QDateTime kStart(QDate(2007, 3, 1), QTime(10, 0));

// A list of kind with count samples, one a minute from kStart.
TKPmdList samples(TKPmdKind kind, int count)
{
    TKPmdList list;
    list.SetKind(kind);
    for (int i = 0; i < count; ++i)
        list.Append(TKPmd(kind, kStart.addSecs(60 * i)));
    return list;
}

// A replay on a manual clock that writes down what it shows: "sload 0", "dinfo 3", "reset".
struct Recorder {
    ManualReplayClocks clocks;
    TKReplay replay;
    ManualReplayClock* clock = clocks.Last();
    QStringList shown;
    QStringList failures;

    explicit Recorder(const QList<QPair<TKPmdKind, int>>& lists)
    {
        TKPmdLists data;
        for (const auto& [kind, count] : lists)
            data.Add(samples(kind, count));
        replay.SetData(std::move(data));
        replay.OnSample = [this](TKPmdKind kind, const TKPmd& sample) {
            shown.append(QStringLiteral("%1 %2")
                             .arg(QString::fromLatin1(PmdKindKeyword(kind)))
                             .arg(kStart.secsTo(sample.Timestamp) / 60));
        };
        replay.OnReset = [this] { shown.append(QStringLiteral("reset")); };
        replay.OnFailed = [this](const QString& message) { failures.append(message); };
    }
};

QStringList steps(const char* keyword, int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out.append(QStringLiteral("%1 %2").arg(QLatin1String(keyword)).arg(i));
    return out;
}

} // namespace

class ReplayTest : public QObject {
    Q_OBJECT

private slots:
    // Start shows the first samples at once; each tick shows the next index of every list that
    // has it; the first list decides when it ends.
    void playsByTheFirstList_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QStringList>("shown");
        auto both = [](int firstCount, int secondCount) {
            QStringList out{QStringLiteral("reset")};
            for (int i = 0; i < firstCount; ++i) {
                out += steps("sload", i, i + 1);
                if (i < secondCount)
                    out += steps("dinfo", i, i + 1);
            }
            return out;
        };
        QTest::newRow("second list longer") << 10 << 12 << 9 << both(10, 12);
        QTest::newRow("second list shorter") << 4 << 2 << 3 << both(4, 2);
        QTest::newRow("one sample ends at once") << 1 << 5 << 0 << both(1, 5);
        QTest::newRow("first list empty") << 0 << 5 << 0 << QStringList{"reset"};
    }
    void playsByTheFirstList()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, ticks);
        QFETCH(QStringList, shown);
        Recorder r({{TKPmdKind::pkLoad, first}, {TKPmdKind::pkDisk, second}});
        r.replay.Start();
        QCOMPARE(r.clock->RunOut(), ticks);
        QCOMPARE(r.shown, shown);
        QVERIFY(!r.replay.IsRunning());
        QVERIFY(!r.replay.IsPaused());
        QVERIFY(r.replay.CanStart());
        QVERIFY(!r.replay.CanResume());
        // Every step but the last waits for the clock at the chosen pace.
        QCOMPARE(r.clock->Starts, QList<int>(ticks, TKReplay::kDefaultIntervalMs));
        QCOMPARE(r.replay.Progress(),
                 first > 0 ? QStringLiteral(" 100 % ") : QStringLiteral("0 %"));
        QVERIFY(r.failures.isEmpty());
    }

    // No lists at all: Start shows nothing and nothing runs.
    void startWithoutData()
    {
        Recorder r({});
        r.replay.Start();
        QCOMPARE(r.shown, QStringList{"reset"});
        QVERIFY(!r.replay.IsRunning());
    }

    // The timeline follows the samples shown of the first list.
    void timeline()
    {
        Recorder r({{TKPmdKind::pkCpu, 4}});
        r.replay.Start();
        QCOMPARE(r.replay.TimelineMaximum(), 4);
        QStringList progress{r.replay.Progress()};
        QList<int> positions{r.replay.TimelinePosition()};
        while (r.clock->Tick()) {
            progress.append(r.replay.Progress());
            positions.append(r.replay.TimelinePosition());
        }
        QCOMPARE(progress, (QStringList{" 25 % ", " 50 % ", " 75 % ", " 100 % "}));
        QCOMPARE(positions, (QList<int>{1, 2, 3, 4}));
        r.replay.Stop();
        QCOMPARE(r.replay.Progress(), QStringLiteral("0 %"));
        QCOMPARE(r.replay.TimelinePosition(), 0);
        QCOMPARE(r.replay.Position(), 0);
    }

    void speed_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("interval"); // 0: not a speed, the interval stays
        QTest::newRow("1x") << "1x" << 10000;
        QTest::newRow("2x") << "2x" << 5000;
        QTest::newRow("8x") << "8x" << 1250;
        QTest::newRow("32x") << "32x" << 312;
        QTest::newRow("0x") << "0x" << 0;
        QTest::newRow("-2x") << "-2x" << 0;
        QTest::newRow("no x") << "4" << 0;
        QTest::newRow("x alone") << "x" << 0;
    }
    // A new speed takes effect from the next step of a running replay.
    void speed()
    {
        QFETCH(QString, choice);
        QFETCH(int, interval);
        QCOMPARE(TKReplay::SpeedInterval(choice), interval);
        Recorder r({{TKPmdKind::pkLoad, 10}});
        r.replay.Start();
        r.clock->Tick();
        QCOMPARE(r.replay.SetSpeed(choice), interval > 0);
        const int expected = interval > 0 ? interval : TKReplay::kDefaultIntervalMs;
        QCOMPARE(r.replay.Interval(), expected);
        QVERIFY(r.replay.IsRunning());
        QCOMPARE(r.clock->Starts.last(), expected);
        r.clock->Tick();
        QCOMPARE(r.clock->Starts.last(), expected);
        QCOMPARE(r.shown.last(), QStringLiteral("sload 2"));
    }

    void speedChoices()
    {
        QCOMPARE(TKReplay::SpeedChoices(),
                 (QStringList{"1x", "2x", "4x", "8x", "16x", "24x", "32x"}));
        QCOMPARE(TKReplay::SpeedInterval(TKReplay::DefaultSpeed()), TKReplay::kDefaultIntervalMs);
    }

    // Start after the end clears what was shown and plays again from the first sample; Stop
    // clears at once and the next Start begins at the first sample too.
    void startsOver_data()
    {
        QTest::addColumn<bool>("stopFirst");
        QTest::newRow("after the end") << false;
        QTest::newRow("after Stop") << true;
    }
    void startsOver()
    {
        QFETCH(bool, stopFirst);
        Recorder r({{TKPmdKind::pkMemory, 3}});
        r.replay.Start();
        if (stopFirst) {
            r.replay.Stop();
            QVERIFY(!r.replay.IsRunning());
        } else {
            r.clock->RunOut();
        }
        r.shown.clear();
        r.replay.Start();
        QCOMPARE(r.shown, (QStringList{"reset", "minfo 0"}));
        QVERIFY(r.replay.IsRunning());
        QCOMPARE(r.replay.Progress(), QStringLiteral(" 33 % "));
    }

    // Pause holds the place; Resume, or Start while paused, goes on from it without clearing.
    void pauseAndResume_data()
    {
        QTest::addColumn<bool>("byStart");
        QTest::newRow("Resume") << false;
        QTest::newRow("Start") << true;
    }
    void pauseAndResume()
    {
        QFETCH(bool, byStart);
        Recorder r({{TKPmdKind::pkNetwork, 5}});
        r.replay.Start();
        r.clock->Tick();
        QVERIFY(r.replay.CanPause() && r.replay.CanStop());
        QVERIFY(!r.replay.CanResume() && !r.replay.CanStart());
        r.replay.Pause();
        QVERIFY(r.replay.IsPaused());
        QVERIFY(!r.replay.IsRunning());
        QVERIFY(!r.clock->Tick());
        QVERIFY(r.replay.CanResume() && r.replay.CanStart());
        QVERIFY(!r.replay.CanPause() && !r.replay.CanStop());
        if (byStart)
            r.replay.Start();
        else
            r.replay.Resume();
        QVERIFY(!r.replay.IsPaused());
        QVERIFY(r.replay.IsRunning());
        QCOMPARE(r.clock->RunOut(), 3);
        QCOMPARE(r.shown, QStringList{"reset"} + steps("ndevstat", 0, 5));
    }

    // Stop while paused begins anew: the next Start does not resume.
    void stopWhilePaused()
    {
        Recorder r({{TKPmdKind::pkLoad, 5}});
        r.replay.Start();
        r.clock->Tick();
        r.replay.Pause();
        r.replay.Stop();
        QVERIFY(!r.replay.IsPaused());
        QVERIFY(!r.replay.CanResume());
        r.shown.clear();
        r.replay.Start();
        QCOMPARE(r.shown, (QStringList{"reset", "sload 0"}));
    }

    // A list of no known kind stops the replay with the step's message.
    void unknownKindStops()
    {
        Recorder r({{TKPmdKind::pkLoad, 3}});
        TKPmdLists data = r.replay.Data();
        TKPmdList& odd = data.NewList();
        odd.Append(TKPmd(TKPmdKind::pkNone, kStart));
        r.replay.SetData(data);
        r.replay.Start();
        QCOMPARE(r.failures, QStringList{"What PMD Type?"});
        QVERIFY(!r.replay.IsRunning());
        QVERIFY(!r.replay.IsPaused());
    }
};

KORVA_TEST_CLASS(ReplayTest)
#include "ReplayTest.moc"
