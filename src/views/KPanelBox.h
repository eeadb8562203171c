#pragma once

// The shared layout of the viewer forms: a list on top, a splitter, and below it a scroll box
// of one panel per processor, partition or interface. One or two panels share the box's
// height; from three on each gets half of it and the box scrolls.

#include <QScrollArea>

class QSplitter;

namespace korva {

class TKPanelBox : public QScrollArea {
    Q_OBJECT

public:
    explicit TKPanelBox(QWidget* parent = nullptr);

    // The panel becomes a child of the box, below the panels before it.
    void AddPanel(QWidget* panel);
    const QList<QWidget*>& Panels() const { return m_panels; }
    // Stacks the panels from the top, each as wide as the box.
    void LayoutPanels();
    static int PanelHeight(int clientHeight, int panelCount);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
    QList<QWidget*> m_panels;
};

// Fills form with the list (100 pixels high at first) above a splitter and below.
QSplitter* PlaceListAbove(QWidget* form, QWidget* list, QWidget* below);

} // namespace korva
