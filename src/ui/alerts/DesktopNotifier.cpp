/*
 * Sends fired alerts to the desktop's notification service over D-Bus and follows what becomes of
 * them. Notify sends the call without waiting; the reply either files the alert under the number
 * the service gave or runs the fallback. The service's later signals carry that number, which
 * leads back to the alert to open it or mark it seen. An alert stays in m_shown until its
 * notification is closed.
 */
#include "ui/alerts/DesktopNotifier.h"

#include "alerts/KAlertText.h"
#include "alerts/utAlertPolicy.h"
#include "ui/alerts/AlertView.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace korva {

const QString DesktopNotifier::kService = QStringLiteral("org.freedesktop.Notifications");
const QString DesktopNotifier::kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString DesktopNotifier::kInterface = QStringLiteral("org.freedesktop.Notifications");

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // The SLOT strings are matched at run time, so they must agree with the slot declarations in
    // the header.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

QString DesktopNotifier::Summary(const TKHostItem& host, const TKAlertHistory& entry)
{
    const QString who = host.Name.isEmpty() ? host.Username + u'@' + host.Address : host.Name;
    // The two-argument arg() replaces both places in one pass, so a "%2" within a host name stays
    // as it is.
    return tr("%1: %2").arg(who, AlertLevelLongText(entry.Level()));
}

QString DesktopNotifier::Body(const TKAlertHistory& entry)
{
    // Services may read the body as simple markup.
    return AlertText(entry).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toHtmlEscaped();
}

void DesktopNotifier::Notify(const TKHostItem& host, const TKAlertHistory& entry, Fallback fallback)
{
    if (!m_bus.isConnected()) {
        fallback(host, entry);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    // The uchar makes this a D-Bus byte, the type the service expects; 2 is critical, 1 normal.
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue(uchar(entry.Level() == lvCritical ? 2 : 1)));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("korva"));
    // Order and types form the call's signature, hence the explicit uint and int. 0 replaces no
    // earlier notification, -1 leaves the display time to the service, and "default" is the key
    // actionInvoked looks for.
    call << QStringLiteral("Korva") << uint(0) << QStringLiteral("dialog-warning")
         << Summary(host, entry) << Body(entry)
         << QStringList{QStringLiteral("default"), tr("Show")} << hints << int(-1);

    // The reply comes after Notify has returned, so host and entry are copied. The shared pointer
    // keeps the lambda copyable although Entry is a unique_ptr.
    auto shown = std::make_shared<Shown>();
    shown->Host = host;
    shown->Entry = std::make_unique<TKAlertHistory>();
    shown->Entry->Assign(&entry);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, shown, fallback = std::move(fallback)](QDBusPendingCallWatcher* w) {
                // Deleted later because the watcher is still emitting its signal.
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    fallback(shown->Host, *shown->Entry);
                    return;
                }
                const uint id = reply.value();
                m_shown[id] = Shown{shown->Host, std::move(shown->Entry)};
                emit notified(id);
            });
}

void DesktopNotifier::actionInvoked(uint id, const QString& action)
{
    // Numbers not in the map, such as those of other programs' notifications, are ignored.
    const auto at = m_shown.find(id);
    if (at == m_shown.end() || action != QLatin1String("default"))
        return;
    AlertView::ViewHistory(at->second.Host, *at->second.Entry);
}

void DesktopNotifier::notificationClosed(uint id, uint)
{
    const auto at = m_shown.find(id);
    if (at == m_shown.end())
        return;
    // Must come before the erase, which destroys the entry.
    MarkSeen(at->second.Host, *at->second.Entry);
    m_shown.erase(at);
}

} // namespace korva
