/*
 * Builds the options dialog out of a registry of page classes and carries edited options back to
 * the shared option groups. Selecting a tree node reads the registry index stored in it and
 * creates that page on the first visit, so a page that was not opened takes no part in applying.
 * Each page works on a private copy of one group and touches the shared one only in SaveSettings.
 * ApplySettings sets the order: look for changes, validate the open pages, save them, then update
 * the logon entry and the open forms. Colours travel as 0x00BBGGRR numbers between the options,
 * the list rows and the chooser.
 */
#include "views/KOptionsDialog.h"

#include "alerts/KAlerts.h"
#include "config/utOptionPolicy.h"
#include "shell/utGlobals.h"
#include "views/KChart.h"
#include "views/KDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace korva {

namespace {

// Both roles have the same number, which is harmless as long as one sits on colour list rows and
// the other on page tree nodes; an item needing both would overwrite one with the other.
constexpr int kColorRole = Qt::UserRole;
constexpr int kEntryRole = Qt::UserRole;

// Packs red into the lowest byte and drops alpha: red 255, green 128, blue 0 gives 0x0080FF.
// QColor::rgb() orders the bytes the other way round, so it can't be used in its place.
uint32_t rgbOf(const QColor& color)
{
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}

// Strips every mnemonic ampersand and the outer blanks, so a screen reader gets "Ok" for "&Ok" and
// "Value Colors" for " Value Colors ". The removal runs on a copy because QString::remove changes
// the string it is called on.
void nameControl(QWidget* control, const QString& caption)
{
    control->setAccessibleName(QString(caption).remove(u'&').trimmed());
}

QPushButton* newButton(const QString& caption, QWidget* parent = nullptr)
{
    auto* button = new QPushButton(caption, parent);
    nameControl(button, caption);
    // Enter belongs to the dialog's own rule, never to a default button.
    button->setAutoDefault(false);
    return button;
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
    // Zero margins here let the title band touch the page's edges; only the body below gets
    // margins, and its stretch of 1 gives it the height the fixed band leaves.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new TKOptionPageBand(title, description));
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
// Runs parallel to kChartColors: one index picks both the label and the member, so an entry must
// be added, removed or moved in both arrays together.
const char* const kChartColorNames[] = {"Background color", "Border color",      "Shadow color",
                                        "Left wall color",  "Bottom wall color", "Grid color",
                                        "Text color"};
constexpr int kChartColorCount = int(std::size(kChartColors));

// The position here is the kind number: the chart page hands the combo box index straight to
// showKind, which uses it to index Charts and to pick the value colour names. A new order would
// show one kind's colours under another's name.
const char* const kChartKindNames[] = {"System load chart", "Cpu chart", "Memory chart",
                                       "Disk chart", "Network chart"};

// Name i labels ValueColors entry i of that kind, so the order within each list matters. An
// unknown kind gives an empty list, and the chart page then shows only the fixed colours. The
// longest lists have four names, a number LoadSettings of the chart page relies on for its height.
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

// Label i belongs to StateColors entry i. The array's length also limits how many state colours
// the display page shows.
const char* const kStateNames[] = {
    "Running", "Waiting uninterruptible disk sleep", "Traced or stopped",
    "Zombie",  "Sleeping interruptible wait",        "Paging",
    "Dead"};

// The swatch and the text of a colour list's row.
class TKColorItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the whole row itself, without the base class, so the selection background and the
    // disabled look have to be handled here. The painter is shared by the rows of the view, hence
    // the save and restore around the changes to pen and font.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QRect row = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        p->save();
        if (selected)
            p->fillRect(row, option.palette.brush(group, QPalette::Highlight));
        // In a row at 0,0 that is 18 high, the 16 wide box shrinks by 2 on each side to 12 by 14
        // pixels, covering x from 2 to 13.
        QRect swatch(row.left(), row.top(), 16, row.height());
        swatch.adjust(2, 2, -2, -2);
        p->fillRect(swatch, ColorFromRGB(index.data(kColorRole).toUInt()));
        p->setPen(QPen(Qt::black, 1));
        // A one pixel pen draws a rectangle one pixel wider and higher than its size, so the
        // outline is reduced by one to stay on the swatch's own edge.
        p->drawRect(swatch.adjusted(0, 0, -1, -1));
        p->setFont(option.font);
        p->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // QRect::right() is the last pixel inside, hence the + 1 before the gap of 7. With the
        // swatch ending at 13 and the row at 99, the text starts at 21 and is 79 wide, which ends
        // exactly at 99.
        const QRect text(swatch.right() + 1 + 7, row.top(), row.right() - swatch.right() - 7,
                         row.height());
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize text =
            option.fontMetrics.size(Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
        // Room for the swatch column, the gap, the text and 4 spare pixels: a text 60 wide asks
        // for 87. The height never falls below 18, so a small font still leaves a usable swatch.
        return {16 + 7 + text.width() + 4, std::max(18, option.fontMetrics.height() + 4)};
    }
};

// The first child of node (the top level when none) whose text is text, ignoring case.
QTreeWidgetItem* childNode(QTreeWidget* tree, QTreeWidgetItem* node, const QString& text)
{
    // A null node stands for the invisible root, which lets callers walk a dotted path from the
    // top without treating the first part differently.
    const int count = node ? node->childCount() : tree->topLevelItemCount();
    for (int c = 0; c < count; ++c) {
        QTreeWidgetItem* child = node ? node->child(c) : tree->topLevelItem(c);
        if (child->text(0).compare(text, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

// A list just tall enough for its rows.
void fitToRows(QListWidget* list)
{
    // An empty list is left as it is, because sizeHintForRow(0) gives -1 without a row. Otherwise
    // the first row's height stands for all: seven rows of 18 with a frame of 1 make 128 pixels.
    if (list->count() > 0)
        list->setFixedHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth());
}

QIcon swatchIcon(uint32_t color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(QRect(1, 2, 14, 12), ColorFromRGB(color));
    p.setPen(Qt::black);
    p.drawRect(QRect(1, 2, 13, 11));
    return QIcon(pixmap);
}

} // namespace

// --- colour list ---------------------------------------------------------------------------------

TKColorListBox::TKColorListBox(QWidget* parent) : QListWidget(parent)
{
    // A view doesn't take ownership of its delegate; the parent passed here is what frees it.
    setItemDelegate(new TKColorItemDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// The colour goes through ColorToRGB before it is stored, here and in SetColor, so the delegate
// and Color read the same form whichever way the row was filled.
void TKColorListBox::AddColor(const QString& text, uint32_t color)
{
    auto* item = new QListWidgetItem(text, this);
    item->setData(kColorRole, ColorToRGB(color));
}

// The index must name an existing row: item(i) is null outside the list, and the result is used
// unchecked here and in SetColor.
uint32_t TKColorListBox::Color(int i) const
{
    return item(i)->data(kColorRole).toUInt();
}

void TKColorListBox::SetColor(int i, uint32_t color)
{
    // A changed item repaints its row.
    item(i)->setData(kColorRole, ColorToRGB(color));
}

// --- colour chooser ------------------------------------------------------------------------------

TKColorBox::TKColorBox(QWidget* parent) : QComboBox(parent)
{
    // Entry 0 is the custom colour: choosing it opens the colour dialog.
    addItem(swatchIcon(0), QStringLiteral("Custom..."), 0u);
    // Red is the low byte in these values, so "Red" is 0x0000FF and "Blue" is 0xFF0000. Each value
    // is stored as the entry's user data, where Color and findData look for it.
    const std::pair<const char*, uint32_t> named[] = {
        {"Black", 0x000000}, {"Maroon", 0x000080},      {"Green", 0x008000},
        {"Olive", 0x008080}, {"Navy", 0x800000},        {"Purple", 0x800080},
        {"Teal", 0x808000},  {"Gray", 0x808080},        {"Silver", 0xC0C0C0},
        {"Red", 0x0000FF},   {"Lime", 0x00FF00},        {"Yellow", 0x00FFFF},
        {"Blue", 0xFF0000},  {"Fuchsia", 0xFF00FF},     {"Aqua", 0xFFFF00},
        {"White", 0xFFFFFF}, {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6},
        {"Cream", 0xF0FBFF}, {"Medium Gray", 0xA4A0A0}};
    for (const auto& [name, color] : named)
        addItem(swatchIcon(color), QString::fromLatin1(name), color);
    // The desktop's colours as they are now: a colour is always stored as plain RGB.
    const QPalette palette = QApplication::palette();
    // Read once at construction: a box that already exists keeps these colours when the desktop
    // theme changes.
    const std::pair<const char*, QColor> desktop[] = {
        {"Window", palette.color(QPalette::Window)},
        {"Window Text", palette.color(QPalette::WindowText)},
        {"Button Face", palette.color(QPalette::Button)},
        {"Button Text", palette.color(QPalette::ButtonText)},
        {"Highlight", palette.color(QPalette::Highlight)},
        {"Highlight Text", palette.color(QPalette::HighlightedText)},
        {"Gray Text", palette.color(QPalette::Disabled, QPalette::WindowText)},
        {"Info Background", palette.color(QPalette::ToolTipBase)}};
    for (const auto& [name, color] : desktop)
        addItem(swatchIcon(rgbOf(color)), QString::fromLatin1(name), rgbOf(color));
    setMaxVisibleItems(16);
    SetColor(0x000000);
    // activated fires only for a choice by the user, while currentIndexChanged would also fire for
    // the setCurrentIndex calls in this class. It also fires when the current entry is chosen
    // again, which is how "Custom..." can be opened twice in a row.
    connect(this, &QComboBox::activated, this, &TKColorBox::chosen);
}

uint32_t TKColorBox::Color() const
{
    return currentData().toUInt();
}

// Emits no ColorChanged, so a list can push its row's colour in here when the selection moves
// without the colour being written back as if the user had edited it.
void TKColorBox::SetColor(uint32_t color)
{
    color = ColorToRGB(color);
    // The search returns the lowest matching index, so a desktop entry is not selected when a
    // standard entry has the same colour. Both -1 for no match and 0 for the custom entry lead to
    // the custom branch.
    int at = findData(color);
    if (at <= 0) {
        setCustom(color);
        at = 0;
    }
    setCurrentIndex(at);
    m_shown = at;
}

void TKColorBox::setCustom(uint32_t color)
{
    setItemData(0, color);
    setItemIcon(0, swatchIcon(color));
}

// The combo box has already moved to index when this runs, so m_shown is the only record of the
// entry that was showing before.
void TKColorBox::chosen(int index)
{
    if (index == 0) {
        // The dialog starts at the colour shown before.
        const std::optional<QColor> picked =
            Dialogs().Color(this, ColorFromRGB(itemData(m_shown).toUInt()));
        // Cancelling goes back to the earlier entry and signals nothing: from "Red", entry 10, the
        // box has moved to 0 and is set to 10 again.
        if (!picked) {
            setCurrentIndex(m_shown);
            return;
        }
        // Must come before the signal, since Color() reads the data of the current entry, which is
        // entry 0 here.
        setCustom(rgbOf(*picked));
    }
    m_shown = index;
    emit ColorChanged(Color());
}

// --- title band ----------------------------------------------------------------------------------

TKOptionPageBand::TKOptionPageBand(const QString& title, const QString& description,
                                   QWidget* parent)
    : QWidget(parent)
{
    m_painter.BackgroundColor = 0xFFFFFF;
    m_painter.SetPaintBox(this);
    m_painter.SetTitle(title);
    m_painter.SetDescription(description);
    setFixedHeight(66);
    // The title is handed to the painter and not to a label widget, so the accessible name and
    // description are set separately.
    setAccessibleName(title);
    setAccessibleDescription(description);
}

// --- "General" -----------------------------------------------------------------------------------

TKF_Option_General::TKF_Option_General(QWidget* parent) : TKConfigFormBase(parent)
{
    QVBoxLayout* body = pageLayout(this, QStringLiteral("General Options"),
                                   QStringLiteral("How Korva starts and how it runs command "
                                                  "tools on a group of hosts."));
    m_checks[kAutoRun] = newCheck(QStringLiteral("Automatically run Korva when I log in"));
    m_checks[kOpenMainWindow] =
        newCheck(QStringLiteral("Open Korva main window when Korva starts"));
    m_checks[kCloseReportDialog] =
        newCheck(QStringLiteral("Close dialog when reporting completed"));
    m_checks[kRecursiveTool] = newCheck(QStringLiteral("Recursive execute tool for group"));
    m_checks[kDoNotAsk] =
        newCheck(QStringLiteral("Don't ask to execute tool for group recursively"));
    for (int i = 0; i < kChecks; ++i) {
        // The main window box belongs to the logon box above it.
        if (i == kOpenMainWindow) {
            auto* indented = new QHBoxLayout;
            indented->setContentsMargins(20, 0, 0, 0);
            indented->addWidget(m_checks[i]);
            body->addLayout(indented);
        } else {
            body->addWidget(m_checks[i]);
        }
        if (i == kOpenMainWindow || i == kCloseReportDialog)
            body->addSpacing(10);
    }
    body->addStretch(1);
    // toggled reports only changes, so this link alone doesn't set the first state; showCopy does
    // that.
    connect(m_checks[kAutoRun], &QCheckBox::toggled, m_checks[kOpenMainWindow],
            &QWidget::setEnabled);
}

void TKF_Option_General::showCopy()
{
    // The values stand in the order of the check enum, as they do in IsModified; a new check needs
    // its place in both arrays and a line in SaveSettings.
    const bool values[kChecks] = {m_options.AutoRunAtLogon, m_options.OpenMainWindowOnStart,
                                  m_options.CloseDialogWhenReportCompleted,
                                  m_options.RecursiveToolForGroup, m_options.DoNotAskRecursiveTool};
    for (int i = 0; i < kChecks; ++i)
        m_checks[i]->setChecked(values[i]);
    // Needed besides the toggled link: if the logon box was unticked and stays so, no signal comes
    // and the box below it would remain enabled.
    m_checks[kOpenMainWindow]->setEnabled(m_options.AutoRunAtLogon);
}

void TKF_Option_General::LoadSettings()
{
    m_options.Assign(GeneralOptions());
    showCopy();
}

// Compares the boxes with the copy taken at the last load or save, so ticking a box and unticking
// it again counts as no change.
bool TKF_Option_General::IsModified()
{
    const bool values[kChecks] = {m_options.AutoRunAtLogon, m_options.OpenMainWindowOnStart,
                                  m_options.CloseDialogWhenReportCompleted,
                                  m_options.RecursiveToolForGroup, m_options.DoNotAskRecursiveTool};
    for (int i = 0; i < kChecks; ++i)
        if (m_checks[i]->isChecked() != values[i])
            return true;
    return false;
}

// Brings the page's copy up to date before the shared options, which makes IsModified false again
// until the next edit. The main window box is saved even while disabled, so its choice survives
// turning the logon start off and on.
void TKF_Option_General::SaveSettings()
{
    m_options.AutoRunAtLogon = m_checks[kAutoRun]->isChecked();
    m_options.OpenMainWindowOnStart = m_checks[kOpenMainWindow]->isChecked();
    m_options.CloseDialogWhenReportCompleted = m_checks[kCloseReportDialog]->isChecked();
    m_options.RecursiveToolForGroup = m_checks[kRecursiveTool]->isChecked();
    m_options.DoNotAskRecursiveTool = m_checks[kDoNotAsk]->isChecked();
    GeneralOptions()->Assign(&m_options);
}

// --- "Chart" -------------------------------------------------------------------------------------

TKF_Option_Chart::TKF_Option_Chart(QWidget* parent)
    : TKConfigFormBase(parent), m_kind(new QComboBox), m_colors(new TKColorListBox),
      m_chooser(new TKColorBox)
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

    // Only a choice by the user arrives here; when code sets the index it has to call showKind
    // itself, as LoadSettings does.
    connect(m_kind, &QComboBox::activated, this, &TKF_Option_Chart::showKind);
    // The row is -1 while the list is being cleared or has no selection, and Color(-1) would
    // dereference a null item.
    connect(m_colors, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_chooser->SetColor(m_colors->Color(row));
    });
    connect(m_chooser, &TKColorBox::ColorChanged, this, &TKF_Option_Chart::colorChanged);
}

// Gives null before the first showKind, because m_currentKind starts at -1, and when the options
// hold fewer charts than the box offers kinds. Callers have to check for it.
TChartOption* TKF_Option_Chart::current()
{
    if (m_currentKind < 0 || m_currentKind >= m_options.Charts.size())
        return nullptr;
    return &m_options.Charts[m_currentKind];
}

void TKF_Option_Chart::LoadSettings()
{
    m_options.Assign(ChartOptions());
    m_kind->setCurrentIndex(0);
    showKind(0);
    // Room for the kind with the most colours.
    if (m_colors->count() > 0)
        m_colors->setFixedHeight(m_colors->sizeHintForRow(0) * (kChartColorCount + 4) +
                                 2 * m_colors->frameWidth());
}

// Edits go straight into the page's copy as they are made, so switching kinds loses nothing:
// coming back reads the edited entry again. The kind is stored first because current() depends on
// it.
void TKF_Option_Chart::showKind(int kind)
{
    m_currentKind = kind;
    m_colors->clear();
    const TChartOption* entry = current();
    if (!entry)
        return;
    // The fixed colours take rows 0 to 6 and the value colours follow from row 7. colorChanged
    // turns a row back into a colour by the same split, so this order must stay.
    for (int i = 0; i < kChartColorCount; ++i)
        m_colors->AddColor(QString::fromLatin1(kChartColorNames[i]), entry->*kChartColors[i]);
    // An entry from a hand-made file may hold fewer value colours than its kind names: only
    // those it holds are offered.
    const QStringList names = valueColorNames(kind);
    // For the Cpu chart with four names but an entry of three value colours, the limit is 3 and
    // rows 7 to 9 are added.
    for (int i = 0; i < std::min(int(names.size()), entry->ValueColors.Count()); ++i)
        m_colors->AddColor(names[i], entry->ValueColors.Get(i));
    const bool flags[kChecks] = {entry->LegendVisible, entry->AutoScroll, entry->Chart3D,
                                 entry->BorderVisible, entry->ShadowVisible};
    for (int i = 0; i < kChecks; ++i)
        m_checks[i]->setChecked(flags[i]);
    // Selecting a row is also what sets the chooser, through currentRowChanged.
    m_colors->setCurrentRow(0);
}

// Reverses the row layout of showKind: row 2 is the shadow colour, while row 8 becomes value
// colour 8 - 7 = 1, which is "Nice color" for the Cpu chart. Both the copy and the visible row are
// updated, as neither follows the other.
void TKF_Option_Chart::colorChanged(uint32_t color)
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

void TKF_Option_Chart::flagChanged(int check, bool on)
{
    TChartOption* entry = current();
    if (!entry)
        return;
    // Indexed by the check enum and in the same order as the flags in showKind; if the two differ,
    // a click changes another option than the one displayed.
    bool TChartOption::*const flags[kChecks] = {
        &TChartOption::LegendVisible, &TChartOption::AutoScroll, &TChartOption::Chart3D,
        &TChartOption::BorderVisible, &TChartOption::ShadowVisible};
    entry->*flags[check] = on;
    m_modified = true;
}

void TKF_Option_Chart::SaveSettings()
{
    // No control needs to be read here, since colorChanged and flagChanged have already written
    // each edit into the copy.
    ChartOptions()->Assign(&m_options);
}

// --- "Display" -----------------------------------------------------------------------------------

TKF_Option_Display::TKF_Option_Display(QWidget* parent)
    : TKConfigFormBase(parent), m_states(new TKColorListBox), m_stateBox(new TKColorBox),
      m_levels(new TKColorListBox), m_levelBox(new TKColorBox)
{
    QVBoxLayout* body =
        pageLayout(this, QStringLiteral("Display Options"),
                   QStringLiteral("The colours of process states and of alert levels."));
    auto addGroup = [body](const QString& caption, TKColorListBox* list, TKColorBox* chooser,
                           const QString& chooserName) {
        QGroupBox* group = newGroup(caption);
        auto* layout = new QVBoxLayout(group);
        nameControl(list, caption);
        nameControl(chooser, chooserName);
        layout->addWidget(list);
        layout->addWidget(chooser);
        body->addWidget(group);
    };
    addGroup(QStringLiteral(" Process State Colors "), m_states, m_stateBox,
             QStringLiteral("Process state color"));
    body->addSpacing(6);
    addGroup(QStringLiteral(" Alert Level Colors "), m_levels, m_levelBox,
             QStringLiteral("Alert level color"));
    body->addStretch(1);

    // Joins each pair both ways: a new row sets the chooser, and a choice by the user recolours
    // the row. There is no loop, because SetColor on the chooser is silent and recolouring doesn't
    // move the current row. The edited colours live in the rows until SaveSettings collects them.
    for (auto [list, chooser] :
         {std::pair{m_states, m_stateBox}, std::pair{m_levels, m_levelBox}}) {
        connect(list, &QListWidget::currentRowChanged, chooser, [list, chooser](int row) {
            if (row >= 0)
                chooser->SetColor(list->Color(row));
        });
        connect(chooser, &TKColorBox::ColorChanged, list, [list](uint32_t color) {
            if (list->currentRow() >= 0)
                list->SetColor(list->currentRow(), color);
        });
    }
}

void TKF_Option_Display::LoadSettings()
{
    m_options.Assign(DisplayOptions());
    // The lists are made once, from the copy as the page is created.
    m_states->clear();
    // Stops at the shorter of the two, so state colours beyond the known names are not listed.
    // IsModified and SaveSettings go by the row count and therefore leave those colours as they
    // were loaded.
    for (int i = 0; i < m_options.Process.StateColors.Count() && i < int(std::size(kStateNames));
         ++i)
        m_states->AddColor(QString::fromLatin1(kStateNames[i]),
                           m_options.Process.StateColors.Get(i));
    m_levels->clear();
    for (int i = 0; i < m_options.Alerts.LevelColors.Count(); ++i)
        m_levels->AddColor(AlertLevelLongText(i), m_options.Alerts.LevelColors.Get(i));
    // The heights come from the rows, so this has to follow the filling; the selection after it
    // gives each chooser its first colour.
    fitToRows(m_states);
    fitToRows(m_levels);
    m_states->setCurrentRow(0);
    m_levels->setCurrentRow(0);
}

// Row i stands for colour i of the copy in both lists, which holds because LoadSettings adds the
// rows in index order and nothing sorts them.
bool TKF_Option_Display::IsModified()
{
    for (int i = 0; i < m_states->count(); ++i)
        if (m_states->Color(i) != m_options.Process.StateColors.Get(i))
            return true;
    for (int i = 0; i < m_levels->count(); ++i)
        if (m_levels->Color(i) != m_options.Alerts.LevelColors.Get(i))
            return true;
    return false;
}

void TKF_Option_Display::SaveSettings()
{
    for (int i = 0; i < m_states->count(); ++i)
        m_options.Process.StateColors.Set(i, m_states->Color(i));
    for (int i = 0; i < m_levels->count(); ++i)
        m_options.Alerts.LevelColors.Set(i, m_levels->Color(i));
    DisplayOptions()->Assign(&m_options);
}

// --- registry and tree ---------------------------------------------------------------------------

TKRegistryItemsBase& OptionPageRegistry()
{
    // A local static is built once, on the first call, and later calls return the same object.
    // Dialogs keep a reference to it, so it has to live as long as they do.
    static TKRegistryItemsBase registry = [] {
        TKRegistryItemsBase pages;
        // Placed by the option groups' own names.
        pages.RegisterForm(FormClassOf<TKF_Option_General>(), TKOptionGeneral().GetName());
        pages.RegisterForm(FormClassOf<TKF_Option_Chart>(), TKOptionChart().GetName());
        pages.RegisterForm(FormClassOf<TKF_Option_Display>(), TKOptionDisplay().GetName());
        return pages;
    }();
    return registry;
}

// Walks each caption from the top and creates the nodes it doesn't find, so entries may come in
// any order. If "Display.Chart" comes before "Display", the node "Display" is made with -1 and
// gets its own index later. Parts match regardless of case, and of two entries with the same
// caption the later index stays.
void BuildRegistryTree(QTreeWidget* tree, const TKRegistryItemsBase& registry)
{
    tree->clear();
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < registry.Count(); ++i) {
        QTreeWidgetItem* node = nullptr;
        for (const QString& part : registry.Items(i)->Caption.split(u'.')) {
            QTreeWidgetItem* next = childNode(tree, node, part);
            if (!next) {
                next = node ? new QTreeWidgetItem(node) : new QTreeWidgetItem(tree);
                next->setText(0, part);
                // Marks a node that so far only groups others; without it the data would read as 0
                // and selecting the node would open the first entry.
                next->setData(0, kEntryRole, -1);
            }
            node = next;
        }
        if (node)
            node->setData(0, kEntryRole, i);
    }
    tree->expandAll();
}

// --- the dialog ----------------------------------------------------------------------------------

TKF_Options::TKF_Options(QWidget* parent, const TKRegistryItemsBase* registry)
    : TKDialogFormBase(parent), m_registry(registry ? *registry : OptionPageRegistry()),
      m_tree(new QTreeWidget), m_area(new QStackedWidget), m_ok(newButton(QStringLiteral("&Ok"))),
      m_cancel(newButton(QStringLiteral("&Cancel"))), m_apply(newButton(QStringLiteral("&Apply")))
{
    // The registry is held by reference, so one passed in by the caller must outlive the dialog.
    setWindowTitle(QStringLiteral("Options"));
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(121);
    m_tree->setRootIsDecorated(true);
    nameControl(m_tree, QStringLiteral("Pages"));
    m_area->setFrameShape(QFrame::StyledPanel);
    nameControl(m_area, QStringLiteral("Page"));

    auto* pages = new QHBoxLayout;
    pages->addWidget(m_tree);
    pages->addWidget(m_area, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages, 1);
    layout->addLayout(buttons);
    resize(550, 500);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TKF_Options::nodeSelected);
    // Closes when nothing was modified as well as after applying; only refused input keeps the
    // dialog open.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (ApplySettings() != arInvalid)
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (ApplySettings() != arInvalid && m_alone)
            accept();
    });
}

// Selecting the first node runs nodeSelected, so the first page is created here. This works
// because the constructor has already connected the tree.
void TKF_Options::InitializeForm()
{
    TKDialogFormBase::InitializeForm();
    BuildRegistryTree(m_tree, m_registry);
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

bool TKF_Options::Run(QWidget* parent, bool alone)
{
    // The parent may take the dialog with it while the modal run lasts.
    QPointer<TKF_Options> dialog = NewForm<TKF_Options>(parent);
    dialog->SetAlone(alone);
    const bool ok = dialog->exec() == QDialog::Accepted;
    // The pointer turns null if the parent deleted the dialog during exec, and deleting null does
    // nothing.
    delete dialog;
    return ok;
}

TKConfigFormBase* TKF_Options::Page(int i) const
{
    return m_pages.value(i, nullptr);
}

// Gives null while the area is empty, since qobject_cast passes null through.
TKConfigFormBase* TKF_Options::CurrentPage() const
{
    return qobject_cast<TKConfigFormBase*>(m_area->currentWidget());
}

// Matches regardless of case and stops at the first part that is missing, leaving the selection
// alone. A node that only groups others also counts as found, though it has no page of its own.
bool TKF_Options::SelectPage(const QString& path)
{
    QTreeWidgetItem* node = nullptr;
    for (const QString& part : path.split(u'.')) {
        node = childNode(m_tree, node, part);
        if (!node)
            return false;
    }
    m_tree->setCurrentItem(node);
    return node != nullptr;
}

// The current item can be null, for example when the tree is emptied.
void TKF_Options::nodeSelected()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (node)
        showPage(node->data(0, kEntryRole).toInt());
}

// A page is created once and then kept in m_pages, so its unsaved edits survive a visit to another
// page. If there is no item or no class for the entry, the page in front stays where it is.
void TKF_Options::showPage(int entry)
{
    const TKRegistryItem* item = m_registry.Items(entry);
    if (!item || !item->Class)
        return;
    TKConfigFormBase* page = m_pages.value(entry, nullptr);
    if (!page) {
        TKFormInterface* form = item->Class->Create(m_area);
        page = dynamic_cast<TKConfigFormBase*>(form);
        if (!page) {
            // The form was created with the area as its parent, so one that is not an options page
            // would stay there as a stray child until the dialog closes.
            if (form)
                delete form->FormWidget();
            return;
        }
        m_pages.insert(entry, page);
        m_area->addWidget(page);
    }
    m_area->setCurrentWidget(page);
}

// Asks only the pages created so far; with none, all_of gives true.
bool TKF_Options::CanAccept()
{
    return std::all_of(m_pages.cbegin(), m_pages.cend(),
                       [](TKConfigFormBase* page) { return page->ValidateSettings(); });
}

TKF_Options::TKApplyResult TKF_Options::ApplySettings()
{
    // Registry order, whatever order the pages were opened in.
    QList<int> entries = m_pages.keys();
    std::sort(entries.begin(), entries.end());
    // With no page open or none modified this ends early, so neither the logon entry nor the open
    // forms are touched.
    if (std::none_of(entries.cbegin(), entries.cend(),
                     [this](int i) { return m_pages[i]->IsModified(); }))
        return arNothing;
    // The pages are all validated before the first save, so refused input leaves the shared
    // options unchanged. Unmodified pages are asked too.
    for (int i : entries)
        if (!m_pages[i]->ValidateSettings()) {
            m_area->setCurrentWidget(m_pages[i]);
            // Moves the tree selection to the refused page as well, so that tree and page agree.
            // Grouping nodes hold -1 and can't match an entry.
            for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
                if ((*it)->data(0, kEntryRole).toInt() == i)
                    m_tree->setCurrentItem(*it);
            return arInvalid;
        }
    for (int i : entries) {
        if (!m_pages[i]->ValidateSettings())
            break;
        if (m_pages[i]->IsModified())
            m_pages[i]->SaveSettings();
    }
    // The logon entry follows the option every time options are applied.
    SetRunAtLogon(QCoreApplication::applicationFilePath(), GeneralOptions()->AutoRunAtLogon);
    // Comes after the saves because the forms re-read the shared options, which the pages have
    // only now written.
    ApplyOptionsToOpenForms();
    return arApplied;
}

} // namespace korva
