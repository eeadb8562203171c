/*
 * Holds the panels of one row and takes dropped ones. The layout is the only record of which
 * panels are in the row and in what order. A drop is turned back into a panel, tested by the
 * window and then moved by it, because only the window knows the other rows.
 */
#include "ui/views/ViewRowStrip.h"

#include "ui/views/ViewPanel.h"
#include "ui/views/ViewWindow.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>

namespace korva {

ViewRowStrip::ViewRowStrip(ViewWindow* window, QWidget* parent)
    : QWidget(parent), m_window(window), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

int ViewRowStrip::PanelCount() const
{
    return m_layout->count();
}

ViewPanel* ViewRowStrip::Panel(int i) const
{
    QLayoutItem* item = m_layout->itemAt(i);
    return item ? qobject_cast<ViewPanel*>(item->widget()) : nullptr;
}

int ViewRowStrip::IndexOf(const ViewPanel* panel) const
{
    return m_layout->indexOf(const_cast<ViewPanel*>(panel));
}

void ViewRowStrip::InsertPanel(ViewPanel* panel, int at)
{
    // Taken out before the range check, so a panel already in this row is not counted: in a row of
    // three, the end is then position 2.
    if (QWidget* from = panel->parentWidget(); from && from->layout())
        from->layout()->removeWidget(panel);
    if (at < 0 || at > PanelCount())
        at = PanelCount();
    // Every panel of a row takes the same share of its width.
    m_layout->insertWidget(at, panel, 1);
    // A change of parent hides a widget, so a panel from another row has to be shown again.
    panel->show();
}

// The drop goes before the first panel whose centre lies right of x. With two panels 100 wide side
// by side, centred at 49 and 149, x = 60 gives 1 and x = 160 gives 2.
int ViewRowStrip::DropIndex(int x) const
{
    for (int i = 0; i < PanelCount(); ++i) {
        const QRect r = Panel(i)->geometry();
        if (x < r.center().x())
            return i;
    }
    return PanelCount();
}

ViewPanel* ViewRowStrip::dragged(const QMimeData* mime) const
{
    if (!mime || !mime->hasFormat(ViewPanel::MimeType))
        return nullptr;
    // The number is only compared, not used as a pointer; text that is no number reads as 0 and
    // matches no panel.
    const quintptr key = mime->data(ViewPanel::MimeType).toULongLong();
    // Only a panel of this window: the key is checked against its own panels.
    for (ViewPanel* panel : m_window->Panels())
        if (quintptr(panel) == key)
            return panel;
    return nullptr;
}

void ViewRowStrip::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_window->CanDropPanel(dragged(event->mimeData()), this))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ViewRowStrip::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_window->CanDropPanel(dragged(event->mimeData()), this))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ViewRowStrip::dropEvent(QDropEvent* event)
{
    ViewPanel* panel = dragged(event->mimeData());
    if (!m_window->CanDropPanel(panel, this)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The index still counts the panel at its old place; MovePanel() corrects that for a move
    // within the row.
    m_window->MovePanel(panel, this, DropIndex(event->position().toPoint().x()));
}

} // namespace korva
