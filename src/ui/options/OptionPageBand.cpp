/*
 * Sets up the fixed-height band by handing the title and description to a DescriptionPainter
 * member that has this widget as its paint box.
 */
#include "ui/options/OptionPageBand.h"

#include "alerts/KAlerts.h"
#include "config/utOptionPolicy.h"
#include "shell/utGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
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

namespace korva {

OptionPageBand::OptionPageBand(const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent)
{
    m_painter.BackgroundColor = 0xFFFFFF;
    m_painter.SetPaintBox(this);
    m_painter.SetTitle(title);
    m_painter.SetDescription(description);
    setFixedHeight(66);
    // The band has no child labels that a screen reader could read, so both texts are also set as
    // its accessible name and description.
    setAccessibleName(title);
    setAccessibleDescription(description);
}

} // namespace korva
