#pragma once

#include "config/KOptions.h"
#include "ui/charts/ChartWidget.h"

#include <QMetaObject>
#include <QObject>

#include <cstdint>
#include <functional>

namespace korva {

// Restyles a chart from a chart option record; every chart viewer calls it first.
void ApplyChartOptions(ChartWidget& chart, const TChartOption& option);

// The option record of a chart kind as the options hold it now (the defaults without options).
TChartOption CurrentChartOption(TKChartKind kind);

// Calls apply whenever the options change, while chart lives; the caller disconnects first when
// it goes before the chart.
QMetaObject::Connection FollowChartOptions(ChartWidget* chart, std::function<void()> apply);

// The record's value colour i, black when the record has fewer.
uint32_t ValueColor(const TChartOption& option, int i);

// What every chart viewer holds: its chart, with the x window 0..300, and the option record of
// its chart kind, read again by each ApplyChartOptions, which runs again whenever the options
// change. Base is the viewer base of its records.
template <typename Base, TKChartKind Kind> class ChartViewer : public Base {
public:
    explicit ChartViewer(ChartWidget* chart) : m_chart(chart), m_option(CurrentChartOption(Kind))
    {
        m_chart->SetXRange(0, 300);
        m_following = FollowChartOptions(m_chart, [this] { ApplyChartOptions(); });
    }
    ~ChartViewer() override { QObject::disconnect(m_following); }
    virtual void ApplyChartOptions()
    {
        m_option = CurrentChartOption(Kind);
        korva::ApplyChartOptions(*m_chart, m_option);
    }
    ChartWidget* Chart() const { return m_chart; }

protected:
    ChartWidget* m_chart;
    TChartOption m_option;

private:
    QMetaObject::Connection m_following;
};

} // namespace korva
