#pragma once

// Common routines of the console and the updater: formatting, the version text, starting
// documents and programs, start at logon, and the single-instance guard.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korva {

// Divided by 1024 while at least 1024, at most four times, rounded halves to even:
// "1023 Bytes", "2 KB", "1 TB", "1024 TB".
QString FormatByteSize(int64_t bytes);
// "%d %.2d:%.2d:%.2d": day of month, hour, minute, second ("7 14:05:09").
QString FormatSampleTime(const QDateTime& time);
// The desktop's short date and long time (with seconds, without the time zone), e.g.
// "15/03/2007 14:05:09".
QString FormatDateTime(const QDateTime& time);
// "%.2d:%.2d:%.2d up %d day".
QString FormatUptime(uint32_t seconds);
// The version compiled into the program.
QString GetFileVersionText();

// Opens a document or web address with the desktop's handler (xdg-open), or starts a program
// with its arguments; never through a shell. False when nothing could be started.
bool OpenDocument(const QString& target, const QStringList& parameters = {});

// The XDG autostart entry ~/.config/autostart/korva.desktop: written with on, removed without.
void SetRunAtLogon(const QString& programPath, bool on);
QString RunAtLogonFileName();

// Only one console per user: the lock file of name in the temporary folder (a lock left by a
// process that died is taken over), and a local socket through which a second copy asks the
// first to show itself.
class TKSingleInstance {
public:
    TKSingleInstance();
    ~TKSingleInstance();
    TKSingleInstance(const TKSingleInstance&) = delete;

    // True when this process now owns name.
    bool Acquire(const QString& name);
    // While owned: activate is called when another copy asks (ActivatePreviousInstance).
    void ListenForActivation(const QString& windowClass, std::function<void()> activate);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Asks the copy that listens under windowClass to show its main window; false when none answers.
bool ActivatePreviousInstance(const QString& windowClass);

} // namespace korva
