/*
 * Stacks panels of equal height in a scrolled column and frees the chart caches of those far out
 * of view. AddPanel only collects panels, and LayoutPanels gives them their places, also after
 * each resize. Scrolling and layout both end in releaseHiddenCaches, which keeps in m_seen the
 * panels whose charts may hold caches.
 */
#include "ui/widgets/PanelBox.h"

#include "ui/charts/ChartWidget.h"

#include <QFrame>
#include <QRect>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

namespace korva {

PanelBox::PanelBox(QWidget* parent) : QScrollArea(parent), m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // LayoutPanels sets the size of the content itself; the scroll area must not stretch it to the
    // viewport.
    setWidgetResizable(false);
    setWidget(m_content);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PanelBox::releaseHiddenCaches);
}

void PanelBox::releaseHiddenCaches()
{
    // One page above and below stays cached, so scrolling back a little draws nothing anew.
    const QRect view(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
    // With a viewport 600 high scrolled to 1200, the view covers 1200 to 1799 and the kept zone
    // 600 to 2399.
    const QRect kept = view.adjusted(0, -view.height(), 0, view.height());
    for (QWidget* panel : m_panels) {
        const QRect area = panel->geometry();
        // A panel in the kept zone but out of view stays in m_seen. Beyond it, remove succeeds
        // just once, so later scrolling does not search its charts again.
        if (area.intersects(view)) {
            m_seen.insert(panel);
        } else if (!area.intersects(kept) && m_seen.remove(panel)) {
            for (ChartWidget* chart : panel->findChildren<ChartWidget*>())
                chart->ReleaseCache();
        }
    }
}

void PanelBox::AddPanel(QWidget* panel)
{
    panel->setParent(m_content);
    m_panels.append(panel);
}

int PanelBox::PanelHeight(int clientHeight, int panelCount)
{
    if (panelCount <= 0)
        return 0;
    // For a height of 600, one panel gets 600, two get 300 each, and five get 300 each and scroll.
    return panelCount < 3 ? clientHeight / panelCount : clientHeight / 2;
}

void PanelBox::LayoutPanels()
{
    if (m_panels.isEmpty())
        return;
    const int h = PanelHeight(viewport()->height(), int(m_panels.size()));
    // The vertical scroll bar takes its width from the panels only when they overflow.
    const bool scrolls = h * m_panels.size() > viewport()->height();
    // A visible bar has already narrowed the viewport, so its width is taken off only while it is
    // still to appear.
    const int w = viewport()->width() - (scrolls && !verticalScrollBar()->isVisible()
                                             ? verticalScrollBar()->sizeHint().width()
                                             : 0);
    for (int i = 0; i < m_panels.size(); ++i)
        m_panels[i]->setGeometry(0, i * h, w, h);
    m_content->resize(w, h * int(m_panels.size()));
    // A new layout moves panels without the scroll value having to change, so the signal alone
    // would miss it.
    releaseHiddenCaches();
}

void PanelBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    LayoutPanels();
}

QSplitter* PlaceListAbove(QWidget* form, QWidget* list, QWidget* below)
{
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Vertical, form);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(list);
    splitter->addWidget(below);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // As children cannot collapse, this is the least height the user can drag the list to.
    list->setMinimumHeight(40);
    splitter->setSizes({100, 400});
    layout->addWidget(splitter);
    return splitter;
}

} // namespace korva
