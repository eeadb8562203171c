#pragma once

#include <QWidget>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QHBoxLayout;
class QMimeData;

namespace korva {

class ViewPanel;
class ViewWindow;

// One row of a view window: its panels side by side, each the same width. Panels dragged from
// another row are dropped here when the window allows it.
class ViewRowStrip : public QWidget {
    Q_OBJECT
public:
    ViewRowStrip(ViewWindow* window, QWidget* parent = nullptr);

    int PanelCount() const;
    ViewPanel* Panel(int i) const;
    int IndexOf(const ViewPanel* panel) const;
    // Puts panel at position at (the end when out of range), taking it from its old row.
    void InsertPanel(ViewPanel* panel, int at = -1);
    // The position a panel dropped at x (in this widget) takes.
    int DropIndex(int x) const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ViewPanel* dragged(const QMimeData* mime) const;

    ViewWindow* m_window;
    QHBoxLayout* m_layout;
};

} // namespace korva
