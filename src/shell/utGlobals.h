#pragma once

// Common routines of the console and the updater: formatting, the version text, starting
// documents and programs, start at logon, and the single-instance guard.

#include "platform/Desktop.h"
#include "platform/utFormats.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korva {

// The version compiled into the program.
QString GetFileVersionText();

// The XDG autostart entry ~/.config/autostart/korva.desktop: written with on, removed without.
// For the user applying the option.
void SetRunAtLogon(const QString& programPath, bool on);
QString RunAtLogonFileName();
// The folders programs are installed under: /usr, /usr/local, /opt and ~/.local.
QStringList InstallPrefixes();
// Whether programPath lies below one of prefixes and outside any build tree (a folder holding
// CMakeCache.txt, beside the program or above it).
bool IsInstalledProgram(const QString& programPath,
                        const QStringList& prefixes = InstallPrefixes());
// At start: the entry follows the option only for an installed program. One run from anywhere
// else (a build folder) leaves the entry as it is, so it starts at logon only when the user
// applied the option.
void KeepRunAtLogon(const QString& programPath, bool on);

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
