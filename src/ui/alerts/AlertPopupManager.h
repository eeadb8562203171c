#pragma once

#include "alerts/KAlerts.h"
#include "alerts/utAlertPopup.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>

namespace korva {

class AlertPopup;
class DesktopNotifier;

// The console's one owner of alert pop-ups: every alert that fires pops up in the lowest free
// stacking slot (or, when the user chose it and the desktop has the service, as a desktop
// notification); a closing pop-up marks its alert seen and frees its slot. Going away, it
// closes the open pop-ups, last first. While it lives it is the evaluation's pop-up.
class AlertPopupManager : public QObject {
    Q_OBJECT
public:
    explicit AlertPopupManager(QObject* parent = nullptr);
    ~AlertPopupManager() override;

    // Shows the alert as it fired: a desktop notification when the options ask for one, else
    // (and whenever the desktop does not answer) a pop-up of our own.
    void Show(const TKHostItem& host, const TKAlertHistory& entry);
    // A pop-up of our own, in the lowest free slot.
    AlertPopup* ShowPopup(const TKHostItem& host, const TKAlertHistory& entry);
    // A pop-up tells that it goes: its alert is marked seen and its slot freed.
    void PopupClosed(int slot, AlertPopup* popup);

    const QList<AlertPopup*>& Popups() const { return m_popups; }
    const TKPopupSlots& Slots() const { return m_slots; }

    // The timings of new pop-ups, and the desktop's work area; tests set both.
    TKPopupTimings Timings;
    std::function<QRect()> WorkArea;
    // Where desktop notifications go: the one set, else one on the session bus, made when the
    // first alert is to be shown that way.
    DesktopNotifier* Notifier();
    void SetNotifier(DesktopNotifier* notifier) { m_notifier = notifier; }

private:
    QList<AlertPopup*> m_popups;
    TKPopupSlots m_slots;
    DesktopNotifier* m_notifier = nullptr;
    std::unique_ptr<DesktopNotifier> m_sessionNotifier;
};

} // namespace korva
