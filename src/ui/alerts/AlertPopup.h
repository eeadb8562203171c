#pragma once

#include "alerts/KAlerts.h"
#include "alerts/utAlertPopup.h"

#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPropertyAnimation;
class QToolButton;

namespace korva {

class AlertPopupManager;

// The small window of a fired alert: it fades in without taking the focus, stays seven seconds
// (longer while the mouse rests on it) and closes; a click on it opens the alert as it fired.
// When it goes it tells its manager, which marks the alert seen.
class AlertPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 329;
    static constexpr int kHeight = 60;
    static constexpr int kGripHeight = 7;

    // slot: the stacking slot the manager gave it (-1: none, the platform places it).
    AlertPopup(const TKHostItem& host, const TKAlertHistory& entry, AlertPopupManager* manager,
               int slot, const TKPopupTimings& timings);
    ~AlertPopup() override;

    // Shows it and fades it in; the display phase starts when it is fully shown.
    void Popup();

    int Slot() const { return m_slot; }
    const TKHostItem& Host() const { return m_host; }
    const TKAlertHistory& Entry() const { return *m_entry; }
    bool Clicked() const { return m_clicked; }
    // The display phase runs (it closes when it ends).
    bool Displaying() const { return m_displayTimer.isActive(); }
    // The mouse rests on it: it stays until the mouse leaves.
    bool Paused() const { return m_mouseTimer.isActive(); }
    const QTimer& DisplayTimer() const { return m_displayTimer; }
    const QTimer& MouseTimer() const { return m_mouseTimer; }
    QLabel* TimeLine() const { return m_time; }
    QLabel* TextArea() const { return m_text; }
    QLabel* IconLabel() const { return m_icon; }
    QToolButton* CloseButton() const { return m_close; }

    // What the timers do, for tests that do not wait for them.
    void DisplayEnded();
    void MouseCheck();
    // The mouse moved over it.
    void MouseMoved();
    // A click on the time line, the icon or the text: the alert's view opens and it closes.
    void Activate();

    // Where the mouse is, in screen coordinates; tests place it.
    std::function<QPoint()> CursorPos;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void startDisplay();
    void hover(bool over);

    TKHostItem m_host;
    std::unique_ptr<TKAlertHistory> m_entry;
    QPointer<AlertPopupManager> m_manager;
    int m_slot;
    TKPopupTimings m_timings;
    bool m_clicked = false;
    QTimer m_displayTimer;
    QTimer m_mouseTimer;
    QPropertyAnimation* m_blend = nullptr;
    QLabel* m_icon;
    QLabel* m_time;
    QLabel* m_text;
    QToolButton* m_close;
    QPoint m_dragFrom{-1, -1}; // where a drag on the grip began, relative to the window
};

} // namespace korva
