#pragma once

// A replay clock the test moves by hand: it remembers each start's interval and ticks only when
// told, so no test waits for the real pace.

#include "reports/utReplay.h"

#include <QList>

namespace korva::test {

class ManualReplayClock : public TKReplayClock {
public:
    void Start(int intervalMs) override
    {
        Starts.append(intervalMs);
        m_active = true;
    }
    void Stop() override { m_active = false; }
    bool IsActive() const override { return m_active; }
    // One tick of a running clock; false when it was not running.
    bool Tick()
    {
        if (!m_active || !OnTick)
            return false;
        OnTick();
        return true;
    }
    // Ticks until the clock stops; the number of ticks.
    int RunOut(int limit = 100000)
    {
        int ticks = 0;
        while (ticks < limit && Tick())
            ++ticks;
        return ticks;
    }

    QList<int> Starts;

private:
    bool m_active = false;
};

// While it lives, every new replay gets a manual clock; Last() is the newest one.
class ManualReplayClocks {
public:
    ManualReplayClocks() : m_previous(TKReplay::DefaultClock())
    {
        TKReplay::DefaultClock() = [this] {
            auto clock = std::make_unique<ManualReplayClock>();
            m_last = clock.get();
            return clock;
        };
    }
    ~ManualReplayClocks() { TKReplay::DefaultClock() = m_previous; }
    ManualReplayClock* Last() const { return m_last; }

private:
    TKReplay::ClockFactory m_previous;
    ManualReplayClock* m_last = nullptr;
};

} // namespace korva::test
