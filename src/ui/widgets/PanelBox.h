#pragma once

#include <QList>
#include <QScrollArea>
#include <QSet>

class QResizeEvent;
class QSplitter;
class QWidget;

namespace korva {

class PanelBox : public QScrollArea {
    Q_OBJECT

public:
    explicit PanelBox(QWidget* parent = nullptr);

    // The panel becomes a child of the box, below the panels before it.
    void AddPanel(QWidget* panel);
    const QList<QWidget*>& Panels() const { return m_panels; }
    // Stacks the panels from the top, each as wide as the box.
    void LayoutPanels();
    static int PanelHeight(int clientHeight, int panelCount);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Charts of panels out of view give up their cached pictures: a host with a thousand
    // partitions, scrolled through once, would otherwise keep a thousand of them.
    void releaseHiddenCaches();

    QWidget* m_content;
    QList<QWidget*> m_panels;
    // Panels that were in view since their caches were last released.
    QSet<QWidget*> m_seen;
};

// Fills form with the list (100 pixels high at first) above a splitter and below.
QSplitter* PlaceListAbove(QWidget* form, QWidget* list, QWidget* below);

} // namespace korva
