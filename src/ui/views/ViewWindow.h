#pragma once

#include "config/KMultiView.h"
#include "sessions/KSession.h"
#include "ui/framework/ViewerWindow.h"

#include <QList>
#include <QSplitter>
#include <QString>

class QCloseEvent;
class QShowEvent;
class QWidget;

namespace korva {

struct FormClass;
class ViewPanel;
class ViewRowStrip;

// A view's rows of panels with live data: one session per host of the view, polling what the
// host's panels show, each panel holding the viewer form of its category.
class ViewWindow : public ViewerWindow {
    Q_OBJECT
public:
    // The poll interval of the sessions of new windows; tests shorten or lengthen it.
    static int PollInterval;

    explicit ViewWindow(QWidget* parent = nullptr);
    // The viewers go before the sessions that feed them.
    ~ViewWindow() override;

    QWidget* GetViewerHost() override { return m_client; }
    // No one connection: each panel has its own (ConnectionNotifierOf).
    TKConnectionNotifier* GetConnectionNotifier() override { return nullptr; }
    TKConnectionNotifier* ConnectionNotifierOf(const ViewerForm* form) override;

    // Sessions, rows and panels, viewers and caption for a copy of view; then the sessions start.
    void Build(const TKMultiViewItem& view);
    // The window's own copy: later edits of the view elsewhere do not reach it.
    const TKMultiViewItem& View() const { return m_view; }
    TKSessionList& Sessions() { return m_sessions; }
    int RowCount() const { return int(m_rows.size()); }
    ViewRowStrip* Row(int i) const { return m_rows.at(i); }
    // Every panel, row by row, left to right.
    QList<ViewPanel*> Panels() const;
    int ViewerCount() const;

    // The viewer form of a category (the lowest bit set decides); none for no category.
    static const FormClass* ViewerClassOf(uint8_t categories);

    // A row takes a dragged panel only while every other row holds at least two, so no row can
    // be emptied.
    bool CanDropPanel(const ViewPanel* panel, const ViewRowStrip* row) const;
    // Moves panel to position at of row; false when the row does not take it.
    bool MovePanel(ViewPanel* panel, ViewRowStrip* row, int at = -1);
    // Every row the same share of the client height (done when the window is first shown).
    void ShareRows();
    // The rows, one above the other; the user may resize them.
    QSplitter* RowSplitter() const { return m_client; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebindPanelsOf(TKSession* session);

    TKMultiViewItem m_view;
    TKSessionList m_sessions;
    QSplitter* m_client;
    bool m_rowsShared = false;
    QList<ViewRowStrip*> m_rows;
};

// Makes a view window for a copy of view, shows it maximized and returns it.
ViewWindow* OpenViewWindow(const TKMultiViewItem& view);

} // namespace korva
