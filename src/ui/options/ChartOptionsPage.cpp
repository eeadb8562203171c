#include "ui/options/ChartOptionsPage.h"

#include "alerts/KAlerts.h"
#include "config/KOptions.h"
#include "config/utOptionPolicy.h"
#include "shell/utGlobals.h"
#include "ui/framework/SettingsPage.h"
#include "ui/options/OptionPageBand.h"
#include "ui/widgets/ColorComboBox.h"
#include "ui/widgets/ColorListBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace korva {

namespace {

void nameControl(QWidget* control, const QString& caption)
{
    control->setAccessibleName(QString(caption).remove(u'&').trimmed());
}

QCheckBox* newCheck(const QString& caption)
{
    auto* check = new QCheckBox(caption);
    nameControl(check, caption);
    return check;
}

QGroupBox* newGroup(const QString& caption)
{
    auto* group = new QGroupBox(caption.trimmed());
    nameControl(group, caption);
    return group;
}

// A page: its title band on top, then its controls with the usual margins.
QVBoxLayout* pageLayout(QWidget* page, const QString& title, const QString& description)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new OptionPageBand(title, description));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 0);
    outer->addLayout(body, 1);
    return body;
}

// The chart colours in the order the chart page lists them.
uint32_t TChartOption::*const kChartColors[] = {
    &TChartOption::BackgroundColor, &TChartOption::BorderColor,     &TChartOption::ShadowColor,
    &TChartOption::LeftWallColor,   &TChartOption::BottomWallColor, &TChartOption::GridColor,
    &TChartOption::TextColor};

const char* const kChartColorNames[] = {"Background color", "Border color",      "Shadow color",
                                        "Left wall color",  "Bottom wall color", "Grid color",
                                        "Text color"};

constexpr int kChartColorCount = int(std::size(kChartColors));

const char* const kChartKindNames[] = {"System load chart", "Cpu chart", "Memory chart",
                                       "Disk chart", "Network chart"};

QStringList valueColorNames(int kind)
{
    switch (kind) {
    case ckLoad:
        return {QStringLiteral("1Min load color"), QStringLiteral("5Min load color"),
                QStringLiteral("15Min load color")};
    case ckCpu:
        return {QStringLiteral("User color"), QStringLiteral("Nice color"),
                QStringLiteral("Sys color"), QStringLiteral("Idle color")};
    case ckMemory:
        return {QStringLiteral("Physical color"), QStringLiteral("Swap color"),
                QStringLiteral("Physical free color"), QStringLiteral("Swap free color")};
    case ckDisk:
        return {QStringLiteral("Read IO color"), QStringLiteral("Write IO color"),
                QStringLiteral("Used color"), QStringLiteral("Free color")};
    case ckNetwork:
        return {QStringLiteral("Send color"), QStringLiteral("Receive color")};
    default:
        return {};
    }
}

} // namespace

ChartOptionsPage::ChartOptionsPage(QWidget* parent)
    : SettingsPage(parent), m_kind(new QComboBox), m_colors(new ColorListBox),
      m_chooser(new ColorComboBox)
{
    QVBoxLayout* body =
        pageLayout(this, QStringLiteral("Chart Options"),
                   QStringLiteral("The colours and the style of each kind of chart."));
    auto* kindRow = new QHBoxLayout;
    auto* kindLabel = new QLabel(QStringLiteral("&Chart:"));
    kindLabel->setBuddy(m_kind);
    nameControl(m_kind, QStringLiteral("Chart"));
    for (const char* name : kChartKindNames)
        m_kind->addItem(QString::fromLatin1(name));
    kindRow->addWidget(kindLabel);
    kindRow->addWidget(m_kind, 1);
    body->addLayout(kindRow);
    body->addSpacing(6);

    auto* groups = new QHBoxLayout;
    QGroupBox* values = newGroup(QStringLiteral(" Value Colors "));
    auto* valuesLayout = new QVBoxLayout(values);
    nameControl(m_colors, QStringLiteral("Value Colors"));
    nameControl(m_chooser, QStringLiteral("Value color"));
    valuesLayout->addWidget(m_colors, 1);
    valuesLayout->addWidget(m_chooser);
    groups->addWidget(values, 3);

    QGroupBox* style = newGroup(QStringLiteral(" Chart Options "));
    auto* styleLayout = new QVBoxLayout(style);
    const char* const captions[kChecks] = {"Show chart legend", "Auto scroll", "3D chart style",
                                           "Show border", "Show shadow"};
    for (int i = 0; i < kChecks; ++i) {
        m_checks[i] = newCheck(QString::fromLatin1(captions[i]));
        styleLayout->addWidget(m_checks[i]);
        // Only the user's clicks write into the entry; showing a kind sets the boxes quietly.
        connect(m_checks[i], &QCheckBox::clicked, this, [this, i](bool on) { flagChanged(i, on); });
    }
    styleLayout->addStretch(1);
    groups->addWidget(style, 2);
    body->addLayout(groups);
    body->addStretch(1);

    connect(m_kind, &QComboBox::activated, this, &ChartOptionsPage::showKind);
    connect(m_colors, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_chooser->SetColor(m_colors->Color(row));
    });
    connect(m_chooser, &ColorComboBox::ColorChanged, this, &ChartOptionsPage::colorChanged);
}

TChartOption* ChartOptionsPage::current()
{
    if (m_currentKind < 0 || m_currentKind >= m_options.Charts.size())
        return nullptr;
    return &m_options.Charts[m_currentKind];
}

void ChartOptionsPage::LoadSettings()
{
    m_options.Assign(ChartOptions());
    m_kind->setCurrentIndex(0);
    showKind(0);
    // Room for the kind with the most colours.
    if (m_colors->count() > 0)
        m_colors->setFixedHeight(m_colors->sizeHintForRow(0) * (kChartColorCount + 4) +
                                 2 * m_colors->frameWidth());
}

void ChartOptionsPage::showKind(int kind)
{
    m_currentKind = kind;
    m_colors->clear();
    const TChartOption* entry = current();
    if (!entry)
        return;
    for (int i = 0; i < kChartColorCount; ++i)
        m_colors->AddColor(QString::fromLatin1(kChartColorNames[i]), entry->*kChartColors[i]);
    // An entry from a hand-made file may hold fewer value colours than its kind names: only
    // those it holds are offered.
    const QStringList names = valueColorNames(kind);
    for (int i = 0; i < std::min(int(names.size()), entry->ValueColors.Count()); ++i)
        m_colors->AddColor(names[i], entry->ValueColors.Get(i));
    const bool flags[kChecks] = {entry->LegendVisible, entry->AutoScroll, entry->Chart3D,
                                 entry->BorderVisible, entry->ShadowVisible};
    for (int i = 0; i < kChecks; ++i)
        m_checks[i]->setChecked(flags[i]);
    m_colors->setCurrentRow(0);
}

void ChartOptionsPage::colorChanged(uint32_t color)
{
    TChartOption* entry = current();
    const int row = m_colors->currentRow();
    if (!entry || row < 0)
        return;
    if (row < kChartColorCount)
        entry->*kChartColors[row] = ColorToRGB(color);
    else
        entry->ValueColors.Set(row - kChartColorCount, color);
    m_colors->SetColor(row, color);
    m_modified = true;
}

void ChartOptionsPage::flagChanged(int check, bool on)
{
    TChartOption* entry = current();
    if (!entry)
        return;
    bool TChartOption::*const flags[kChecks] = {
        &TChartOption::LegendVisible, &TChartOption::AutoScroll, &TChartOption::Chart3D,
        &TChartOption::BorderVisible, &TChartOption::ShadowVisible};
    entry->*flags[check] = on;
    m_modified = true;
}

void ChartOptionsPage::SaveSettings()
{
    ChartOptions()->Assign(&m_options);
}

} // namespace korva
