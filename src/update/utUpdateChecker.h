#pragma once

// The console's daily update check: the engine in check-only mode on a timer, and a
// notification when something newer exists.

#include "update/LmAutoUpdateEngine.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace korva {

// The value of "update" in url.dat (name without regard to case, value untrimmed); empty when
// the file or the name is missing.
QString ReadUpdateUrl(const QString& urlDatFile);
// Only http:// and https:// manifests are fetched.
bool IsUpdateUrlAllowed(const QString& url);

class TKUpdateChecker {
public:
    static constexpr int kDayMs = 86400000;

    TKUpdateChecker(const QString& manifestUrl, int intervalMs, const QString& programDir);
    TKUpdateChecker(const TKUpdateChecker&) = delete;

    // Called when a check found items this installation needs.
    std::function<void()> OnNotify;
    // Called after every check, whatever its outcome (for tests and the log).
    std::function<void(TLmAutoUpdateEngine*)> OnCheckFinished;

    bool IsWaiting() const { return m_timer.isActive(); }
    TLmAutoUpdateEngine& Engine() { return m_engine; }

private:
    void Tick();

    QString m_url;
    QTimer m_timer;
    TLmAutoUpdateEngine m_engine;
};

// The checker of the running console: made when url.dat names an allowed manifest.
TKUpdateChecker* UpdateChecker();
void InitializeUpdateChecker();
void FinalizeUpdateChecker();

} // namespace korva
