#pragma once

// Writing a store soon after it changes, so that a console ended without its Exit (killed, or
// its session gone) keeps what the user did. A change starts a single-shot timer; every change
// until it fires is written by the one save it makes.

#include "config/StoreNotifier.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace korva {

class TKStoreSaver : public QObject {
    Q_OBJECT
public:
    // name: the store's file name, by which Find knows the saver; save writes the store and
    // logs its own failures.
    TKStoreSaver(const QString& name, std::function<void()> save, QObject* parent = nullptr);
    ~TKStoreSaver() override;
    TKStoreSaver(const TKStoreSaver&) = delete;
    TKStoreSaver& operator=(const TKStoreSaver&) = delete;

    // How long after the first change of a burst its save comes: a second, unless changed
    // (tests make it short). Savers take it when they schedule.
    static std::chrono::milliseconds Delay();
    static void SetDelay(std::chrono::milliseconds delay);
    // The saver of the store of that name while one lives; null otherwise.
    static TKStoreSaver* Find(const QString& name);

    const QString& Name() const { return m_name; }
    // Starts the timer unless a save is pending already. Called from another thread, it is
    // handed to the saver's own.
    void Schedule();
    // Schedules a save at every change notifier announces, for as long as both live.
    void Follow(const StoreNotifier* notifier);
    // Makes a pending save at once; nothing when none is pending.
    void Flush();
    // Forgets a pending save: for an owner about to write the store itself.
    void Cancel() { m_timer.stop(); }
    bool IsPending() const { return m_timer.isActive(); }
    // The saves this saver has made.
    int Saves() const { return m_saves; }

private:
    void save();

    QString m_name;
    std::function<void()> m_save;
    QTimer m_timer;
    int m_saves = 0;
};

} // namespace korva
