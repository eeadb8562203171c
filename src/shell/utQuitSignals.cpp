#include "utQuitSignals.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace korva {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The writing end of the pair, for the handler.
volatile sig_atomic_t writeFd = -1;

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(writeFd, &byte, 1);
    errno = saved;
}

} // namespace

struct TKQuitSignals::Private {
    std::array<int, 2> fds{-1, -1};
    std::array<struct sigaction, kSignals.size()> previous{};
    std::unique_ptr<QSocketNotifier> notifier;
};

TKQuitSignals::TKQuitSignals(std::function<void()> quit) : d(std::make_unique<Private>())
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, d->fds.data()) != 0)
        return;
    writeFd = d->fds[1];
    d->notifier = std::make_unique<QSocketNotifier>(d->fds[0], QSocketNotifier::Read);
    QObject::connect(d->notifier.get(), &QSocketNotifier::activated, [this, quit] {
        char bytes[16];
        while (::read(d->fds[0], bytes, sizeof bytes) > 0) {
        }
        if (quit)
            quit();
    });
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    // Once only: should the orderly end hang, the same signal again ends the process at once.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], nullptr, &d->previous[i]);
        // A signal ignored on entry (nohup, a background job) stays ignored.
        if (d->previous[i].sa_handler != SIG_IGN)
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

TKQuitSignals::~TKQuitSignals()
{
    if (d->fds[0] < 0)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &d->previous[i], nullptr);
    writeFd = -1;
    d->notifier.reset();
    ::close(d->fds[0]);
    ::close(d->fds[1]);
}

} // namespace korva
