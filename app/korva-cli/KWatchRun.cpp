/*
 * Runs the watch from the first login to the exit code, as JSON lines, plain snapshots or an
 * ncurses screen. RunWatch logs in and picks the mode; runLines polls and prints on the calling
 * thread. runScreen keeps the calling thread for keys and drawing and leaves the polling to
 * pollLoop on a second one, the two meeting in an Exchange under its mutex: actions go one way,
 * results and outcomes come back. Both modes hold on to the last good sample so that the next one
 * can be turned into rates.
 */
#include "KWatchRun.h"

#include <QDateTime>
#include <QJsonDocument>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <optional>
#include <thread>

// Last, and as functions: its macros (move, erase, timeout, ...) would take over names of the
// standard library.
#define NCURSES_NOMACROS
#include <curses.h>

namespace korva {

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration interval(const TKWatchOptions& o)
{
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(o.IntervalSeconds));
}

QString retryText(const TKWatchOptions& o)
{
    return QStringLiteral("; retrying every %1 s").arg(o.IntervalSeconds, 0, 'g', 3);
}

TKWatchStatus statusOf(const TKWatchOptions& o)
{
    TKWatchStatus status;
    status.Target = QStringLiteral("%1@%2").arg(o.Target.User, o.Target.Address());
    status.IntervalSeconds = o.IntervalSeconds;
    return status;
}

void print(const QByteArray& text, FILE* to = stdout)
{
    // Flushed on each call, because output to a pipe or file is otherwise held back in a buffer
    // and a reader would see the polls late.
    std::fwrite(text.constData(), 1, std::size_t(text.size()), to);
    std::fflush(to);
}

// --- without a terminal: JSON lines or plain snapshots ----------------------------------------

int runLines(TKWatchPoller& poller, const TKWatchOptions& o)
{
    // A Count of 0 polls without end; otherwise failed polls count too. Returns 1 when polling
    // again cannot help, else 0 after the last poll.
    constexpr int kPlainWidth = 100;
    TKWatchStatus status = statusOf(o);
    // Left alone by a failed poll, so after an outage the next view is compared with the last good
    // sample.
    std::optional<TKWatchSample> previous;
    Clock::time_point next = Clock::now();
    for (int n = 0; o.Count == 0 || n < o.Count; ++n) {
        if (n > 0)
            std::this_thread::sleep_until(next);
        // Measured from the start of the poll: with an interval of 2 s and a poll taking 0.5 s,
        // the sleep is 1.5 s. A poll longer than the interval is followed by the next at once,
        // without a backlog.
        next = Clock::now() + interval(o);
        TKPollResult r = poller.Poll();
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        if (!r.Ok) {
            if (o.Json)
                print(QJsonDocument(QJsonObject{{"time", now},
                                                {"error", r.Message},
                                                {"reconnecting", !r.Fatal}})
                          .toJson(QJsonDocument::Compact) +
                      '\n');
            // Goes to stderr in JSON mode as well, which keeps stdout to one JSON object per line.
            print(QStringLiteral("korva-cli: %1%2\n")
                      .arg(r.Message, r.Fatal ? QString() : retryText(o))
                      .toUtf8(),
                  stderr);
            if (r.Fatal)
                return 1;
            status.Message = r.Message;
            status.Problem = true;
            continue;
        }
        if (r.Reconnected)
            print(QStringLiteral("korva-cli: %1\n").arg(r.Message).toUtf8(), stderr);
        // Must come before the move below, which empties the new sample and replaces the one it is
        // compared with.
        const TKWatchView view = BuildWatchView(r.Sample, previous ? &*previous : nullptr);
        previous = std::move(r.Sample);
        if (o.Json) {
            QJsonObject line = WatchViewToJson(view, o.TopProcesses);
            if (r.Reconnected)
                line.insert(QStringLiteral("reconnected"), true);
            print(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
            continue;
        }
        status.Message = r.Reconnected ? r.Message : QString();
        status.Problem = false;
        QByteArray text;
        for (const TKWatchLine& line : LayoutWatch(&view, status, kPlainWidth, 0, o.TopProcesses)) {
            QString l = LineText(line);
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
            text += l.toUtf8() + '\n';
        }
        print(text + '\n');
    }
    return 0;
}

// --- on a terminal: ncurses -------------------------------------------------------------------

volatile std::sig_atomic_t g_quit = 0;

// Only sets a flag, as little else is allowed in a signal handler. The screen loop looks at it
// after each getch, so within about 100 ms when idle.
extern "C" void onQuitSignal(int)
{
    g_quit = 1;
}

// Called only once the screen is up, so that a signal leaves through the loop and endwin restores
// the terminal. The line modes keep the handling the process already had.
void catchQuitSignals()
{
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

enum Pair : short { kDim = 1, kGood, kWarn, kBad, kSelected };

// Without colours the important styles stay distinct by attributes: Warn is bold, Bad bold and
// underlined, Selected reversed as well. Dim and Good then look like Normal.
attr_t attributes(TKWatchStyle style, bool colors)
{
    switch (style) {
    case TKWatchStyle::Normal:
        return A_NORMAL;
    case TKWatchStyle::Title:
        return A_BOLD;
    case TKWatchStyle::Heading:
        return A_REVERSE;
    case TKWatchStyle::Dim:
        return colors ? COLOR_PAIR(kDim) : A_NORMAL;
    case TKWatchStyle::Good:
        return colors ? COLOR_PAIR(kGood) : A_NORMAL;
    case TKWatchStyle::Warn:
        return colors ? COLOR_PAIR(kWarn) | A_BOLD : A_BOLD;
    case TKWatchStyle::Bad:
        return colors ? COLOR_PAIR(kBad) | A_BOLD : A_BOLD | A_UNDERLINE;
    case TKWatchStyle::Selected:
        return colors ? COLOR_PAIR(kSelected) | A_BOLD : A_REVERSE | A_BOLD | A_UNDERLINE;
    }
    return A_NORMAL;
}

void draw(const QList<TKWatchLine>& lines, bool colors)
{
    // Clears only curses' copy in memory; refresh then sends what differs from the terminal, which
    // avoids flicker.
    erase();
    for (int y = 0; y < int(lines.size()) && y < LINES; ++y) {
        move(y, 0);
        for (const TKWatchSpan& span : lines[y]) {
            attrset(attributes(span.Style, colors));
            addstr(span.Text.toUtf8().constData());
        }
    }
    attrset(A_NORMAL);
    refresh();
}

// A key of curses as the watch model's.
int watchKey(int key)
{
    switch (key) {
    case KEY_UP:
        return kWatchKeyUp;
    case KEY_DOWN:
        return kWatchKeyDown;
    case KEY_PPAGE:
        return kWatchKeyPageUp;
    case KEY_NPAGE:
        return kWatchKeyPageDown;
    case KEY_HOME:
        return kWatchKeyHome;
    case KEY_END:
        return kWatchKeyEnd;
    case KEY_ENTER:
    case '\n':
    case '\r':
        return kWatchKeyEnter;
    case 27:
        return kWatchKeyEscape;
    case KEY_BACKSPACE:
    case 127:
    case 8:
        return kWatchKeyBackspace;
    default:
        return key;
    }
}

// The polls run on a thread of their own, so the keys and the screen's size are answered at
// once even while an agent is slow; q aborts a poll under way.
struct Exchange {
    // Guards the other members, which both threads touch. Hold it only briefly, never during an
    // exchange with the agent, or the keys stall.
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<TKPollResult> Results;
    // Actions the keys asked for, run before the next poll, which follows at once; and what
    // became of them (the message, and whether it was a refusal).
    std::deque<QString> Actions;
    std::deque<std::pair<QString, bool>> Outcomes;
    bool Stop = false;
    bool Done = false;
};

void pollLoop(TKWatchPoller& poller, const TKWatchOptions& o, Exchange& x)
{
    // Each round takes at most one action and then polls, so two queued actions take two rounds,
    // the second without a wait. Polls brought on by actions use up Count like the others.
    Clock::time_point next = Clock::now();
    for (int n = 0; o.Count == 0 || n < o.Count; ++n) {
        QString action;
        {
            std::unique_lock lock(x.Mutex);
            // The predicate also covers a Stop or an action that arrived before the wait began,
            // when nobody heard the notification. The first round polls at once.
            if (n > 0)
                x.Changed.wait_until(lock, next, [&] { return x.Stop || !x.Actions.empty(); });
            if (x.Stop)
                break;
            if (!x.Actions.empty()) {
                action = x.Actions.front();
                x.Actions.pop_front();
            }
        }
        if (!action.isEmpty()) {
            // The list is polled right after, so it shows what the action did.
            QString message;
            const bool ok = poller.Act(action, message);
            std::lock_guard lock(x.Mutex);
            x.Outcomes.emplace_back(message, !ok);
        }
        next = Clock::now() + interval(o);
        TKPollResult r = poller.Poll();
        const bool fatal = r.Fatal;
        // A result that comes in after Stop, such as that of a poll cut short by Abort, is
        // dropped. Leaving the loop releases this lock, so the one below can be taken without
        // deadlock.
        std::lock_guard lock(x.Mutex);
        if (x.Stop)
            break;
        x.Results.push_back(std::move(r));
        if (fatal)
            break;
    }
    std::lock_guard lock(x.Mutex);
    x.Done = true;
}

// -1 when the terminal cannot be driven.
int runScreen(TKWatchPoller& poller, const TKWatchOptions& o)
{
    // Unlike initscr, newterm returns null instead of ending the program, which allows the fall
    // back to runLines.
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen)
        return -1;
    // A terminal that cannot place the cursor (TERM=dumb) gets the plain snapshots.
    for (const char* capability : {"cup", "clear"}) {
        const char* value = tigetstr(capability);
        if (!value || value == reinterpret_cast<const char*>(-1)) {
            endwin();
            delscreen(screen);
            return -1;
        }
    }
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    // Escape cancels a typed line at once rather than after a second's wait for a key sequence.
    set_escdelay(25);
    curs_set(0);
    // getch gives up with ERR after 100 ms; this lets the loop pick up results and signals while
    // no key is pressed.
    timeout(100);
    bool colors = has_colors();
    if (colors) {
        start_color();
        use_default_colors();
        // Here -1 is the terminal's own background, allowed by use_default_colors. If one pair
        // fails, colours are off for the whole screen.
        colors = init_pair(kDim, COLOR_CYAN, -1) == OK && init_pair(kGood, COLOR_GREEN, -1) == OK &&
                 init_pair(kWarn, COLOR_YELLOW, -1) == OK && init_pair(kBad, COLOR_RED, -1) == OK &&
                 init_pair(kSelected, COLOR_BLACK, COLOR_CYAN) == OK;
    }
    catchQuitSignals();

    Exchange x;
    std::thread poll([&] { pollLoop(poller, o, x); });

    TKWatchStatus status = statusOf(o);
    status.Interactive = true;
    std::optional<TKWatchSample> previous;
    std::optional<TKWatchView> view;
    TKWatchControls controls;
    QString fatal;
    bool dirty = true;
    auto layout = [&] {
        return LayoutWatch(view ? &*view : nullptr, status, COLS, LINES, 10, &controls);
    };
    for (;;) {
        if (dirty)
            draw(layout(), colors);
        dirty = false;
        int key = getch();
        // While a line is being typed, q belongs to its text and does not quit.
        const bool typing = controls.Asking != TKWatchPrompt::None;
        if (g_quit || (!typing && (key == 'q' || key == 'Q')))
            break;
        if (key == KEY_RESIZE)
            dirty = true;
        if (key == 12) { // Ctrl-L draws everything again
            clearok(curscr, TRUE);
            dirty = true;
        }
        if (key != ERR && key != KEY_RESIZE && key != 12) {
            const int mapped = watchKey(key);
            // A page is the rows the processes have: the screen less what is above them.
            const QString action =
                WatchKey(controls, view ? &*view : nullptr, mapped, std::max(1, LINES / 2));
            if (!action.isEmpty()) {
                controls.Message = QStringLiteral("%1...").arg(action);
                controls.MessageIsProblem = false;
                {
                    std::lock_guard lock(x.Mutex);
                    x.Actions.push_back(action);
                }
                x.Changed.notify_all();
            }
            dirty = true;
        }
        std::deque<TKPollResult> results;
        std::deque<std::pair<QString, bool>> outcomes;
        bool done;
        {
            // Done is read together with the queues. pollLoop queues its last result before
            // setting it, so Done with no results means that nothing is left to show.
            std::lock_guard lock(x.Mutex);
            results.swap(x.Results);
            outcomes.swap(x.Outcomes);
            done = x.Done;
        }
        for (const auto& [message, problem] : outcomes) {
            controls.Message = message;
            controls.MessageIsProblem = problem;
            dirty = true;
        }
        for (TKPollResult& r : results) {
            dirty = true;
            if (!r.Ok) {
                // The view is not touched, so the last good picture stays up during an outage.
                status.Message = r.Message + (r.Fatal ? QString() : retryText(o));
                status.Problem = true;
                if (r.Fatal)
                    fatal = r.Message;
                continue;
            }
            status.Message = r.Reconnected ? r.Message : QString();
            status.Problem = false;
            view = BuildWatchView(r.Sample, previous ? &*previous : nullptr);
            previous = std::move(r.Sample);
        }
        if (done && results.empty()) {
            if (dirty)
                draw(layout(), colors);
            break;
        }
    }
    {
        // Stop ends the wait between polls and Abort an exchange under way; without them, join
        // could last a whole interval or as long as the agent is slow. Setting Stop under the
        // mutex keeps the thread from missing it between its check and its sleep.
        std::lock_guard lock(x.Mutex);
        x.Stop = true;
    }
    x.Changed.notify_all();
    poller.Abort();
    poll.join();
    endwin();
    delscreen(screen);
    if (!fatal.isEmpty()) {
        // Printed after endwin, since the message shown on the screen may vanish with it.
        print(QStringLiteral("korva-cli: %1\n").arg(fatal).toUtf8(), stderr);
        return 1;
    }
    return 0;
}

} // namespace

int RunWatch(const TKWatchOptions& o)
{
    TKWatchPoller poller(o.Target);
    try {
        // A failure here ends the run whatever its kind; only a connection lost later is tried
        // again.
        poller.Connect();
    } catch (const LoginError& e) {
        if (o.Json)
            print(QJsonDocument(
                      QJsonObject{{"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                                  {"error", e.message()},
                                  {"reconnecting", false}})
                      .toJson(QJsonDocument::Compact) +
                  '\n');
        print(QStringLiteral("korva-cli: %1\n").arg(e.message()).toUtf8(), stderr);
        return 1;
    }
    if (!o.Json && ::isatty(STDOUT_FILENO) && ::isatty(STDIN_FILENO)) {
        // A result of -1 falls through to runLines, which goes on with the connection already
        // made.
        const int code = runScreen(poller, o);
        if (code >= 0)
            return code;
    }
    return runLines(poller, o);
}

} // namespace korva
