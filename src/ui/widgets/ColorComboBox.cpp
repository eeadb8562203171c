/*
 * Offers colours in a combo box: a custom entry first, then named colours, then those of the
 * desktop. The colour of an entry is its item data, a number with red in the lowest byte. Code
 * sets the colour with SetColor, which raises no ColorChanged; a choice by the user goes through
 * chosen, which does. m_shown holds the last settled entry, so that a cancelled colour dialog can
 * return to it.
 */
#include "ui/widgets/ColorComboBox.h"

#include "alerts/KAlerts.h"
#include "config/KOptions.h"
#include "config/utOptionPolicy.h"
#include "shell/utGlobals.h"
#include "ui/charts/ChartWidget.h"
#include "ui/framework/DialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QStackedWidget>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace korva {

namespace {

// Packs red into bits 0 to 7, green into 8 to 15 and blue into 16 to 23: red 255, green 128, blue
// 0 gives 0x0080FF.
uint32_t rgbOf(const QColor& color)
{
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}

QIcon swatchIcon(uint32_t color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(QRect(1, 2, 14, 12), ColorFromRGB(color));
    p.setPen(QGuiApplication::palette().color(QPalette::Text));
    // The outline of a one-pixel pen is one pixel larger than its rectangle, so 13 by 11 frames
    // exactly the 14 by 12 filled above.
    p.drawRect(QRect(1, 2, 13, 11));
    return QIcon(pixmap);
}

} // namespace

ColorComboBox::ColorComboBox(QWidget* parent) : QComboBox(parent)
{
    // Entry 0 is the custom colour: choosing it opens the colour dialog.
    addItem(swatchIcon(0), tr("Custom..."), 0u);
    // Blue comes first in these hex numbers: 0x000080 is a dark red, 0x800000 a dark blue.
    // QT_TR_NOOP only marks the names for translation; tr() in the loop translates them.
    const std::pair<const char*, uint32_t> named[] = {
        {QT_TR_NOOP("Black"), 0x000000},       {QT_TR_NOOP("Maroon"), 0x000080},
        {QT_TR_NOOP("Green"), 0x008000},       {QT_TR_NOOP("Olive"), 0x008080},
        {QT_TR_NOOP("Navy"), 0x800000},        {QT_TR_NOOP("Purple"), 0x800080},
        {QT_TR_NOOP("Teal"), 0x808000},        {QT_TR_NOOP("Gray"), 0x808080},
        {QT_TR_NOOP("Silver"), 0xC0C0C0},      {QT_TR_NOOP("Red"), 0x0000FF},
        {QT_TR_NOOP("Lime"), 0x00FF00},        {QT_TR_NOOP("Yellow"), 0x00FFFF},
        {QT_TR_NOOP("Blue"), 0xFF0000},        {QT_TR_NOOP("Fuchsia"), 0xFF00FF},
        {QT_TR_NOOP("Aqua"), 0xFFFF00},        {QT_TR_NOOP("White"), 0xFFFFFF},
        {QT_TR_NOOP("Money Green"), 0xC0DCC0}, {QT_TR_NOOP("Sky Blue"), 0xF0CAA6},
        {QT_TR_NOOP("Cream"), 0xF0FBFF},       {QT_TR_NOOP("Medium Gray"), 0xA4A0A0}};
    for (const auto& [name, color] : named)
        addItem(swatchIcon(color), tr(name), color);
    // The desktop's colours as they are now: a colour is always stored as plain RGB.
    const QPalette palette = QApplication::palette();
    const std::pair<const char*, QColor> desktop[] = {
        {QT_TR_NOOP("Window"), palette.color(QPalette::Window)},
        {QT_TR_NOOP("Window Text"), palette.color(QPalette::WindowText)},
        {QT_TR_NOOP("Button Face"), palette.color(QPalette::Button)},
        {QT_TR_NOOP("Button Text"), palette.color(QPalette::ButtonText)},
        {QT_TR_NOOP("Highlight"), palette.color(QPalette::Highlight)},
        {QT_TR_NOOP("Highlight Text"), palette.color(QPalette::HighlightedText)},
        {QT_TR_NOOP("Gray Text"), palette.color(QPalette::Disabled, QPalette::WindowText)},
        {QT_TR_NOOP("Info Background"), palette.color(QPalette::ToolTipBase)}};
    for (const auto& [name, color] : desktop)
        addItem(swatchIcon(rgbOf(color)), tr(name), rgbOf(color));
    setMaxVisibleItems(16);
    SetColor(0x000000);
    connect(this, &QComboBox::activated, this, &ColorComboBox::chosen);
}

uint32_t ColorComboBox::Color() const
{
    return currentData().toUInt();
}

void ColorComboBox::SetColor(uint32_t color)
{
    color = ColorToRGB(color);
    // Returns the first match, so a desktop colour equal to a named one shows under the name.
    int at = findData(color);
    // -1 means that no entry has the colour, 0 that the custom entry has it; both end at entry 0.
    // With no custom colour in the way, 0x0000FF is found at entry 10, "Red".
    if (at <= 0) {
        setCustom(color);
        at = 0;
    }
    setCurrentIndex(at);
    m_shown = at;
}

void ColorComboBox::setCustom(uint32_t color)
{
    // Colour and icon change together, or the swatch would show another colour than Color()
    // returns.
    setItemData(0, color);
    setItemIcon(0, swatchIcon(color));
}

// Connected to activated, which Qt sends for the user's choices and not for setCurrentIndex, so
// going back to the earlier entry below does not call this again.
void ColorComboBox::chosen(int index)
{
    // The box already stands on entry 0 here, while m_shown still names the entry before it.
    if (index == 0) {
        // The dialog starts at the colour shown before.
        const std::optional<QColor> picked =
            Dialogs().Color(this, ColorFromRGB(itemData(m_shown).toUInt()));
        if (!picked) {
            setCurrentIndex(m_shown);
            return;
        }
        setCustom(rgbOf(*picked));
    }
    // Reached for a listed colour and for a picked one, not after a cancel. Choosing the entry
    // already shown also emits ColorChanged, as activated is sent then too.
    m_shown = index;
    emit ColorChanged(Color());
}

} // namespace korva
