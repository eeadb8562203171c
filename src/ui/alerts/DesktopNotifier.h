#pragma once

#include "alerts/KAlerts.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace korva {

// Fired alerts as the desktop's own notifications (org.freedesktop.Notifications): summary the
// host and level, body the alert text, and a default action that opens the alert as it fired.
// A notification the service closes marks its alert seen. When the service does not answer,
// the fallback shows the alert instead.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    using Fallback = std::function<void(const TKHostItem& host, const TKAlertHistory& entry)>;

    static const QString kService;
    static const QString kPath;
    static const QString kInterface;

    explicit DesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    void Notify(const TKHostItem& host, const TKAlertHistory& entry, Fallback fallback);
    // Notifications the service showed and has not closed yet.
    int OpenCount() const { return int(m_shown.size()); }

    static QString Summary(const TKHostItem& host, const TKAlertHistory& entry);
    static QString Body(const TKAlertHistory& entry);

signals:
    // The service answered with the notification's number.
    void notified(uint id);

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    struct Shown {
        TKHostItem Host;
        std::unique_ptr<TKAlertHistory> Entry;
    };
    QDBusConnection m_bus;
    std::map<uint, Shown> m_shown;
};

} // namespace korva
