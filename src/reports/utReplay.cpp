/*
 * Steps through the stored lists by one shared index and hands each list's sample at that index to
 * OnSample. Start and the clock's ticks both go through guardedStep to Step, which stops the
 * clock, shows the samples, and starts the clock again while the first list has more. The clock
 * doubles as the running state: running, paused and stopped follow from it and m_paused. Data has
 * to be set before Start.
 */
#include "reports/utReplay.h"

#include "platform/Error.h"

namespace korva {

namespace {

QString progressText(int position, int maximum)
{
    // A zero maximum gives 0 instead of a division by zero; position 1 of 3 gives " 33 % ".
    const double percent = maximum > 0 ? double(position) / double(maximum) * 100.0 : 0.0;
    return QString::asprintf(" %.0f %% ", percent);
}

} // namespace

TKReplayTimer::TKReplayTimer()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (OnTick)
            OnTick();
    });
}

QStringList TKReplay::SpeedChoices()
{
    return {QStringLiteral("1x"), QStringLiteral("2x"),  QStringLiteral("4x"),
            QStringLiteral("8x"), QStringLiteral("16x"), QStringLiteral("24x"),
            QStringLiteral("32x")};
}

QString TKReplay::DefaultSpeed()
{
    return QStringLiteral("8x");
}

int TKReplay::SpeedInterval(const QString& choice)
{
    if (!choice.endsWith(u'x'))
        return 0;
    bool ok = false;
    const int n = choice.chopped(1).toInt(&ok);
    // Whole milliseconds: "8x" gives 10000 / 8 = 1250, "24x" gives 416.
    return ok && n > 0 ? 10000 / n : 0;
}

TKReplay::ClockFactory& TKReplay::DefaultClock()
{
    static ClockFactory factory = [] { return std::make_unique<TKReplayTimer>(); };
    return factory;
}

TKReplay::TKReplay() : m_clock(DefaultClock()()), m_progress(QStringLiteral("0 %"))
{
    m_clock->OnTick = [this] { guardedStep(); };
}

TKReplay::~TKReplay()
{
    // Detached before stopping, so no tick can reach a replay that is being destroyed.
    m_clock->OnTick = nullptr;
    m_clock->Stop();
}

void TKReplay::changed()
{
    if (OnChanged)
        OnChanged();
}

void TKReplay::reset()
{
    m_clock->Stop();
    m_paused = false;
    m_position = 0;
    m_timelinePosition = 0;
    m_progress = QStringLiteral("0 %");
    if (OnReset)
        OnReset();
}

void TKReplay::Start()
{
    if (m_paused) {
        Resume();
        return;
    }
    reset();
    if (m_data.Count() == 0 || m_data[0].Count() == 0) {
        changed();
        return;
    }
    m_timelineMaximum = m_data[0].Count();
    guardedStep();
}

void TKReplay::Stop()
{
    reset();
    changed();
}

void TKReplay::Pause()
{
    if (!IsRunning())
        return;
    m_clock->Stop();
    m_paused = true;
    changed();
}

void TKReplay::Resume()
{
    if (!CanResume())
        return;
    m_paused = false;
    m_clock->Start(m_interval);
    changed();
}

void TKReplay::guardedStep()
{
    try {
        Step();
    } catch (const Error& e) {
        m_clock->Stop();
        // The failed step left m_paused set; with it cleared, Start begins anew instead of
        // resuming at the same index.
        m_paused = false;
        changed();
        if (OnFailed)
            OnFailed(e.message());
    }
}

void TKReplay::Step()
{
    m_clock->Stop();
    m_paused = true;
    const int p = m_position;
    for (int i = 0; i < m_data.Count(); ++i) {
        const TKPmdList& list = m_data[i];
        // A shorter list has run out at this index and drops out while the others go on.
        if (list.Count() <= p)
            continue;
        if (uint8_t(list.Kind()) > uint8_t(TKPmdKind::pkProcess))
            throw Error(QStringLiteral("What PMD Type?"));
        if (OnSample)
            OnSample(list.Kind(), list[p]);
    }
    m_paused = false;
    // With five samples in the first list, index 3 moves on to 4 at 80 %, and index 4 ends the
    // replay at 100 %.
    if (m_data.Count() > 0 && m_data[0].Count() > p + 1) {
        m_position = p + 1;
        m_timelinePosition = p + 1;
        m_progress = progressText(m_timelinePosition, m_timelineMaximum);
        m_clock->Start(m_interval);
    } else {
        // The end: the last sample is shown, and the timeline says so.
        m_timelinePosition = m_timelineMaximum;
        m_progress = progressText(m_timelinePosition, m_timelineMaximum);
    }
    changed();
}

void TKReplay::SetInterval(int ms)
{
    if (ms <= 0 || ms == m_interval)
        return;
    m_interval = ms;
    // Restarting the clock makes the current wait begin again at the new length.
    if (IsRunning())
        m_clock->Start(m_interval);
}

bool TKReplay::SetSpeed(const QString& choice)
{
    const int interval = SpeedInterval(choice);
    if (interval <= 0)
        return false;
    SetInterval(interval);
    return true;
}

} // namespace korva
