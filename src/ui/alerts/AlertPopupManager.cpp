/*
 * Takes fired alerts from the evaluation's hook and shows them as desktop notifications or as
 * pop-ups. ShowPopup() takes a slot and lists the pop-up; the pop-up's destructor calls
 * PopupClosed(), which undoes both and marks the alert seen.
 */
#include "ui/alerts/AlertPopupManager.h"

#include "alerts/utAlertPolicy.h"
#include "config/utOptionPolicy.h"
#include "ui/alerts/AlertPopup.h"
#include "ui/alerts/DesktopNotifier.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>

namespace korva {

AlertPopupManager::AlertPopupManager(QObject* parent) : QObject(parent)
{
    WorkArea = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    };
    SetAlertPopupHook(
        [this](const TKHostItem& host, const TKAlertHistory& entry) { Show(host, entry); });
}

AlertPopupManager::~AlertPopupManager()
{
    // The hook holds this object, so it is cleared before anything is torn down.
    SetAlertPopupHook({});
    while (!m_popups.isEmpty())
        delete m_popups.last(); // reports back and leaves the list
}

void AlertPopupManager::Show(const TKHostItem& host, const TKAlertHistory& entry)
{
    if (AlertNotifyOptions().DesktopNotifications) {
        // The desktop's service may not answer: our own pop-up then shows the alert.
        Notifier()->Notify(
            host, entry, [this](const TKHostItem& h, const TKAlertHistory& e) { ShowPopup(h, e); });
        return;
    }
    ShowPopup(host, entry);
}

DesktopNotifier* AlertPopupManager::Notifier()
{
    // A notifier that was set wins, and the session bus is then not touched.
    if (m_notifier)
        return m_notifier;
    if (!m_sessionNotifier)
        m_sessionNotifier = std::make_unique<DesktopNotifier>(QDBusConnection::sessionBus());
    return m_sessionNotifier.get();
}

AlertPopup* AlertPopupManager::ShowPopup(const TKHostItem& host, const TKAlertHistory& entry)
{
    const int slot = m_slots.Take();
    auto* popup = new AlertPopup(host, entry, this, slot, Timings);
    // Listed before it is shown, because PopupClosed() ignores a pop-up it does not find in the
    // list.
    m_popups.append(popup);
    popup->move(PopupSlotPosition(slot, WorkArea(), popup->size()));
    popup->Popup();
    return popup;
}

void AlertPopupManager::PopupClosed(int slot, AlertPopup* popup)
{
    // Only the first report counts, so a slot is not freed twice.
    if (!m_popups.removeOne(popup))
        return;
    m_slots.Free(slot);
    // Called from the pop-up's destructor body, when its host and entry still exist.
    MarkSeen(popup->Host(), popup->Entry());
}

} // namespace korva
