/*
 * Checks the chart widgets on three levels: the data they hold, the look that options give them,
 * and the pictures they paint. The helpers at the top build charts filled with fixed samples, so
 * the value checks and the picture checks work on repeatable data. The usual order is to add the
 * series, apply the options, set series colours and titles, add points and then scroll or draw;
 * options come after the series because applying them also sets series properties. Table-driven
 * tests get their rows from a slot with the same name plus _data, and the picture tests share the
 * case table at the end of the class. Paint tests run the event loop and compare two counters, one
 * for paints and one for rebuilds of the cached static parts.
 */
#include "TestMain.h"

#include "config/KOptions.h"
#include "platform/utFormats.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/charts/CpuChart.h"
#include "ui/charts/DiskChart.h"
#include "ui/charts/LoadChart.h"
#include "ui/charts/MemoryChart.h"
#include "ui/charts/NetworkChart.h"

#include <QFontInfo>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>

using namespace korva;

namespace {

// A history chart as a viewer sets it up: window 0..300, one labelled line series.
void addSamples(ChartWidget& chart, const QString& name, int count, bool scroll)
{
    // A fixed start time gives the same labels on each run. Samples are 10 seconds apart, matching
    // the 10 units by which a line series advances in x, so sample i stands at x = 10 * i when the
    // series starts empty.
    const QDateTime start(QDate(2007, 3, 7), QTime(14, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The remainder keeps values in 0..99 however many samples are asked for: sample 250 has
        // the value 50.
        chart.AddLabeledPoint(name, FormatSampleTime(start.addSecs(10 * i)), 0x0000FF, i % 100);
        if (scroll)
            chart.AutoScroll();
    }
}

// The charts of every viewer kind with their option record and series, filled with samples.
struct ChartCase {
    const char* name;
    std::function<std::unique_ptr<ChartWidget>()> make;
    // Selects the default option record, whose number of value colours also decides how many
    // series the chart gets.
    int optionIndex;
    // The series kind, skLine or skBar in the table; filledChart feeds anything that is not skLine
    // as bars.
    int kind;
};

// Builds a complete chart whose content depends only on the case and the 3D flag, with no clock or
// random input, so that two runs can be compared pixel by pixel.
std::unique_ptr<ChartWidget> filledChart(const ChartCase& c, bool chart3D)
{
    std::unique_ptr<ChartWidget> chart = c.make();
    TChartOption option = TKOptionChart::DefaultChart(c.optionIndex);
    option.Chart3D = chart3D;
    // There must be at least as many names as the option record has value colours, because the
    // loops below index this list by colour number.
    const QStringList names = {"first", "second", "third", "fourth"};
    for (int i = 0; i < option.ValueColors.Count(); ++i)
        chart->AddSeries(names[i], c.kind);
    // Must follow AddSeries: the options set pens and marks on the series that exist, and the kind
    // of the first one influences whether the chart is 3D.
    ApplyChartOptions(*chart, option);
    chart->SetTitle(QString::fromLatin1(c.name));
    for (int i = 0; i < option.ValueColors.Count(); ++i) {
        // Colours come after the options and before the points. Setting a series colour also
        // recolours points already there, and the points below are added with the same colour.
        chart->SetSeriesColor(names[i], option.ValueColors.Get(i));
        chart->SetSeriesTitle(names[i], names[i] + " value");
    }
    // A manual range keeps the vertical scale fixed. The sine values below lie in 10..90, so the
    // curves stay inside it.
    chart->SetYRange(0, 100);
    chart->SetXLabelsAngle(90);
    chart->SetYIncrement(1);
    const QDateTime start(QDate(2007, 3, 7), QTime(14, 0, 0));
    // Forty-five samples reach x = 440, past the initial window of 300, so a line chart is drawn
    // in a scrolled state: by the scrolling rule the window ends at 150..450. Bar charts get a bar
    // per series for p = 0, 1 and 2 and none after that.
    for (int p = 0; p < 45; ++p)
        for (int i = 0; i < option.ValueColors.Count(); ++i) {
            // Adding i shifts the phase of each series, so the curves do not cover one another. At
            // p = 0 the first series has 50 and the second about 83.7.
            const double y = 50 + 40 * std::sin(p / 6.0 + i);
            if (c.kind == skLine)
                chart->AddLabeledPoint(names[i], FormatSampleTime(start.addSecs(10 * p)),
                                       option.ValueColors.Get(i), y);
            else if (p < 3)
                chart->AddBar(names[i], QStringLiteral("/dev/sda%1").arg(p + 1),
                              option.ValueColors.Get(i), y);
            chart->AutoScroll();
        }
    return chart;
}

// A pie of four slices: the first and third cross the left and right ends of the pie, where a
// 3D pie's side begins and ends.
std::unique_ptr<ChartWidget> filledPie(bool chart3D)
{
    auto chart = std::make_unique<MemoryChart>();
    chart->AddSeries("use", skPie);
    const TChartOption option = TKOptionChart::DefaultChart(ckMemory);
    ApplyChartOptions(*chart, option);
    // Works on a copy of the look and sets it back after the options were applied. Done earlier, a
    // 2D request would be overwritten and both pictures of the pie would be 3D.
    ChartLook look = chart->Look();
    look.Chart3D = chart3D;
    chart->SetLook(look);
    chart->SetTitle("Memory usage");
    chart->SetSeriesMarks("use", true, true, true, false);
    // The values add up to 100, so each is also its slice's percentage, as the labels say. The
    // option record has to supply four value colours.
    const double values[] = {45, 25, 20, 10};
    const char* const labels[] = {"Used 45%", "Cached 25%", "Buffers 20%", "Free 10%"};
    for (int i = 0; i < 4; ++i)
        chart->AddPieSlice("use", labels[i], option.ValueColors.Get(i), values[i]);
    return chart;
}

// The pixels of a and b that differ clearly, and the mean difference of every channel.
struct PictureDifference {
    // Counts pixels, not channels: a pixel with several channels far apart still adds one.
    qsizetype clear = 0;
    // On the 0..255 scale of a channel, averaged over red, green, blue and alpha.
    double mean = 0;
};

// Walks both images by the width and height of a, so b must be at least as large and a must not be
// empty, since the mean divides by its pixel count. The caller compares the sizes first.
PictureDifference difference(const QImage& a, const QImage& b)
{
    PictureDifference d;
    // Both images need the same 32-bit layout before their rows can be read as QRgb values; a
    // picture loaded from a file may have another format.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int channels[] = {
                std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))};
            // The largest channel difference decides, so a strong change in one colour is not
            // averaged away. Differences of (65, 0, 0, 0) count as clear and add 65 to the sum;
            // (64, 64, 64, 64) does not count but adds 256.
            const int most = *std::max_element(std::begin(channels), std::end(channels));
            if (most > 64)
                ++d.clear;
            sum += channels[0] + channels[1] + channels[2] + channels[3];
        }
    }
    d.mean = sum / (4.0 * x.width() * x.height());
    return d;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// one without that ending. Each test builds its own charts, so their order does not matter.
class ChartTest : public QObject {
    Q_OBJECT

private slots:
    void autoScrollKeepsNewestPointInView()
    {
        LoadChart chart;
        chart.AddSeries("load", skLine);
        const QDateTime start(QDate(2007, 3, 7), QTime(14, 0, 0));
        for (int i = 0; i < 100; ++i) {
            const double x = 10.0 * i;
            chart.AddLabeledPoint("load", FormatSampleTime(start.addSecs(10 * i)), 0xFF, 1);
            chart.AutoScroll();
            // Still until the point at 300 arrives, then 30 further on every third point.
            const double min = x < 300 ? 0 : 30 * (std::floor((x - 300) / 30) + 1);
            QCOMPARE(chart.XAxis().Min, min);
            QCOMPARE(chart.XAxis().Max, min + 300);
        }
        // Right after a move the newest point sits at 90 % of the window.
        const ChartAxis& x = chart.XAxis();
        // The last sample is such a moment: x = 990 gives the window 720..1020, and (990 - 720) /
        // 300 is 0.9.
        QCOMPARE((chart.FindSeries("load")->X(99) - x.Min) / (x.Max - x.Min), 0.9);
    }

    void scrollPercentMovesByPartOfTheWindow()
    {
        ChartWidget chart;
        chart.SetXRange(100, 300);
        // The window is 200 wide, so 25 percent is 50, and both ends move by it. The width stays
        // the same.
        chart.ScrollPercent(25);
        QCOMPARE(chart.XAxis().Min, 150.0);
        QCOMPARE(chart.XAxis().Max, 350.0);
    }

    void frozenChartNeverMoves()
    {
        ChartWidget chart;
        chart.Frozen = true;
        chart.AddSeries("a", skLine);
        addSamples(chart, "a", 500, true);
        QCOMPARE(chart.XAxis().Min, 0.0);
        QCOMPARE(chart.XAxis().Max, 300.0);
        // Freezing stops the scrolling, not the data: all 500 samples are accepted and the oldest
        // 140 are dropped at the limit of 360.
        QCOMPARE(chart.FindSeries("a")->Count(), 360);
    }

    void autoScrollFollowsTheFurthestSeries()
    {
        ChartWidget chart;
        chart.AddSeries("short", skLine);
        chart.AddSeries("long", skLine);
        chart.AddSeries("pie", skPie);
        // The short series ends at x = 40 and the long one at 300, where the first move is due.
        // Following the short series would leave the window at 0.
        addSamples(chart, "short", 5, false);
        addSamples(chart, "long", 31, false);
        // The huge slice shows that a pie's value plays no part in choosing the scroll position.
        chart.AddPieSlice("pie", "big", 0xFF, 1e6);
        chart.AutoScroll();
        QCOMPARE(chart.XAxis().Min, 30.0);
    }

    void trimming_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("line") << int(skLine);
        QTest::newRow("bar") << int(skBar);
    }
    void trimming()
    {
        QFETCH(int, kind);
        ChartWidget chart;
        chart.AddSeries("s", kind);
        for (int i = 0; i < 360; ++i) {
            if (kind == skLine)
                chart.AddLabeledPoint("s", QString::number(i), 0x10 + i, i);
            else
                chart.AddBar("s", QString::number(i), 0x10 + i, i);
        }
        // The pointer is fetched once and used across later appends, so trimming has to work
        // inside the same series object.
        const ChartSeries* s = chart.FindSeries("s");
        QCOMPARE(s->Count(), 360);
        QCOMPARE(s->Y(0), 0.0);
        // The 361st point removes the first; the 362nd the second.
        for (int i = 360; i < 362; ++i) {
            if (kind == skLine)
                chart.AddLabeledPoint("s", QString::number(i), 0x10 + i, i);
            else
                chart.AddBar("s", QString::number(i), 0x10 + i, i);
            QCOMPARE(s->Count(), 360);
        }
        // Of the 362 points added, numbers 0 and 1 are gone. Value, label and colour must have
        // moved together: index 0 now holds value 2, label 2 and colour 0x10 + 2 = 0x12.
        QCOMPARE(s->Y(0), 2.0);
        QCOMPARE(s->Label(0), QStringLiteral("2"));
        QCOMPARE(s->PointColor(0), 0x12u);
        QCOMPARE(s->Y(359), 361.0);
        QCOMPARE(s->Label(359), QStringLiteral("361"));
        // Lines advance by 10 in x and bars by 1. Trimming does not renumber: the first remaining
        // x is 20 or 2, and the last is 3610 or 361.
        const double step = kind == skLine ? 10 : 1;
        QCOMPARE(s->X(0), 2 * step);
        QCOMPARE(s->X(359), 361 * step);
        for (int i = 1; i < 360; ++i)
            QCOMPARE(s->X(i) - s->X(i - 1), step);
    }

    void piesAreNotTrimmed()
    {
        ChartWidget chart;
        chart.AddSeries("pie", skPie);
        // Goes past the 360 points at which lines and bars start dropping their oldest. Losing a
        // slice would change the whole that a pie divides.
        for (int i = 0; i < 400; ++i)
            chart.AddPieSlice("pie", QString::number(i), 0xFF, i);
        const ChartSeries* s = chart.FindSeries("pie");
        QCOMPARE(s->Count(), 400);
        QCOMPARE(s->Label(0), QStringLiteral("0"));
        QCOMPARE(s->Y(399), 399.0);
        chart.ClearSeries("pie");
        QCOMPARE(s->Count(), 0);
        chart.AddPieSlice("pie", "again", 0xFF, 5);
        QCOMPARE(s->Label(0), QStringLiteral("again"));
    }

    void resetKeepsTheWindowWidth()
    {
        ChartWidget chart;
        chart.AddSeries("a", skLine);
        chart.AddSeries("b", skBar);
        // The last of the 200 samples lies at x = 1990, so the window has moved to 1710..2010
        // before the reset.
        addSamples(chart, "a", 200, true);
        chart.AddBar("b", "x", 0xFF, 3);
        QVERIFY(chart.XAxis().Min > 0);
        chart.ResetChart();
        QCOMPARE(chart.XAxis().Min, 0.0);
        QCOMPARE(chart.XAxis().Max, 300.0);
        QCOMPARE(chart.FindSeries("a")->Count(), 0);
        QCOMPARE(chart.FindSeries("b")->Count(), 0);
        // The next point starts the axis again at 0.
        chart.AddPoint("a", 0xFF, 7);
        QCOMPARE(chart.FindSeries("a")->X(0), 0.0);
    }

    void seriesRegistry()
    {
        ChartWidget chart;
        // An unknown kind is refused with a null pointer and leaves no half-registered series
        // behind, as the count of 0 confirms.
        QCOMPARE(chart.AddSeries("cpu", 3), nullptr);
        QCOMPARE(chart.AddSeries("cpu", -1), nullptr);
        QCOMPARE(chart.SeriesCount(), 0);
        ChartSeries* line = chart.AddSeries("cpu", skLine);
        ChartSeries* bar = chart.AddSeries("disk", skBar);
        ChartSeries* pie = chart.AddSeries("use", skPie);
        QCOMPARE(chart.SeriesCount(), 3);
        // Lookups return the very pointers that AddSeries gave, even after further series were
        // added. Names are case-sensitive, so "CPU" does not find "cpu".
        QCOMPARE(chart.FindSeries("cpu"), line);
        QCOMPARE(chart.FindSeries("disk"), bar);
        QCOMPARE(chart.FindSeries("use"), pie);
        QCOMPARE(chart.FindSeries("CPU"), nullptr);
        QCOMPARE(line->Kind(), skLine);
        QCOMPARE(bar->Kind(), skBar);
        QCOMPARE(pie->Kind(), skPie);
        QVERIFY(!line->OutlineVisible() && !bar->OutlineVisible() && !pie->OutlineVisible());

        // Names that are not registered change nothing.
        chart.AddPoint("cpu", 0x11, 1);
        chart.AddLabeledPoint("nope", "l", 0x22, 2);
        chart.AddPoint("nope", 0x22, 2);
        chart.AddBar("nope", "l", 0x22, 2);
        chart.AddPieSlice("nope", "l", 0x22, 2);
        chart.ClearSeries("nope");
        chart.SetSeriesColor("nope", 0x22);
        QCOMPARE(line->Count(), 1);
        QCOMPARE(line->PointColor(0), 0x11u);
        QCOMPARE(bar->Count(), 0);
        QCOMPARE(pie->Count(), 0);
    }

    void seriesColorRecoloursEveryPoint()
    {
        ChartWidget chart;
        chart.AddSeries("a", skLine);
        chart.AddSeries("b", skLine);
        chart.AddPoint("a", 0x01, 1);
        chart.AddPoint("a", 0x02, 2);
        chart.AddPoint("b", 0x03, 3);
        // The top byte is dropped: 0xFF123456 is stored as 0x123456. Points that had their own
        // colours lose them, while the other series keeps its own.
        chart.SetSeriesColor("a", 0xFF123456);
        const ChartSeries* a = chart.FindSeries("a");
        QCOMPARE(a->Color(), 0x123456u);
        QCOMPARE(a->PenColor(), 0x123456u);
        QCOMPARE(a->PointColor(0), 0x123456u);
        QCOMPARE(a->PointColor(1), 0x123456u);
        QCOMPARE(chart.FindSeries("b")->PointColor(0), 0x03u);
        // Chart colours hold red in the lowest byte, the reverse of the usual web order: 0x336699
        // has red 0x99, green 0x66 and blue 0x33.
        QCOMPARE(ColorFromRGB(0x00336699), QColor(0x99, 0x66, 0x33));
    }

    void applyChartOptions_data()
    {
        QTest::addColumn<int>("firstKind");
        QTest::addColumn<bool>("chart3D");
        QTest::addColumn<bool>("shadowVisible");
        QTest::addColumn<bool>("expected3D");
        QTest::addColumn<int>("expectedShadow");
        // The expected shadow is the ShadowSize of 5 set in the test, or 0 when the shadow is
        // hidden; the look has no separate visibility flag checked here.
        QTest::newRow("line 3D") << int(skLine) << true << true << true << 5;
        QTest::newRow("line 2D") << int(skLine) << false << true << false << 5;
        QTest::newRow("bar 2D, no shadow") << int(skBar) << false << false << false << 0;
        QTest::newRow("pie is 3D anyway") << int(skPie) << false << true << true << 5;
        QTest::newRow("pie, no shadow") << int(skPie) << false << false << true << 0;
    }
    void applyChartOptions()
    {
        QFETCH(int, firstKind);
        QFETCH(bool, chart3D);
        QFETCH(bool, shadowVisible);
        QFETCH(bool, expected3D);
        QFETCH(int, expectedShadow);

        // The fields get values that differ from one another, so an option copied into the wrong
        // part of the look shows up as a mismatch.
        TChartOption option = TKOptionChart::DefaultChart(ckCpu);
        option.Chart3D = chart3D;
        option.ShadowVisible = shadowVisible;
        option.ShadowSize = 5;
        option.LegendVisible = false;
        option.TextColor = 0x010203;
        option.GridColor = 0x040506;
        option.BackgroundColor = 0x070809;
        option.BorderColor = 0x0A0B0C;
        option.BorderWidth = 4;
        option.BorderVisible = false;
        option.LeftWallColor = 0x111111;
        option.BottomWallColor = 0x222222;
        option.ShadowColor = 0x333333;

        ChartWidget chart;
        // The kind of this first series varies by row. The second is a line throughout, so the pie
        // rows also cover a line drawn in a 3D chart, whose pen must be hidden.
        chart.AddSeries("first", firstKind);
        chart.AddSeries("line", skLine);
        ApplyChartOptions(chart, option);

        const ChartLook& look = chart.Look();
        QCOMPARE(look.Chart3D, expected3D);
        QCOMPARE(look.ShadowWidth, expectedShadow);
        QCOMPARE(look.ShadowHeight, expectedShadow);
        QCOMPARE(look.ShadowColor, 0x333333u);
        QCOMPARE(look.LegendVisible, false);
        QCOMPARE(look.BorderVisible, false);
        QCOMPARE(look.BorderWidth, 4);
        QCOMPARE(look.BorderColor, 0x0A0B0Cu);
        // The background colour serves twice, for the panel and the back wall, and again below as
        // the start of the gradient; the border colour is its end.
        QCOMPARE(look.ChartColor, 0x070809u);
        QCOMPARE(look.BackWallColor, 0x070809u);
        QCOMPARE(look.BackWallPenColor, 0x040506u);
        QCOMPARE(look.LeftWallColor, 0x111111u);
        QCOMPARE(look.BottomWallColor, 0x222222u);
        QCOMPARE(look.TitleColor, 0x010203u);
        QVERIFY(look.LegendTextSeriesColor);
        QVERIFY(look.GradientVisible);
        QCOMPARE(look.GradientStart, 0x070809u);
        QCOMPARE(look.GradientEnd, 0x0A0B0Cu);
        for (const ChartAxis& axis : {chart.XAxis(), chart.YAxis()}) {
            QCOMPARE(axis.GridColor, 0x040506u);
            QCOMPARE(axis.LabelColor, 0x010203u);
        }
        // Pies never show a pen; other series show theirs only in 2D.
        for (int i = 0; i < chart.SeriesCount(); ++i) {
            const ChartSeries* s = chart.Series(i);
            QCOMPARE(s->PenVisible(), s->Kind() != skPie && !expected3D);
            QCOMPARE(s->MarksFontColor(), 0x010203u);
            QCOMPARE(s->MarksArrowColor(), 0x010203u);
        }
    }

    void legendListsSeriesOrSlicesInTheirColours()
    {
        ChartWidget lines;
        lines.AddSeries("user", skLine);
        lines.AddSeries("sys", skLine);
        lines.SetSeriesTitle("user", "User");
        QCOMPARE(lines.LegendEntries().size(), size_t(2));
        // Before the options apply, legend texts take the axis text colour.
        QCOMPARE(lines.LegendEntries()[0].TextColor, lines.XAxis().LabelColor);
        TChartOption option = TKOptionChart::DefaultChart(ckCpu);
        ApplyChartOptions(lines, option);
        lines.SetSeriesColor("user", 0x0000FF);
        lines.SetSeriesColor("sys", 0x00FF00);
        // The entries are a copy, so they have to be fetched again after a change to colours,
        // titles or slices.
        std::vector<LegendEntry> entries = lines.LegendEntries();
        QCOMPARE(entries.size(), size_t(2));
        QCOMPARE(entries[0].Text, QStringLiteral("User"));
        QCOMPARE(entries[0].Color, 0x0000FFu);
        QCOMPARE(entries[0].TextColor, 0x0000FFu);
        // A series without a title is listed under its name.
        QCOMPARE(entries[1].Text, QStringLiteral("sys"));
        QCOMPARE(entries[1].TextColor, 0x00FF00u);

        ChartWidget pie;
        pie.AddSeries("use", skPie);
        ApplyChartOptions(pie, option);
        pie.AddPieSlice("use", "Used", 0x112233, 70);
        pie.AddPieSlice("use", "Free", 0x445566, 30);
        // With a pie the legend lists its slices, so one series gives two entries here, with the
        // slice colours.
        entries = pie.LegendEntries();
        QCOMPARE(entries.size(), size_t(2));
        QCOMPARE(entries[1].Text, QStringLiteral("Free"));
        QCOMPARE(entries[1].Color, 0x445566u);
        QCOMPARE(entries[1].TextColor, 0x445566u);
    }

    void yRange_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("atLeast");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        // An automatic range widens to round numbers: 73 gives a top of 80, and -7 and 12 give
        // -10..15. Without values it is 0..100, and with zeros alone 0..1, so the axis has a
        // height in both cases.
        QTest::newRow("empty") << QList<double>{} << 0.0 << 0.0 << 100.0;
        QTest::newRow("from zero") << QList<double>{3, 73, 12} << 0.0 << 0.0 << 80.0;
        QTest::newRow("all zero") << QList<double>{0, 0} << 0.0 << 0.0 << 1.0;
        QTest::newRow("negative") << QList<double>{-7, 12} << 0.0 << -10.0 << 15.0;
        QTest::newRow("small rates") << QList<double>{0.02, 0.37} << 0.0 << 0.0 << 0.4;
        // The floor is the least top of the range. It lifts 0.4 to 1 for small values, has no
        // effect once the data reach 80, and replaces the default 100 when there are no values.
        QTest::newRow("small values, a floor") << QList<double>{0.02, 0.37} << 1.0 << 0.0 << 1.0;
        QTest::newRow("values above the floor") << QList<double>{3, 73, 12} << 1.0 << 0.0 << 80.0;
        QTest::newRow("empty with a floor") << QList<double>{} << 2.0 << 0.0 << 2.0;
    }
    void yRange()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, atLeast);
        QFETCH(double, min);
        QFETCH(double, max);
        ChartWidget chart;
        if (atLeast > 0)
            chart.SetYAutomatic(atLeast);
        chart.AddSeries("a", skLine);
        chart.AddSeries("pie", skPie);
        // A pie value must not stretch the axis; if it counted, the top would be at least 1e9 in
        // all rows.
        chart.AddPieSlice("pie", "ignored", 0xFF, 1e9);
        for (double v : values)
            chart.AddPoint("a", 0xFF, v);
        QVERIFY(chart.YAxis().Automatic);
        QCOMPARE(chart.YRangeShown().first, min);
        QCOMPARE(chart.YRangeShown().second, max);
        // A manual range holds whatever arrives.
        chart.SetYRange(0, 100);
        chart.AddPoint("a", 0xFF, 250);
        QCOMPARE(chart.YRangeShown(), std::make_pair(0.0, 100.0));
    }

    void constructionDefaults()
    {
        ChartWidget chart;
        QCOMPARE(ChartWidget::XStep, 10);
        QCOMPARE(ChartWidget::MaxPoints, 360);
        QVERIFY(!chart.Frozen);
        const ChartLook& look = chart.Look();
        QVERIFY(!look.Chart3D);
        QCOMPARE(look.BackWallColor, 0xFFFFFFu);
        QVERIFY(look.BorderVisible);
        QCOMPARE(look.BorderWidth, 3);
        QCOMPARE(look.BorderColor, 16244694u);
        QCOMPARE(look.BorderRound, 3);
        QCOMPARE(look.ShadowColor, 0x808080u);
        QCOMPARE(look.ShadowWidth, 3);
        QCOMPARE(look.ShadowHeight, 3);
        QVERIFY(look.LegendVisible);

        QWidget parent;
        parent.resize(400, 250);
        CpuChart child(&parent);
        QCOMPARE(child.geometry(), parent.rect());
        parent.show();
        // The parent must be on screen first: Qt holds back the resize event of a hidden widget
        // until it is shown, and the child has to follow the parent's new size at once.
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        parent.resize(500, 320);
        QCOMPARE(child.geometry(), parent.rect());
    }

    void everyChartClassPaints_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("chart3D");
        for (int i = 0; i < int(kCases); ++i)
            for (bool chart3D : {true, false})
                QTest::addRow("%s %s", cases()[i].name, chart3D ? "3D" : "2D") << i << chart3D;
    }
    void everyChartClassPaints()
    {
        QFETCH(int, index);
        QFETCH(bool, chart3D);
        const ChartCase& c = cases()[index];
        std::unique_ptr<ChartWidget> chart = filledChart(c, chart3D);
        // The smallest sizes leave no room for title, axes and legend, so the layout has to cope
        // with areas that shrink to nothing and still return an image of the requested size.
        for (const QSize size : {QSize(640, 360), QSize(320, 200), QSize(40, 30), QSize(1, 1)}) {
            const QImage image = chart->ToImage(size);
            QCOMPARE(image.size(), size);
            if (qEnvironmentVariableIsSet("KORVA_CHART_PNG"))
                image.save(QStringLiteral("/tmp/korva-chart-%1-%2-%3.png")
                               .arg(index)
                               .arg(size.width())
                               .arg(chart3D ? "3d" : "2d"));
        }
        const QImage image = chart->ToImage(QSize(640, 360));
        // Something was drawn: the panel colour differs from a corner outside the shadow.
        QVERIFY(image.pixelColor(320, 180) != image.pixelColor(639, 0));
    }

    // Every chart kind, 2D and 3D, draws the pictures it drew before its drawing was made
    // cheaper: the references in tests/ui/data were drawn by the earlier routines. Edges may be
    // smoothed a little differently (a few pixels differ clearly, the mean difference stays
    // tiny), nothing more. KORVA_CHART_REFERENCES=folder writes the
    // pictures there instead.
    void picturesMatchReferences_data()
    {
        QTest::addColumn<int>("index"); // into cases(), or -1 for the pie
        QTest::addColumn<bool>("chart3D");
        for (bool chart3D : {false, true}) {
            for (int i = 0; i < int(kCases); ++i)
                QTest::addRow("%s %s", cases()[i].name, chart3D ? "3D" : "2D") << i << chart3D;
            QTest::addRow("Pie %s", chart3D ? "3D" : "2D") << -1 << chart3D;
        }
    }
    void picturesMatchReferences()
    {
        QFETCH(int, index);
        QFETCH(bool, chart3D);
        std::unique_ptr<ChartWidget> chart =
            index < 0 ? filledPie(chart3D) : filledChart(cases()[index], chart3D);
        // Drawn straight into an image, so the size does not depend on a window or on the screen.
        QImage image = chart->ToImage(QSize(480, 300));
        const QString family = QFontInfo(chart->font()).family();
        // The index is part of the file name, for example chart-0-2d.png or chart-pie-3d.png,
        // which ties the reference files to the order of the case table.
        const QString name = QStringLiteral("chart-%1-%2.png")
                                 .arg(index < 0 ? QStringLiteral("pie") : QString::number(index))
                                 .arg(chart3D ? "3d" : "2d");
        if (const QString folder = qEnvironmentVariable("KORVA_CHART_REFERENCES");
            !folder.isEmpty()) {
            // The font family travels inside the PNG as a text entry, so that a later comparison
            // can tell whether its text was drawn with the same font.
            image.setText(QStringLiteral("Font"), family);
            QVERIFY(image.save(folder + u'/' + name));
            // Writing mode ends here, before the comparison, so an old or absent reference does
            // not stop new ones from being written. The folder must already exist, or saving fails
            // the test.
            return;
        }
        const QImage reference(QStringLiteral(KORVA_SOURCE_DIR "/tests/ui/data/") + name);
        QVERIFY(!reference.isNull());
        // Another font changes the shape and width of all text and with it the layout, so the row
        // is skipped and not failed. A reference without the text entry is skipped too.
        if (reference.text(QStringLiteral("Font")) != family)
            QSKIP(qPrintable(QStringLiteral("the references were drawn in %1, this machine has %2")
                                 .arg(reference.text(QStringLiteral("Font")), family)));
        // Has to come before difference, which reads both images using the size of the first.
        QCOMPARE(image.size(), reference.size());
        const PictureDifference d = difference(image, reference);
        if (qEnvironmentVariableIsSet("KORVA_CHART_PNG"))
            image.save(QStringLiteral("/tmp/korva-") + name);
        // Two limits catch two kinds of change: at 480 x 300 up to 72 pixels may differ clearly,
        // which bounds local changes, while the mean catches a slight shift of colour over the
        // whole picture.
        QVERIFY2(d.clear <= image.width() * image.height() / 2000 && d.mean < 0.1,
                 qPrintable(QStringLiteral("%1 pixels differ clearly, mean difference %2")
                                .arg(d.clear)
                                .arg(d.mean)));
    }

    void pieChartPaints()
    {
        MemoryChart chart;
        chart.AddSeries("use", skPie);
        TChartOption option = TKOptionChart::DefaultChart(ckDisk);
        option.Chart3D = false;
        ApplyChartOptions(chart, option);
        chart.SetTitle("Disk usage");
        chart.SetSeriesMarks("use", true, true, true, false);
        chart.AddPieSlice("use", "Used", option.ValueColors.Get(2), 70);
        chart.AddPieSlice("use", "Free", option.ValueColors.Get(3), 30);
        // A slice of value 0 spans no angle, and drawing has to get through it along with its mark
        // and legend entry.
        chart.AddPieSlice("use", "Nothing", 0xFF, 0);
        const QImage image = chart.ToImage(QSize(420, 300));
        QCOMPARE(image.size(), QSize(420, 300));
        if (qEnvironmentVariableIsSet("KORVA_CHART_PNG"))
            image.save(QStringLiteral("/tmp/korva-chart-pie.png"));
    }

    // Appends to a hidden chart cost a ring write: no painting, no rebuilding of the static parts.
    // A shown chart repaints on appends but redraws its static parts only on an options change.
    void paintsOnlyWhenShownAndCachesStaticParts()
    {
        NetworkChart chart;
        chart.resize(500, 300);
        chart.AddSeries("send", skLine);
        chart.SetYRange(0, 100);
        addSamples(chart, "send", 50, true);
        // Handles any paint request already queued, so the zero counts below mean that none led to
        // painting, not that none had been delivered yet.
        QCoreApplication::processEvents();
        QCOMPARE(chart.PaintCount(), 0);
        QCOMPARE(chart.StaticBuildCount(), 0);

        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QTRY_VERIFY(chart.PaintCount() > 0);
        QCOMPARE(chart.StaticBuildCount(), 1);

        const int painted = chart.PaintCount();
        // With a window that started at 0..300, these five samples move it from 210 to 270, so
        // scrolling must not count as a change to the static parts either.
        addSamples(chart, "send", 5, true);
        QTRY_VERIFY(chart.PaintCount() > painted);
        QCOMPARE(chart.StaticBuildCount(), 1);

        ApplyChartOptions(chart, TKOptionChart::DefaultChart(ckNetwork));
        // The rebuild happens in a later paint, so the count is polled until it arrives.
        QTRY_COMPARE(chart.StaticBuildCount(), 2);

        chart.hide();
        const int hiddenAt = chart.PaintCount();
        addSamples(chart, "send", 20, true);
        ApplyChartOptions(chart, TKOptionChart::DefaultChart(ckLoad));
        QCoreApplication::processEvents();
        QCOMPARE(chart.PaintCount(), hiddenAt);
        // New options on a hidden chart only mark the static parts as outdated at most; the count
        // stays at 2 because nothing is painted.
        QCOMPARE(chart.StaticBuildCount(), 2);
    }

    // A pie's refresh replaces its slices and so its legend; its cached panel stays.
    void pieKeepsItsStaticPartsAcrossRefreshes()
    {
        CpuChart chart;
        chart.resize(400, 300);
        chart.AddSeries("use", skPie);
        ApplyChartOptions(chart, TKOptionChart::DefaultChart(ckCpu));
        chart.AddPieSlice("use", "User 10%", 0xFF, 10);
        chart.AddPieSlice("use", "Idle 90%", 0xFF00, 90);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QTRY_VERIFY(chart.PaintCount() > 0);
        QCOMPARE(chart.StaticBuildCount(), 1);
        for (int user = 20; user < 50; user += 10) {
            const int painted = chart.PaintCount();
            chart.ClearSeries("use");
            chart.AddPieSlice("use", QStringLiteral("User %1%").arg(user), 0xFF, user);
            chart.AddPieSlice("use", QStringLiteral("Idle %1%").arg(100 - user), 0xFF00,
                              100 - user);
            // Waiting in each of the three rounds forces a paint per refresh. Otherwise Qt could
            // merge the requests into one paint, and the intermediate legends would go untested.
            QTRY_VERIFY(chart.PaintCount() > painted);
        }
        QCOMPARE(chart.StaticBuildCount(), 1);
    }

private:
    // The list is built on the first call and lives until the program ends, so references to its
    // rows stay valid. Reordering or inserting rows changes which reference picture belongs to
    // which chart; new rows belong at the end.
    static const ChartCase* cases()
    {
        static const ChartCase list[] = {
            {"System load", [] { return std::make_unique<LoadChart>(); }, ckLoad, skLine},
            {"Cpu usage", [] { return std::make_unique<CpuChart>(); }, ckCpu, skLine},
            {"Memory usage", [] { return std::make_unique<MemoryChart>(); }, ckMemory, skLine},
            {"Disk IO", [] { return std::make_unique<DiskChart>(); }, ckDisk, skBar},
            {"Network traffic", [] { return std::make_unique<NetworkChart>(); }, ckNetwork, skLine},
        };
        return list;
    }
    // Must equal the number of rows above, since the returned pointer carries no length. Too small
    // a number leaves charts untested, and too large a one reads past the list.
    static constexpr size_t kCases = 5;
};

// Because a Q_OBJECT class is defined in this .cpp, the moc output has to be included here too,
// after the class definition that it refers to.
KORVA_TEST_CLASS(ChartTest)

#include "ChartTest.moc"
