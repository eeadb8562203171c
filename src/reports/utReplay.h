#pragma once

// Playing a report's stored samples back one index at a time, as a film of the period: the first
// list sets the pace and the timeline, the others step along with it by index.

#include "reports/KPmd.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace korva {

// What paces a replay: a timer in the program, the test's own hand in the tests.
class TKReplayClock {
public:
    virtual ~TKReplayClock() = default;
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    // Run on every tick.
    std::function<void()> OnTick;
};

class TKReplayTimer : public TKReplayClock {
public:
    TKReplayTimer();
    void Start(int intervalMs) override { m_timer.start(intervalMs); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class TKReplay {
public:
    static constexpr int kDefaultIntervalMs = 1250;

    // "1x" to "32x", and the one chosen at first ("8x").
    static QStringList SpeedChoices();
    static QString DefaultSpeed();
    // 10000 ms divided by the number before the trailing "x"; 0 when there is no positive one.
    static int SpeedInterval(const QString& choice);

    // The clock every new replay gets; tests install a manual one.
    using ClockFactory = std::function<std::unique_ptr<TKReplayClock>()>;
    static ClockFactory& DefaultClock();

    TKReplay();
    ~TKReplay();
    TKReplay(const TKReplay&) = delete;
    TKReplay& operator=(const TKReplay&) = delete;

    void SetData(TKPmdLists data) { m_data = std::move(data); }
    const TKPmdLists& Data() const { return m_data; }

    // Each shown sample, with the kind of its list.
    std::function<void(TKPmdKind kind, const TKPmd& sample)> OnSample;
    // The shown samples are to be cleared.
    std::function<void()> OnReset;
    // After every change of position, running or pausing.
    std::function<void()> OnChanged;
    // A step that failed (a list of no known kind); the replay has stopped.
    std::function<void(const QString& message)> OnFailed;

    // Resumes when paused; otherwise starts over from the first sample and shows it at once.
    void Start();
    // Back to the beginning, the shown samples cleared.
    void Stop();
    void Pause();
    void Resume();
    // Shows the samples at the current index and moves on, or ends after the first list's last
    // sample. Raises "What PMD Type?" for a list of no known kind.
    void Step();

    int Interval() const { return m_interval; }
    // A running replay goes on at the new pace from the next step.
    void SetInterval(int ms);
    // False, and nothing changes, when the choice names no speed.
    bool SetSpeed(const QString& choice);

    bool IsRunning() const { return m_clock->IsActive(); }
    bool IsPaused() const { return m_paused; }
    // The index of the next sample.
    int Position() const { return m_position; }
    int TimelinePosition() const { return m_timelinePosition; }
    int TimelineMaximum() const { return m_timelineMaximum; }
    // " 40 % " while playing, "0 %" when stopped.
    QString Progress() const { return m_progress; }

    bool CanStart() const { return !IsRunning(); }
    bool CanStop() const { return IsRunning(); }
    bool CanPause() const { return IsRunning(); }
    bool CanResume() const { return !IsRunning() && m_paused; }

private:
    void reset();
    void changed();
    // A step from the clock or from Start: a failure stops the replay and is reported.
    void guardedStep();

    TKPmdLists m_data;
    std::unique_ptr<TKReplayClock> m_clock;
    int m_interval = kDefaultIntervalMs;
    int m_position = 0;
    int m_timelinePosition = 0;
    int m_timelineMaximum = 0;
    bool m_paused = false;
    QString m_progress;
};

} // namespace korva
