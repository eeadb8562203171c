/*
 * Shows one monitored category of one host as a framed panel with a draggable caption. The panel
 * works from its own copy of the view item, and that copy decides the category, the log path and
 * the first caption. The viewer form and the session are set from outside after construction. A
 * drag carries the panel's own address as text, which the row strip under the mouse looks up again
 * among its window's panels.
 */
#include "ui/views/ViewPanel.h"

#include "config/utHostPolicy.h"

#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QVBoxLayout>

namespace korva {

const QString ViewPanel::MimeType = QStringLiteral("application/x-korva-view-panel");

ViewPanel::ViewPanel(const TKViewItem& item, QWidget* parent)
    : QFrame(parent), m_caption(new QLabel), m_body(new QWidget)
{
    m_item.Assign(item);
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    // The row shares its width out evenly, whatever the viewer would like: what does not fit
    // is cut off rather than pushing the other panels away.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // The caption bar reads like a docked window's title, in the selection colours.
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Highlight);
    m_caption->setForegroundRole(QPalette::HighlightedText);
    m_caption->setContentsMargins(6, 2, 6, 2);
    m_caption->setCursor(Qt::OpenHandCursor);
    m_caption->setToolTip(tr("Drag to move the panel to another row"));
    m_caption->installEventFilter(this);
    layout->addWidget(m_caption);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    layout->addWidget(m_body, 1);
    SetCaption(PanelCaptionLong(m_item));
}

// Tests the bits from the lowest up, so an item with several categories shows just the first; -1
// means none is set.
int ViewPanel::Category() const
{
    const uint8_t categories = m_item.Host.Options.Categories;
    for (int bit = hcSystemLoad; bit <= hcSyslog; ++bit)
        if (categories & (1u << bit))
            return bit;
    return -1;
}

QString ViewPanel::Caption() const
{
    return m_caption->text();
}

void ViewPanel::SetCaption(const QString& caption)
{
    m_caption->setText(caption);
    m_caption->setAccessibleName(caption);
    setAccessibleName(caption);
}

bool ViewPanel::ShowsSysLog() const
{
    return Category() == hcSyslog;
}

QString ViewPanel::SysLogFile() const
{
    const QString path = GetSysLogOfView(m_item.Host);
    return path.isEmpty() ? QStringLiteral("/var/log/messages") : path;
}

// Turns a left press followed by enough movement on the caption into a drag. Presses and releases
// still go on to the label.
bool ViewPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_caption)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressed = mouse->button() == Qt::LeftButton;
        m_pressedAt = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        break;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The distance keeps a slightly shaky click from becoming a drag: with a start distance of
        // 10, a move of 6 right and 4 down starts one, 5 and 4 does not.
        if (!m_pressed || (mouse->position().toPoint() - m_pressedAt).manhattanLength() <
                              QApplication::startDragDistance())
            break;
        // Cleared before exec(), which runs its own event loop and may swallow the release;
        // otherwise the next plain mouse move could start another drag.
        m_pressed = false;
        auto* mime = new QMimeData;
        // The address is written as decimal digits and has meaning only inside this process.
        mime->setData(MimeType, QByteArray::number(quintptr(this)));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->setPixmap(m_caption->grab());
        drag->exec(Qt::MoveAction);
        return true;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace korva
