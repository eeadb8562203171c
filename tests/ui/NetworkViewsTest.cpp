/*
 * Feeds the network views with agent replies and checks what they list and plot. A reply is parsed
 * by TKNetDeviceStatItems, which keeps the previous one, so each view shows the difference between
 * the last two loads and a first load gives 0. Some tests hand the records straight to one viewer
 * with SetData. Others go through LiveForm, where a data center passes each reply to the whole
 * form, or give the form a recorded sample without a connection. Charts are compared as whole
 * value lists, so a missing or extra point fails just like a wrong one.
 */
#include "TestMain.h"
#include "UiFixture.h"

#include "platform/utFormats.h"
#include "sessions/KDataCenters.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartWidget.h"
#include "ui/charts/NetworkChart.h"
#include "ui/monitor/network/InterfacePanel.h"
#include "ui/monitor/network/NetworkHistoryChartViewer.h"
#include "ui/monitor/network/NetworkInterfacesView.h"
#include "ui/monitor/network/NetworkListViewer.h"
#include "ui/monitor/network/NetworkPerformanceChartViewer.h"
#include "ui/widgets/ListModelBase.h"
#include "ui/widgets/ListView.h"
#include "ui/widgets/PanelBox.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QTest>

#include <limits>

using namespace korva;
using namespace korva::test;

namespace {

// The charts find their series by these internal names. The titles a user reads are separate
// strings, "Send Bytes" and "Receive Bytes".
const QString kSend = QStringLiteral("NETDEV_HISTORY_SEND");
const QString kReceive = QStringLiteral("NETDEV_HISTORY_RECEIVE");

// Record lines "name|rbytes|rpackets|rerrs|rdrop|rfifo|sbytes|spackets|serrs|sdrop|sfifo", the
// bars standing for the agent's tabs.
TKLines reply(const QStringList& records)
{
    // The status line comes first even without records, so an empty list makes a successful reply
    // that names no interface. panelsBuiltOnce needs that case.
    TKLines lines;
    lines.append(QByteArray("+OK"));
    // toLatin1 returns a temporary array, so replacing the bars in place leaves the caller's
    // strings alone.
    for (const QString& r : records)
        lines.append(r.toLatin1().replace('|', '\t'));
    return lines;
}

// An interface with only its byte counters set.
QString bytes(const char* name, qint64 received, qint64 sent)
{
    // bytes("eth0", 1000, 300) gives "eth0|1000|0|0|0|0|300|0|0|0|0". arg() fills the lowest
    // marker still open, so the calls must stay in the order name, received, sent.
    return QStringLiteral("%1|%2|0|0|0|0|%3|0|0|0|0")
        .arg(QLatin1String(name))
        .arg(received)
        .arg(sent);
}

// Y values in the order they were plotted. A series the chart doesn't have reads as an empty list,
// the same as a series without points.
QList<double> values(const ChartWidget& chart, const QString& series)
{
    QList<double> ys;
    const ChartSeries* s = chart.FindSeries(series);
    for (int i = 0; s && i < s->Count(); ++i)
        ys.append(s->Y(i));
    return ys;
}

// Row keys from top to bottom as the model presents them, so the result also shows the sort order.
QStringList keys(const ListModelBase& model)
{
    QStringList k;
    for (int row = 0; row < model.rowCount(); ++row)
        k.append(model.RowKey(row));
    return k;
}

// Names in the order of Panels(), so one comparison covers both the number of panels and their
// order.
QStringList panelNames(const NetworkInterfacesView& form)
{
    QStringList names;
    for (const InterfacePanel* panel : form.Panels())
        names.append(QString::fromStdString(panel->InterfaceName()));
    return names;
}

// Gives nullptr when the form has no panel of that name. A test must be sure of the panel before
// it dereferences the result, or a failure becomes a crash.
InterfacePanel* panelOf(const NetworkInterfacesView& form, const char* name)
{
    for (InterfacePanel* panel : form.Panels())
        if (panel->InterfaceName() == name)
            return panel;
    return nullptr;
}

// The form in a monitor window, fed reply after reply as a live connection would.
struct LiveForm {
    LiveForm()
    {
        // The form is attached to the center before any reply is sent. It builds its panels from
        // the first reply, so that one must not be missed.
        form = monitor.AddForm<NetworkInterfacesView>();
        form->Notifier().SetDataCenter(&center);
        // From here on the tester checks each change the list model signals, so a broken insert,
        // removal or reset fails the test that caused it.
        tester = std::make_unique<QAbstractItemModelTester>(
            &form->ListViewer().Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    void send(const QStringList& records)
    {
        // The same object takes each reply, which gives the parser a previous one to subtract.
        // With a new object per call each difference would be 0.
        received.LoadFromReply(reply(records));
        center.SetData(received);
    }
    const ListModelBase& list() const { return form->ListViewer().Model(); }

    // Members are destroyed from the last to the first, so the tester goes while the model it
    // watches still exists. The form pointer is not deleted here.
    TestMonitorForm monitor;
    TKNetDevStatDataCenter center;
    TKNetDeviceStatItems received;
    NetworkInterfacesView* form = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

// Each test function builds its own viewer or LiveForm, so no counters or chart points carry over
// to the next test or data row.
class NetworkViewsTest : public QObject {
    Q_OBJECT

private slots:
    // The list and the interface's chart show what changed since the previous reply.
    void deltasListedAndPlotted_data()
    {
        // The outer list holds the replies in the order sent, the inner one the records of a
        // single reply. The three expected columns have one entry per reply.
        QTest::addColumn<QList<QStringList>>("replies");
        // eth0's "Rbytes" cell after each reply, empty while it has no row.
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QList<double>>("received");
        QTest::addColumn<QList<double>>("sent");

        // Received goes from 1000 to 5000, which is 4000, and sent from 300 to 700, which is 400.
        // The first reply has nothing to be compared with and still plots a point.
        QTest::newRow("first reply 0, then the difference")
            << QList<QStringList>{{bytes("eth0", 1000, 300)}, {bytes("eth0", 5000, 700)}}
            << QStringList{"0", "4000"} << QList<double>{0, 4000} << QList<double>{0, 400};
        // A counter that went back (a reset, a wrap, nonsense) moved by nothing we can know.
        QTest::newRow("counter went backwards")
            << QList<QStringList>{{bytes("eth0", 5000, 700)}, {bytes("eth0", 1000, 700)}}
            << QStringList{"0", "0"} << QList<double>{0, 0} << QList<double>{0, 0};
        constexpr qint64 kMax = std::numeric_limits<qint64>::max();
        constexpr qint64 kMin = std::numeric_limits<qint64>::min();
        // Received: the rise from kMin to kMax doesn't fit into 64 signed bits and counts as 0,
        // kMax to kMax is no change, and kMax to 0 went back. Sent: kMax to kMin went back, kMin
        // to 0 is one more than kMax and counts as 0, and 0 to kMax just fits. The chart holds
        // doubles, so the expected kMax is converted the same way.
        QTest::newRow("counters at the limits of their type")
            << QList<QStringList>{{bytes("eth0", kMin, kMax)},
                                  {bytes("eth0", kMax, kMin)},
                                  {bytes("eth0", kMax, 0)},
                                  {bytes("eth0", 0, kMax)}}
            << QStringList{"0", "0", "0", "0"} << QList<double>{0, 0, 0, 0}
            << QList<double>{0, 0, 0, double(kMax)};
        // The third reply has no eth0. Its row disappears, hence the empty cell, but its chart
        // still gets a point, so the history keeps one point per reply.
        QTest::newRow("missing interface plots 0")
            << QList<QStringList>{{bytes("eth0", 1000, 10), bytes("eth1", 1, 1)},
                                  {bytes("eth0", 5000, 30), bytes("eth1", 2, 2)},
                                  {bytes("eth1", 3, 3)}}
            << QStringList{"0", "4000", ""} << QList<double>{0, 4000, 0} << QList<double>{0, 20, 0};
        // The 9000 after the gap is not set against the 1000 from before it, which would show a
        // jump of 8000. It becomes the new baseline with 0, and the next reply gives 9500 - 9000 =
        // 500.
        QTest::newRow("back after a gap counts from its return")
            << QList<QStringList>{{bytes("eth0", 1000, 10), bytes("eth1", 1, 1)},
                                  {bytes("eth1", 2, 2)},
                                  {bytes("eth0", 9000, 90), bytes("eth1", 3, 3)},
                                  {bytes("eth0", 9500, 95), bytes("eth1", 4, 4)}}
            << QStringList{"0", "", "0", "500"} << QList<double>{0, 0, 0, 500}
            << QList<double>{0, 0, 0, 5};
    }
    void deltasListedAndPlotted()
    {
        QFETCH(QList<QStringList>, replies);
        QFETCH(QStringList, listed);
        QFETCH(QList<double>, received);
        QFETCH(QList<double>, sent);

        LiveForm live;
        for (int i = 0; i < replies.size(); ++i) {
            live.send(replies[i]);
            // The row is looked up again after each reply because rows are sorted and can vanish.
            // A negative row turns into the empty string that the data uses for "no row".
            const int row = live.list().RowOfKey("eth0");
            QCOMPARE(row < 0 ? QString() : live.list().CellText(row, 1), listed[i]);
        }
        // The panel outlives its interface's row, so its full history can be read even when the
        // last reply left eth0 out.
        const InterfacePanel* panel = panelOf(*live.form, "eth0");
        QVERIFY(panel);
        QCOMPARE(values(*panel->HistoryChart(), kReceive), received);
        QCOMPARE(values(*panel->HistoryChart(), kSend), sent);
        QCOMPARE(live.form->windowTitle(), QStringLiteral("Network Stats"));
    }

    // Counter c goes from c to 11 * c, so column c must show 10 * c, for example 33 - 3 = 30 in
    // column 3. The values differ in each column, so two swapped counters can't pass.
    void everyCounterHasItsColumn()
    {
        NetworkListViewer viewer;
        ListView view;
        viewer.Bind(&view);
        TKNetDeviceStatItems records;
        records.LoadFromReply(reply({"eth0|1|2|3|4|5|6|7|8|9|10"}));
        records.LoadFromReply(reply({"eth0|11|22|33|44|55|66|77|88|99|110"}));
        viewer.SetData(&records);

        const ListColumns& columns = viewer.Model().Columns();
        const QStringList titles = {"Iface",  "Rbytes",   "Rpackets", "Rerrs", "Rdrop", "Rfifo",
                                    "Sbytes", "Spackets", "Serrs",    "Sdrop", "Sfifo"};
        // Checked before the loop, which uses the same index for both lists.
        QCOMPARE(columns.size(), titles.size());
        for (int c = 0; c < columns.size(); ++c) {
            QCOMPARE(columns[c].Title, titles[c]);
            QCOMPARE(columns[c].Width, c == 0 ? 120 : 70);
            // Rfifo (5) and Sfifo (10) exist but start hidden. The flag is checked in the model's
            // columns and then in the view, since Bind has to carry it over.
            QCOMPARE(columns[c].Visible, c != 5 && c != 10);
            QCOMPARE(view.isColumnHidden(c), c == 5 || c == 10);
            QCOMPARE(viewer.Model().CellText(0, c),
                     c == 0 ? QStringLiteral("eth0") : QString::number(10 * c));
        }
    }

    void sortsByDeltas_data()
    {
        QTest::addColumn<int>("column"); // -1: the initial sort
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<QStringList>("expected");

        // With -1 the test doesn't call sort, so the order given in this row has no effect.
        QTest::newRow("initially by name")
            << -1 << Qt::AscendingOrder << QStringList{"bond0", "eth0", "eth1", "lo", "wlan0"};
        QTest::newRow("names descending")
            << 0 << Qt::DescendingOrder << QStringList{"wlan0", "lo", "eth1", "eth0", "bond0"};
        // Totals would give bond0, eth1, eth0, lo, wlan0; bond0's 5 GB delta is beyond 32 bits.
        QTest::newRow("Rbytes by delta")
            << 1 << Qt::AscendingOrder << QStringList{"eth0", "wlan0", "eth1", "lo", "bond0"};
        QTest::newRow("Rbytes by delta, descending")
            << 1 << Qt::DescendingOrder << QStringList{"bond0", "lo", "eth1", "wlan0", "eth0"};
        // wlan0's counter went back: no change, like lo's and bond0's (ties in reply order).
        QTest::newRow("a counter gone back counts as no change")
            << 6 << Qt::AscendingOrder << QStringList{"wlan0", "lo", "bond0", "eth0", "eth1"};
    }
    void sortsByDeltas()
    {
        QFETCH(int, column);
        QFETCH(Qt::SortOrder, order);
        QFETCH(QStringList, expected);

        NetworkListViewer viewer;
        ListView view;
        viewer.Bind(&view);
        // Attached while the model is still empty, so filling, sorting and refreshing are all
        // watched.
        QAbstractItemModelTester tester(&viewer.Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        TKNetDeviceStatItems records;
        records.LoadFromReply(
            reply({bytes("wlan0", 1000000, 100), bytes("lo", 10, 0), bytes("eth1", 500, 0),
                   bytes("eth0", 3000, 0), bytes("bond0", 0, 0)}));
        // Received differences: wlan0 100, lo 5000, eth1 1000, eth0 0, bond0 5000000000. Sent
        // differences: eth1 7, eth0 3, the others 0, with wlan0 having dropped from 100 to 50.
        records.LoadFromReply(
            reply({bytes("wlan0", 1000100, 50), bytes("lo", 5010, 0), bytes("eth1", 1500, 7),
                   bytes("eth0", 3000, 3), bytes("bond0", 5000000000, 0)}));
        viewer.SetData(&records);
        if (column >= 0)
            viewer.Model().sort(column, order);
        QCOMPARE(keys(viewer.Model()), expected);
        // The order holds through the next refresh.
        viewer.SetData(&records);
        QCOMPARE(keys(viewer.Model()), expected);
    }

    // The performance panel shows all interfaces together.
    void performanceChartSumsInterfaces()
    {
        NetworkChart chart;
        NetworkPerformanceChartViewer viewer(&chart);
        TKNetDeviceStatItems records;
        for (const QStringList& r :
             QList<QStringList>{{bytes("eth0", 1000, 100), bytes("eth1", 50, 5)},
                                {bytes("eth0", 5000, 300), bytes("eth1", 150, 25)},
                                {bytes("eth0", 6000, 200)}}) {
            // Each SetData adds one point to the chart, so it is called after every load and not
            // just at the end.
            records.LoadFromReply(reply(r));
            viewer.SetData(&records);
        }
        // Second reply: 4000 from eth0 plus 100 from eth1. Third reply: 1000 from eth0, while the
        // missing eth1 adds nothing. For sent, 200 + 20 gives 220, and the third point is 0.
        QCOMPARE(values(chart, kReceive), (QList<double>{0, 4100, 1000}));
        QCOMPARE(values(chart, kSend), (QList<double>{0, 220, 0})); // eth0's went back
        // Unlike the history chart below, this one has points without time labels and shows
        // neither a legend nor an X axis.
        QVERIFY(chart.FindSeries(kSend)->Label(1).isEmpty());
        QVERIFY(!chart.Look().LegendVisible);
        QVERIFY(!chart.XAxis().Visible);
        QVERIFY(chart.YAxis().Automatic);
        QCOMPARE(chart.YAxis().Increment, 1024.0);
    }

    void historyChartFollowsItsInterface()
    {
        NetworkChart chart;
        NetworkHistoryChartViewer viewer(&chart);
        viewer.SetInterface("eth0");
        QCOMPARE(chart.Title(), QStringLiteral("iface: eth0, unit: byte"));
        // Send is added before Receive, and the index checks that follow hold this order.
        QCOMPARE(chart.SeriesCount(), 2);
        QCOMPARE(chart.Series(0)->Name(), kSend);
        QCOMPARE(chart.Series(0)->Title(), QStringLiteral("Send Bytes"));
        QCOMPARE(chart.Series(1)->Name(), kReceive);
        QCOMPARE(chart.Series(1)->Title(), QStringLiteral("Receive Bytes"));
        QCOMPARE(chart.XAxis().Min, 0.0);
        QCOMPARE(chart.XAxis().Max, 300.0);
        QCOMPARE(chart.XAxis().LabelsAngle, 90);
        QVERIFY(chart.YAxis().Automatic);
        QCOMPARE(chart.YAxis().Increment, 1024.0);

        TKNetDeviceStatItems records;
        records.LoadFromReply(reply({bytes("eth0", 100, 0), bytes("eth1", 10, 0)}));
        records.LoadFromReply(reply({bytes("eth0", 300, 0), bytes("eth1", 70, 0)}));
        // Two loads but a single SetData, so the chart has one point: 300 - 100 = 200.
        viewer.SetData(&records);
        QCOMPARE(values(chart, kReceive), QList<double>{200});
        QVERIFY(!chart.FindSeries(kReceive)->Label(0).isEmpty());

        // Another interface starts a history of its own.
        viewer.SetInterface("eth1");
        QCOMPARE(chart.Title(), QStringLiteral("iface: eth1, unit: byte"));
        QCOMPARE(values(chart, kReceive), QList<double>{});
        // The same records now give eth1's difference, 70 - 10 = 60. The viewer picks its
        // interface from the whole poll on each call.
        viewer.SetData(&records);
        QCOMPARE(values(chart, kReceive), QList<double>{60});
        // A quiet interface still gets a scale: the axis reaches its first kilobyte line.
        QCOMPARE(chart.YRangeShown(), (std::pair<double, double>(0, 1024)));
    }

    void panelsBuiltOnce_data()
    {
        QTest::addColumn<QList<QStringList>>("replies");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("panels");

        // The list sorts its rows by name, while the panels keep the order of the first reply, so
        // the two expected lists differ.
        QTest::newRow("one panel per interface, in reply order")
            << QList<QStringList>{{bytes("wlan0", 1, 1), bytes("eth0", 1, 1)}}
            << QStringList{"eth0", "wlan0"} << QStringList{"wlan0", "eth0"};
        // The first reply fixes the set of panels. Later replies change the rows only, and this
        // holds even if that first reply was empty, as in the next row.
        QTest::newRow("a later interface gets a row but no panel")
            << QList<QStringList>{{bytes("eth0", 1, 1)}, {bytes("eth0", 2, 2), bytes("eth1", 1, 1)}}
            << QStringList{"eth0", "eth1"} << QStringList{"eth0"};
        QTest::newRow("no interfaces at first: never a panel")
            << QList<QStringList>{{}, {bytes("eth0", 1, 1)}, {bytes("eth0", 2, 2)}}
            << QStringList{"eth0"} << QStringList{};
    }
    void panelsBuiltOnce()
    {
        QFETCH(QList<QStringList>, replies);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, panels);

        LiveForm live;
        for (const QStringList& r : replies)
            live.send(r);
        QCOMPARE(keys(live.list()), rows);
        QCOMPARE(panelNames(*live.form), panels);
        // Each panel has one point per reply, the first included. In the row without panels the
        // loop has nothing to check.
        for (const InterfacePanel* panel : live.form->Panels())
            QCOMPARE(values(*panel->HistoryChart(), kReceive).size(), replies.size());
    }

    void panelHeights_data()
    {
        QTest::addColumn<int>("interfaces");
        QTest::addColumn<int>("share"); // of the box height each panel gets
        QTest::addColumn<bool>("scrolls");

        QTest::newRow("one fills the box") << 1 << 1 << false;
        QTest::newRow("two share it") << 2 << 2 << false;
        // Three panels at half the height need one and a half viewports, so the scroll bar gets a
        // range. Up to two panels fit exactly and leave it at 0.
        QTest::newRow("three get half each") << 3 << 2 << true;
    }
    void panelHeights()
    {
        QFETCH(int, interfaces);
        QFETCH(int, share);
        QFETCH(bool, scrolls);

        LiveForm live;
        live.monitor.show();
        // The window has to be on screen first, because the sizes checked below come from a real
        // layout.
        QVERIFY(QTest::qWaitForWindowExposed(&live.monitor));
        const char* names[] = {"eth0", "eth1", "eth2"};
        QStringList records;
        for (int i = 0; i < interfaces; ++i)
            records.append(bytes(names[i], 1, 1));
        live.send(records);
        // Delivers the layout requests the new panels have posted, so the geometry is settled
        // before check reads it.
        QCoreApplication::sendPostedEvents();

        const PanelBox* box = live.form->Box();
        // Reads box and panels afresh on each call, so it serves again after the resize. A failed
        // check returns from the lambda alone: the failure is recorded and the test function goes
        // on.
        auto check = [&] {
            // Whole pixels: a viewport 401 high shared by two gives panels of 200 at 0 and 200,
            // with one pixel left over.
            const int h = box->viewport()->height() / share;
            QVERIFY(h > 0);
            const QList<InterfacePanel*> panels = live.form->Panels();
            QCOMPARE(panels.size(), interfaces);
            for (int i = 0; i < panels.size(); ++i)
                QCOMPARE(panels[i]->geometry(), QRect(0, i * h, box->viewport()->width(), h));
            QCOMPARE(box->verticalScrollBar()->maximum() > 0, scrolls);
        };
        check();
        // A taller window gives the panels more room.
        live.monitor.resize(live.monitor.width(), live.monitor.height() + 200);
        QCoreApplication::sendPostedEvents();
        check();
    }

    // The replay window has no connection: the form shows the samples it is given, timed by them.
    void replayShowsTheSample()
    {
        TestMonitorForm monitor;
        auto* form = monitor.AddForm<NetworkInterfacesView>();
        // Binding in a window without a connection must leave the notifier unattached. The data
        // then comes through SetSample alone.
        form->BindConnection();
        QVERIFY(!form->Notifier().IsAttached());

        TKNetDeviceStatItems records;
        records.LoadFromReply(reply({bytes("eth0", 1000, 10), bytes("eth1", 5, 5)}));
        records.LoadFromReply(reply({bytes("eth0", 3000, 50), bytes("eth1", 5, 5)}));
        // A fixed past time, so a label taken from the present clock can't match by chance.
        const QDateTime at(QDate(2007, 3, 7), QTime(11, 0, 0));
        TKPmd sample(TKPmdKind::pkNetwork, at);
        // Both replies were loaded before, so this one sample already carries the differences 3000
        // - 1000 and 50 - 10.
        sample.Records = records;
        form->SetSample(&sample);

        QCOMPARE(panelNames(*form), (QStringList{"eth0", "eth1"}));
        const ChartWidget& chart = *panelOf(*form, "eth0")->HistoryChart();
        QCOMPARE(values(chart, kReceive), QList<double>{2000});
        QCOMPARE(values(chart, kSend), QList<double>{40});
        QCOMPARE(chart.FindSeries(kReceive)->Label(0), FormatSampleTime(at));
        const ListModelBase& list = form->ListViewer().Model();
        QCOMPARE(list.CellText(list.RowOfKey("eth0"), 1), QStringLiteral("2000"));
    }

    // A panel per interface must not copy the whole poll.
    void panelsShareThePollsRecords()
    {
        LiveForm live;
        live.send({bytes("eth0", 1000, 10), bytes("eth1", 1, 1)});
        live.send({bytes("eth0", 2000, 10), bytes("eth1", 2, 1)});
        // Compares addresses, not contents: a copy of the records would be equal in value but lie
        // elsewhere in memory.
        for (InterfacePanel* panel : live.form->Panels())
            QCOMPARE(&panel->HistoryViewer().Data().At(0), &live.center.Data().At(0));
    }

    void clearViewEmptiesListAndRestartsCharts()
    {
        LiveForm live;
        live.send({bytes("eth0", 1000, 10), bytes("eth1", 1, 1)});
        live.send({bytes("eth0", 5000, 20), bytes("eth1", 2, 2)});
        live.form->ClearView();

        QCOMPARE(live.list().rowCount(), 0);
        // Clearing removes rows and points but keeps the panels, which are built just once and
        // would not come back with the next reply.
        QCOMPARE(live.form->Panels().size(), 2);
        for (const InterfacePanel* panel : live.form->Panels()) {
            QCOMPARE(values(*panel->HistoryChart(), kSend), QList<double>{});
            QCOMPARE(values(*panel->HistoryChart(), kReceive), QList<double>{});
        }

        live.send({bytes("eth0", 5500, 20), bytes("eth1", 3, 3)});
        QCOMPARE(keys(live.list()), (QStringList{"eth0", "eth1"}));
        QVERIFY(panelOf(*live.form, "eth0"));
        const ChartWidget& chart = *panelOf(*live.form, "eth0")->HistoryChart();
        // ClearView leaves the counters' baseline alone, so the first point after it is 5500 -
        // 5000 = 500 and not 0.
        QCOMPARE(values(chart, kReceive), QList<double>{500});
    }
};

KORVA_TEST_CLASS(NetworkViewsTest)

#include "NetworkViewsTest.moc"
