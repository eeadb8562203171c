/*
 * Feeds sample data to the load chart, module list and device tree forms and compares what they
 * then show: chart points, list cells, memo text and page lines. Each test builds its own monitor
 * window and adds its forms there, so no test depends on what another left behind. The load tests
 * bind a data centre first and push values afterwards, while the module and device tests hand over
 * a whole snapshot in one call. A slot ending in _data supplies the rows that Qt Test runs through
 * the slot of the same name.
 */
#include "TestMain.h"
#include "UiFixture.h"
#include "ui/widgets/ListView.h"

#include "platform/utFormats.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/charts/LoadChart.h"
#include "ui/framework/RecordViewer.h"
#include "ui/monitor/system/DevicesView.h"
#include "ui/monitor/system/ModuleListModel.h"
#include "ui/monitor/system/SystemLoadView.h"
#include "ui/monitor/system/SystemView.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

using namespace korva;
using namespace korva::test;

// The class is declared in a source file, so its Q_OBJECT code comes from the .moc include at the
// end; without that include the test doesn't link.
class SystemViewsTest : public QObject {
    Q_OBJECT

private slots:
    // Points reach the chart by two routes, live through the bound data centre and replayed
    // through SetSample. Both append to the same series, so the two live points and two replayed
    // ones make four.
    void loadHistory()
    {
        TestMonitorForm monitor;
        auto* form = monitor.AddForm<SystemLoadView>();
        QCOMPARE(form->windowTitle(), QStringLiteral("System Load"));
        TKResourceDataCenter data;
        form->BindData(&data);
        // One call adds one point to each series, with the values in the order 1, 5, 15 minutes:
        // 0.2 becomes the first point of the 1 minute series and 0.9 that of the 15 minute series.
        data.LoadAvg.SetData({0.2, 0.5, 0.9});
        data.LoadAvg.SetData({1.5, 0.75, 0.25});
        const ChartWidget* chart = form->Chart();
        const ChartSeries* one = chart->FindSeries(QStringLiteral("LOADAVG_HISTORY_1MIN"));
        const ChartSeries* fifteen = chart->FindSeries(QStringLiteral("LOADAVG_HISTORY_15MIN"));
        QCOMPARE(one->Count(), 2);
        QCOMPARE(one->Y(0), 0.2);
        QCOMPARE(fifteen->Y(0), 0.9);
        QCOMPARE(one->Y(1), 1.5);
        QCOMPARE(one->Title(), QStringLiteral("1min"));
        // The 15 minute series is the third, hence colour index 2. Taking the expected colour from
        // the current options keeps the check valid if the configured colours change.
        QCOMPARE(fifteen->PointColor(0), ValueColor(CurrentChartOption(ckLoad), 2));
        QCOMPARE(chart->Title(), QStringLiteral("System Load%: 1min, 5min, 15min"));

        // Other kinds of data do not reach the chart.
        TKMemoryStat memory;
        data.Memory.SetData(memory);
        QCOMPARE(one->Count(), 2);

        // Replay: the sample's records with the sample's time.
        const QDateTime then = QDateTime::currentDateTime().addDays(-1);
        TKPmd sample(TKPmdKind::pkLoad, then);
        TKLoadAvgItems loads;
        loads.Append({3, 2, 1});
        loads.Append({4, 3, 2});
        sample.Records = loads;
        form->SetSample(&sample);
        QCOMPARE(one->Count(), 4);
        // Points 0 and 1 are the live ones, so index 3 is the second replayed record and index 2,
        // checked next, is the first.
        QCOMPARE(one->Y(3), 4.0);
        QCOMPARE(one->Label(2), FormatSampleTime(then));

        // Clearing removes the points but must keep the series objects, since the pointer found
        // earlier is read again.
        form->ClearView();
        QCOMPARE(one->Count(), 0);
    }

    // Loads count runnable tasks and have no top: the axis follows them, so a busy host's line
    // is not flat at the bottom, and an idle host's loads stay small against one task's worth.
    void loadAxisFollowsTheLoads_data()
    {
        QTest::addColumn<QList<double>>("loads"); // one minute's, oldest first
        QTest::addColumn<double>("top");          // what the axis must reach
        // The highest load is only 0.1, yet the axis must reach 1.0, one task's worth, and may not
        // pass 2.0.
        QTest::newRow("idle") << QList<double>{0.02, 0.1, 0.05} << 1.0;
        QTest::newRow("nine on two processors") << QList<double>{8.5, 9.0, 7.0} << 9.0;
        QTest::newRow("well above a hundred") << QList<double>{120.0, 250.0, 180.0} << 250.0;
        // The peak is the oldest point and still in the history, so the axis must keep room for
        // 250 although the latest load is 0.5.
        QTest::newRow("falling back") << QList<double>{250.0, 3.0, 0.5} << 250.0;
    }
    void loadAxisFollowsTheLoads()
    {
        QFETCH(QList<double>, loads);
        QFETCH(double, top);
        TestMonitorForm monitor;
        auto* form = monitor.AddForm<SystemLoadView>();
        TKResourceDataCenter data;
        form->BindData(&data);
        // The 5 and 15 minute values are a half and a quarter of the load, so the 1 minute series
        // alone decides the peak.
        for (double load : loads)
            data.LoadAvg.SetData({load, load / 2, load / 4});
        const auto [low, high] = form->Chart()->YRangeShown();
        QCOMPARE(low, 0.0);
        // With a top of 9.0 the upper end may lie from 9 to 18; a fixed axis of 0 to 100 would
        // fail the second check.
        QVERIFY2(high >= top, qPrintable(QString::number(high)));
        // Not much more: the highest point stands in the upper half.
        QVERIFY2(high <= 2 * top, qPrintable(QString::number(high)));
    }

    void modules()
    {
        TestMonitorForm monitor;
        auto* form = monitor.AddForm<SystemView>();
        // The header click further down is aimed by pixel position, so the window has to be shown
        // and laid out first.
        monitor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&monitor));
        ModuleListModel& model = form->ModuleViewer().Model();
        // Stays attached to the model for the rest of the test and reports broken model signals or
        // indexes as test failures, covering the fills, sorts and clearing below.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        TKModuleItems none;
        form->ShowSystem("Linux web 6.1.0 x86_64", "korva-agent 0.1.0 ready", none);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(
            form->SystemMemo()->toPlainText(),
            QStringLiteral("Linux web 6.1.0 x86_64\n\nRunning agent - korva-agent 0.1.0 ready"));

        TKModuleItems modules;
        modules.Append({"ext4", 1000, 2, "fs"});
        modules.Append({"bridge", 300, 0, "net"});
        modules.Append({"loop", 20000, 1, "block"});
        form->ShowSystem("Linux", "agent", modules);
        // ext4 was appended first, so bridge on top shows that the list is sorted from the start.
        QCOMPARE(model.CellText(0, 0), QStringLiteral("bridge"));
        // "Size" clicked twice: ascending, then descending (the module list keeps the
        // direction when the column changes).
        QHeaderView* header = form->ModuleList()->header();
        // Ten pixels inside column 1 keeps the click off the section's edge, where a press would
        // begin a resize.
        const QPoint size(header->sectionViewportPosition(1) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, size);
        // By ascending size the order is bridge 300, ext4 1000, loop 20000, which is also their
        // order by name; the second click reverses it and brings loop to the top.
        QCOMPARE(model.CellText(0, 0), QStringLiteral("bridge"));
        QCOMPARE(model.CellText(2, 0), QStringLiteral("loop"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, size);
        QCOMPARE(model.CellText(0, 0), QStringLiteral("loop"));

        form->ClearView();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(form->SystemMemo()->toPlainText().isEmpty());
    }

    // Without a connection the forms stay empty.
    void unboundFormsStayEmpty()
    {
        TestMonitorForm monitor;
        auto* system = monitor.AddForm<SystemView>();
        auto* devices = monitor.AddForm<DevicesView>();
        // Announces a connection change while none exists; both forms must take it without filling
        // anything.
        monitor.ConnectionChanged();
        QVERIFY(system->SystemMemo()->toPlainText().isEmpty());
        QCOMPARE(devices->Tree()->topLevelItemCount(), 0);
    }

    void devicePages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("lines");
        // The page number is the index of a top-level tree item. No floppy data is set, yet both
        // type lines must appear, with nothing after the colon.
        QTest::newRow("floppy without information")
            << 1
            << QStringList{"Floppy Information", "# floppies: 0",
                           "Floppy 0 type: ", "Floppy 1 type: "};
        // Empty strings stand for blank lines, one after the heading and one after the device.
        QTest::newRow("input") << 2
                               << QStringList{"Input Device Information",
                                              "",
                                              "Bus=0011",
                                              "Name=\"AT keyboard\"",
                                              "Phys=isa0060/serio0/input0",
                                              "Handlers=kbd event0",
                                              "EV=120013",
                                              "Key=402000000",
                                              "MSC=10",
                                              "LED=7",
                                              ""};
        QTest::newRow("no I/O ports") << 3 << QStringList{"Ioport Device Information", ""};
        QTest::newRow("pci") << 4
                             << QStringList{"PCI Device Information", "",
                                            "Bus 0, devices 31, function 3:", "SMBus controller",
                                            ""};
    }
    // The same devices are loaded for each row; only the page picked at the end differs. The Cpu
    // page, index 0, has no row because it is checked on every run.
    void devicePages()
    {
        QFETCH(int, page);
        QFETCH(QStringList, lines);
        TestMonitorForm monitor;
        auto* form = monitor.AddForm<DevicesView>();
        TKDeviceInfoDataCenter devices;
        TKInputDeviceInfoItems input;
        TKInputDeviceInfoItem& keyboard = input.Add();
        // Bus is text, which keeps the leading zeros of 0011 in the output.
        keyboard.Bus = "0011";
        keyboard.Name = "\"AT keyboard\"";
        keyboard.Phys = "isa0060/serio0/input0";
        keyboard.Handlers = "kbd event0";
        keyboard.EV = 120013;
        keyboard.Key = "402000000";
        keyboard.MSC = 10;
        keyboard.LED = 7;
        devices.SetInputDevices(input);
        TKPciDeviceInfoItems pci;
        pci.Append({0, 31, 3, "SMBus controller"});
        devices.SetPciDevices(pci);
        TKCpuInfoItems cpus;
        // Only the model name is set, so the page also shows how untouched fields print, such as
        // the empty bogomips.
        cpus.Add().ModelName = "Example CPU";
        devices.SetCpuInfo(cpus);
        form->ShowDevices(devices);

        QCOMPARE(form->Tree()->topLevelItemCount(), 5);
        // Cpu must be the current item, with its lines filled in, before anything is clicked.
        QCOMPARE(form->Tree()->currentItem()->text(0), QStringLiteral("Cpu"));
        const QStringList cpu = form->Lines();
        // Two heading lines, 18 fields and one closing line make 21, so the fields occupy indexes
        // 2 to 19, from processor to bogomips.
        QCOMPARE(cpu.size(), 2 + 18 + 1);
        QCOMPARE(cpu[2], QStringLiteral("processor: 0"));
        QCOMPARE(cpu[6], QStringLiteral("model name: Example CPU"));
        QCOMPARE(cpu[19], QStringLiteral("bogomips: "));

        QTreeWidgetItem* item = form->Tree()->topLevelItem(page);
        form->Tree()->setCurrentItem(item);
        // Changing the current item in code doesn't emit itemClicked, so the signal is sent by
        // hand to imitate a user's click.
        emit form->Tree()->itemClicked(item, 0);
        QCOMPARE(form->Lines(), lines);
    }
};

KORVA_TEST_CLASS(SystemViewsTest)
#include "SystemViewsTest.moc"
