/*
 * Edits the colours and style flags of each chart kind on the page's own copy of the options.
 * LoadSettings fills the copy and shows kind 0; choosing another kind reloads the colour list and
 * the boxes from its entry. Each edit goes into the current entry at once, so edits to one kind
 * survive a switch to another, and SaveSettings copies the whole set back. The colour list holds
 * the fixed colours first and the value colours after them, an order that showKind and
 * colorChanged both depend on.
 */
#include "ui/options/ChartOptionsPage.h"

#include "alerts/KAlerts.h"
#include "config/KOptions.h"
#include "config/utOptionPolicy.h"
#include "shell/utGlobals.h"
#include "ui/framework/SettingsPage.h"
#include "ui/options/OptionPageBand.h"
#include "ui/widgets/ColorComboBox.h"
#include "ui/widgets/ColorListBox.h"
#include "ui/widgets/Controls.h"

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
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace korva {

namespace {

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

// Entry i labels the colour at kChartColors[i], so a colour added to one array needs its partner
// at the same place in the other. The macro only marks the text; tr() translates it when a row is
// added.
const char* const kChartColorNames[] = {
    QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Background color"),
    QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Border color"),
    QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Shadow color"),
    QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Left wall color"),
    QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Bottom wall color"),
    QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Grid color"),
    QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Text color")};

// Seven, which is also the offset between a list row and a value colour: row 8 is value colour 1.
constexpr int kChartColorCount = int(std::size(kChartColors));

// The position here becomes the combo box index, which then serves both as the index into
// m_options.Charts and as the kind given to valueColorNames. Reordering these names alone would
// show one kind's settings under another's title.
const char* const kChartKindNames[] = {
    QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "System load chart"),
    QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Cpu chart"),
    QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Memory chart"),
    QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Disk chart"),
    QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Network chart")};

// Names the value colours of a kind in the order in which its entry stores them. An unknown kind
// gives an empty list, which leaves the page with the fixed colours alone.
std::vector<const char*> valueColorNames(int kind)
{
    switch (kind) {
    case ckLoad:
        return {QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "1Min load color"),
                QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "5Min load color"),
                QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "15Min load color")};
    case ckCpu:
        return {QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "User color"),
                QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Nice color"),
                QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Sys color"),
                QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Idle color")};
    case ckMemory:
        return {QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Physical color"),
                QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Swap color"),
                QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Physical free color"),
                QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Swap free color")};
    case ckDisk:
        return {QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Read IO color"),
                QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Write IO color"),
                QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Used color"),
                QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Free color")};
    case ckNetwork:
        return {QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Send color"),
                QT_TRANSLATE_NOOP("korva::ChartOptionsPage", "Receive color")};
    default:
        return {};
    }
}

} // namespace

ChartOptionsPage::ChartOptionsPage(QWidget* parent)
    : SettingsPage(parent), m_kind(new QComboBox), m_colors(new ColorListBox),
      m_chooser(new ColorComboBox)
{
    QVBoxLayout* body = pageLayout(this, tr("Chart Options"),
                                   tr("The colours and the style of each kind of chart."));
    auto* kindRow = new QHBoxLayout;
    auto* kindLabel = new QLabel(tr("&Chart:"));
    // The buddy makes the label's mnemonic, Alt+C, move the focus to the combo box.
    kindLabel->setBuddy(m_kind);
    NameControl(m_kind, tr("Chart"));
    for (const char* name : kChartKindNames)
        m_kind->addItem(tr(name));
    kindRow->addWidget(kindLabel);
    kindRow->addWidget(m_kind, 1);
    body->addLayout(kindRow);
    body->addSpacing(6);

    auto* groups = new QHBoxLayout;
    QGroupBox* values = TitledGroup(tr("Value Colors"));
    auto* valuesLayout = new QVBoxLayout(values);
    NameControl(m_colors, tr("Value Colors"));
    NameControl(m_chooser, tr("Value color"));
    valuesLayout->addWidget(m_colors, 1);
    valuesLayout->addWidget(m_chooser);
    groups->addWidget(values, 3);

    QGroupBox* style = TitledGroup(tr("Chart Options"));
    auto* styleLayout = new QVBoxLayout(style);
    // Captions follow the enum from kLegend to kShadow. The same index picks the box here, the
    // value in showKind and the member in flagChanged, so all of these must change together.
    const char* const captions[kChecks] = {QT_TR_NOOP("Show chart legend"),
                                           QT_TR_NOOP("Auto scroll"), QT_TR_NOOP("3D chart style"),
                                           QT_TR_NOOP("Show border"), QT_TR_NOOP("Show shadow")};
    for (int i = 0; i < kChecks; ++i) {
        m_checks[i] = CaptionedCheck(tr(captions[i]));
        styleLayout->addWidget(m_checks[i]);
        // Only the user's clicks write into the entry; showing a kind sets the boxes quietly.
        connect(m_checks[i], &QCheckBox::clicked, this, [this, i](bool on) { flagChanged(i, on); });
    }
    styleLayout->addStretch(1);
    groups->addWidget(style, 2);
    body->addLayout(groups);
    body->addStretch(1);

    // The activated signal comes from a choice by the user, not from setCurrentIndex, which is why
    // LoadSettings calls showKind itself.
    connect(m_kind, &QComboBox::activated, this, &ChartOptionsPage::showKind);
    connect(m_colors, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current row, as after a clear; the chooser then keeps
        // its colour.
        if (row >= 0)
            m_chooser->SetColor(m_colors->Color(row));
    });
    connect(m_chooser, &ColorComboBox::ColorChanged, this, &ChartOptionsPage::colorChanged);
}

// Gives the entry being edited, or null when m_currentKind is out of range, as it is before the
// first LoadSettings or when the options hold fewer charts than the combo box offers. The pointer
// leads into m_options, so a write through it changes the page's copy.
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

// Points the page at another kind and refills the controls from its entry. If there is no such
// entry, the colour list ends up empty and the boxes keep their last state.
void ChartOptionsPage::showKind(int kind)
{
    // Set before the call to current(), which reads it.
    m_currentKind = kind;
    m_colors->clear();
    const TChartOption* entry = current();
    if (!entry)
        return;
    for (int i = 0; i < kChartColorCount; ++i)
        m_colors->AddColor(tr(kChartColorNames[i]), entry->*kChartColors[i]);
    // An entry from a hand-made file may hold fewer value colours than its kind names: only
    // those it holds are offered.
    const std::vector<const char*> names = valueColorNames(kind);
    // With both of its colours present, a network chart fills nine rows: 0 to 6 for the fixed
    // colours, 7 for send and 8 for receive.
    for (int i = 0; i < std::min(int(names.size()), entry->ValueColors.Count()); ++i)
        m_colors->AddColor(tr(names[i]), entry->ValueColors.Get(i));
    const bool flags[kChecks] = {entry->LegendVisible, entry->AutoScroll, entry->Chart3D,
                                 entry->BorderVisible, entry->ShadowVisible};
    for (int i = 0; i < kChecks; ++i)
        m_checks[i]->setChecked(flags[i]);
    // Selecting the first row also loads its colour into the chooser, through currentRowChanged.
    m_colors->setCurrentRow(0);
}

// Stores the chooser's colour in the entry field behind the selected row. For a load chart, row 2
// is the shadow colour, while row 9 lies past the seven fixed ones and becomes value colour 2, the
// 15 minute load.
void ChartOptionsPage::colorChanged(uint32_t color)
{
    TChartOption* entry = current();
    const int row = m_colors->currentRow();
    // Without an entry or a selected row there is nowhere to store the colour, so the page stays
    // unmodified.
    if (!entry || row < 0)
        return;
    if (row < kChartColorCount)
        entry->*kChartColors[row] = ColorToRGB(color);
    else
        entry->ValueColors.Set(row - kChartColorCount, color);
    // The list is not rebuilt after an edit, so the row shown has to be updated beside the entry.
    m_colors->SetColor(row, color);
    m_modified = true;
}

void ChartOptionsPage::flagChanged(int check, bool on)
{
    TChartOption* entry = current();
    if (!entry)
        return;
    // Pointers to members in enum order: a check of 2, kChart3D, selects Chart3D.
    bool TChartOption::*const flags[kChecks] = {
        &TChartOption::LegendVisible, &TChartOption::AutoScroll, &TChartOption::Chart3D,
        &TChartOption::BorderVisible, &TChartOption::ShadowVisible};
    entry->*flags[check] = on;
    // Records that the user clicked, not that a value differs; ticking a box and clearing it again
    // still counts as a change.
    m_modified = true;
}

// Copies the entries of all kinds, not just the one on show, since edits to the others wait in
// m_options too.
void ChartOptionsPage::SaveSettings()
{
    ChartOptions()->Assign(&m_options);
}

} // namespace korva
