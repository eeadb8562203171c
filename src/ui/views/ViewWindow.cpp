/*
 * Shows a multiview as rows of panels, with the viewers fed by shared host sessions. Build()
 * creates rows and panels, then sessions, then viewer forms, and starts polling last; each stage
 * uses what the one before set up. Viewers reach their session by walking up their parents to the
 * panel, so panels can move between rows without being bound again. The window deletes itself when
 * closed, taking the viewers down before the sessions.
 */
#include "ui/views/ViewWindow.h"

#include "ui/framework/DialogService.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ViewerForm.h"
#include "ui/framework/ViewerPlacement.h"
#include "ui/monitor/cpu/CpuStatsView.h"
#include "ui/monitor/disk/PartitionsView.h"
#include "ui/monitor/memory/MemoryStatsView.h"
#include "ui/monitor/network/NetworkInterfacesView.h"
#include "ui/monitor/processes/ProcessListView.h"
#include "ui/monitor/syslog/SysLogView.h"
#include "ui/monitor/system/SystemLoadView.h"
#include "ui/views/ViewPanel.h"
#include "ui/views/ViewRowStrip.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMessageBox>
#include <QShowEvent>
#include <QSplitter>

#include <algorithm>
#include <utility>

namespace korva {

// Read when a window is constructed, so a new value affects only windows created later.
int ViewWindow::PollInterval = TKSession::kPollInterval;

ViewWindow::ViewWindow(QWidget* parent)
    : ViewerWindow(parent), m_sessions(PollInterval), m_client(new QSplitter(Qt::Vertical))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ViewWindow"));
    m_client->setChildrenCollapsible(false);
    setCentralWidget(m_client);
    resize(1024, 768);
}

ViewWindow::~ViewWindow()
{
    // Panels and viewers hold pointers into the sessions, so they must be gone before the sessions
    // are cleared. Left to the base class, they would be destroyed after m_sessions.
    delete takeCentralWidget();
    m_sessions.Clear();
}

const FormClass* ViewWindow::ViewerClassOf(uint8_t categories)
{
    // Indexed by category bit, so the order here must follow the bit numbers.
    const FormClass* classes[] = {FormClassOf<SystemLoadView>(),
                                  FormClassOf<CpuStatsView>(),
                                  FormClassOf<MemoryStatsView>(),
                                  FormClassOf<PartitionsView>(),
                                  FormClassOf<NetworkInterfacesView>(),
                                  FormClassOf<ProcessListView>(),
                                  FormClassOf<SysLogView>()};
    // The lowest bit wins, the same rule as ViewPanel::Category(): for categories 6, bits 1 and 2,
    // the result is classes[1], the CPU view. No bit gives null, and the panel stays without a
    // viewer.
    for (int bit = hcSystemLoad; bit <= hcSyslog; ++bit)
        if (categories & (1u << bit))
            return classes[bit];
    return nullptr;
}

// Meant for one call per window: rows are appended and nothing from an earlier call is removed.
void ViewWindow::Build(const TKMultiViewItem& view)
{
    m_view.Assign(view);

    // Rows and panels first: the viewer forms find their window through their parents.
    QList<TKSessionPanel*> sessionPanels;
    for (int r = 0; r < m_view.Rows.Count(); ++r) {
        const TKViewItem* rowItem = m_view.Rows.Items(r);
        auto* row = new ViewRowStrip(this, m_client);
        m_rows.append(row);
        m_client->addWidget(row);
        for (int p = 0; p < rowItem->Items.Count(); ++p) {
            auto* panel = new ViewPanel(*rowItem->Items.Items(p), row);
            row->InsertPanel(panel);
            sessionPanels.append(panel);
        }
    }

    // When the window changes size the last row takes what the others leave.
    for (int r = 0; r < m_rows.size(); ++r)
        m_client->setStretchFactor(r, r == m_rows.size() - 1 ? 1 : 0);

    m_sessions.Build(sessionPanels, false);
    for (int s = 0; s < m_sessions.Count(); ++s) {
        TKSession* session = m_sessions.Session(s);
        // Every panel handed over above is a ViewPanel, which makes the cast valid. The session
        // must be set before the forms are created, because ConnectionNotifierOf() reads it from
        // the panel.
        for (int p = 0; p < session->PanelCount(); ++p)
            static_cast<ViewPanel*>(session->Panel(p))->SetSession(session);
        // A connection made again comes with fresh data: the viewers bind to it again.
        connect(&session->Monitor(), &HostMonitor::connected, this,
                [this, session] { rebindPanelsOf(session); });
    }

    for (ViewPanel* panel : Panels()) {
        ViewerForm* form =
            CreateViewerForm(ViewerClassOf(panel->Item().Host.Options.Categories), panel->Body());
        panel->SetViewer(form);
        if (!form)
            continue;
        // A log viewer is started with the panel's file; the others bind to the connection
        // directly.
        if (auto* log = qobject_cast<SysLogView*>(form))
            log->SetupLog(panel->SysLogFile());
        else
            form->BindConnection();
    }

    // Four viewers over two sessions of a view named Web read "Web (4 Viewers of 2 Connection) -
    // MultiView".
    setWindowTitle(tr("%1 (%2 Viewers of %3 Connection) - %4")
                       .arg(m_view.Name)
                       .arg(ViewerCount())
                       .arg(m_sessions.Count())
                       .arg(tr("MultiView")));
    // Last, so that the viewers and the reconnect handlers are in place before the first data
    // arrives.
    m_sessions.StartAll();
}

// Built afresh from the layouts on each call, row by row and left to right, so it follows panels
// that were moved.
QList<ViewPanel*> ViewWindow::Panels() const
{
    QList<ViewPanel*> panels;
    for (const ViewRowStrip* row : m_rows)
        for (int i = 0; i < row->PanelCount(); ++i)
            panels.append(row->Panel(i));
    return panels;
}

int ViewWindow::ViewerCount() const
{
    int count = 0;
    for (const ViewPanel* panel : Panels())
        if (panel->Viewer())
            ++count;
    return count;
}

TKConnectionNotifier* ViewWindow::ConnectionNotifierOf(const ViewerForm* form)
{
    // Null comes back for a null form, a form outside any panel and a panel without a session.
    for (QObject* owner = form ? form->parent() : nullptr; owner; owner = owner->parent())
        if (auto* panel = qobject_cast<ViewPanel*>(owner))
            return panel->Session() ? &panel->Session()->Notifier() : nullptr;
    return nullptr;
}

void ViewWindow::rebindPanelsOf(TKSession* session)
{
    for (ViewPanel* panel : Panels())
        if (panel->Session() == session && panel->Viewer())
            panel->Viewer()->BindConnection();
}

bool ViewWindow::CanDropPanel(const ViewPanel* panel, const ViewRowStrip* row) const
{
    if (!panel || !row || !m_rows.contains(const_cast<ViewRowStrip*>(row)))
        return false;
    // Every row except the target must hold at least two panels, so the row a panel leaves is not
    // emptied. With rows of one and three panels, a drop on the first is allowed and a drop on the
    // second is refused.
    for (const ViewRowStrip* other : m_rows)
        if (other != row && other->PanelCount() < 2)
            return false;
    return true;
}

bool ViewWindow::MovePanel(ViewPanel* panel, ViewRowStrip* row, int at)
{
    if (!CanDropPanel(panel, row))
        return false;
    // Within its own row the panel's old place no longer counts.
    if (row->IndexOf(panel) >= 0 && row->IndexOf(panel) < at)
        --at;
    row->InsertPanel(panel, at);
    return true;
}

void ViewWindow::ShareRows()
{
    if (m_rows.isEmpty())
        return;
    // Pending layout work is done first, so that the splitter's height is the current one.
    if (layout())
        layout()->activate();
    const int handles = m_client->handleWidth() * int(m_rows.size() - 1);
    // Only the height left between the handles is shared: 768 high with three rows and handles of
    // 6 gives (768 - 12) / 3 = 252 each.
    const int share = std::max(0, m_client->height() - handles) / int(m_rows.size());
    m_client->setSizes(QList<int>(m_rows.size(), share));
}

void ViewWindow::showEvent(QShowEvent* event)
{
    ViewerWindow::showEvent(event);
    // Only the first show shares the rows, so hiding and showing again keeps the heights the user
    // dragged.
    if (!std::exchange(m_rowsShared, true))
        ShareRows();
}

void ViewWindow::closeEvent(QCloseEvent* event)
{
    // No, Cancel and closing the question all keep the window open.
    if (Dialogs().Question(this, tr("Are you sure to close multiview?"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
        QMessageBox::Yes) {
        event->ignore();
        return;
    }
    event->accept();
}

// The caller must not delete the window or rely on the pointer after it is closed, since closing
// deletes it.
ViewWindow* OpenViewWindow(const TKMultiViewItem& view)
{
    auto* window = NewForm<ViewWindow>();
    window->Build(view);
    window->showMaximized();
    // Shared once more after maximizing, because the first show event may have measured a smaller
    // window.
    window->ShareRows();
    return window;
}

} // namespace korva
