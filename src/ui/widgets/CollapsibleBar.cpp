/*
 * Makes a header button that folds a body of item buttons. The header's checked state is the one
 * record of whether the bar is open: a click toggles it, and the toggled signal calls SetExpanded,
 * which sets the arrow and shows or hides the body. A click on an item is passed on as ItemClicked
 * with the form class and caption given to AddItem.
 */
#include "ui/widgets/CollapsibleBar.h"

#include "alerts/utAlertPolicy.h"
#include "config/utHostPolicy.h"
#include "platform/utFormats.h"
#include "platform/utLog.h"
#include "sessions/HostMonitor.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/Palette.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QDockWidget>
#include <QFont>
#include <QIcon>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QSizePolicy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QString>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace korva {

// Members are initialized in the order the header declares them, so m_body must stay declared
// before m_bodyLayout, which is built on it. Header and body get their parent when they are added
// to the outer layout.
CollapsibleBar::CollapsibleBar(const QString& title, QWidget* parent)
    : QWidget(parent), m_header(new QToolButton), m_body(new QWidget),
      m_bodyLayout(new QVBoxLayout(m_body))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(0);
    m_header->setText(title);
    m_header->setAccessibleName(title);
    m_header->setCheckable(true);
    // Checked before toggled is connected, so SetExpanded does not run here and the arrow is set
    // by hand.
    m_header->setChecked(true);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    m_header->setAutoFillBackground(true);
    ShowRoleAs(m_header, QPalette::Button, QPalette::Base);
    ShowRoleAs(m_header, QPalette::ButtonText, QPalette::Link);
    layout->addWidget(m_header);
    m_body->setAutoFillBackground(true);
    QPalette bodyPalette = m_body->palette();
    bodyPalette.setColor(QPalette::Window, BarBodyColor(bodyPalette));
    m_body->setPalette(bodyPalette);
    m_bodyLayout->setContentsMargins(4, 4, 4, 4);
    m_bodyLayout->setSpacing(0);
    layout->addWidget(m_body);
    connect(m_header, &QToolButton::toggled, this, &CollapsibleBar::SetExpanded);
}

QToolButton* CollapsibleBar::AddItem(const QString& caption, const QIcon& icon,
                                     const FormClass* formClass)
{
    auto* item = new QToolButton(m_body);
    item->setText(caption);
    item->setToolTip(caption);
    item->setAccessibleName(caption);
    item->setIcon(icon);
    item->setAutoRaise(true);
    item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    item->setCursor(Qt::PointingHandCursor);
    ShowRoleAs(item, QPalette::ButtonText, QPalette::Link);
    m_bodyLayout->addWidget(item);
    m_items.append(item);
    // The caption is copied into the handler: changing the button's text later does not change
    // what is emitted. The form class is kept as a bare pointer and must outlive the button.
    connect(item, &QToolButton::clicked, this,
            [this, formClass, caption] { emit ItemClicked(formClass, caption); });
    return item;
}

void CollapsibleBar::Clear()
{
    // Deleting a button also takes it out of the body and its layout, but not out of m_items,
    // which has to be emptied separately.
    qDeleteAll(m_items);
    m_items.clear();
}

void CollapsibleBar::DeleteItem(const QString& caption)
{
    // Searches from the end: with the captions A, B, A, deleting A removes index 2 and leaves A,
    // B.
    for (qsizetype i = m_items.size() - 1; i >= 0; --i)
        if (m_items[i]->text() == caption) {
            delete m_items.takeAt(i);
            return;
        }
}

bool CollapsibleBar::IsExpanded() const
{
    return m_header->isChecked();
}

void CollapsibleBar::SetExpanded(bool expanded)
{
    // When this changes the state, toggled calls SetExpanded again with the same value; that inner
    // call finds the state already set, raises no signal, and so the recursion ends after one
    // step.
    m_header->setChecked(expanded);
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
}

} // namespace korva
