/*
 * Keeps two independent sets of settings in memory and on disk. The option list is created on
 * first use, loaded at initialization and written by a saver that follows the list's notifier. The
 * alert notification settings bypass both list and saver: they live in their own ini file, which
 * is rewritten at once when a setter call changes them. Finalization writes the list a last time
 * and drops both sets from memory.
 */
#include "utOptionPolicy.h"

#include "config/KStoreSaver.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utLog.h"

#include <QSettings>

#include <memory>

namespace korva {

namespace {

std::unique_ptr<TKOptionList>& list()
{
    static std::unique_ptr<TKOptionList> options;
    return options;
}

std::unique_ptr<TKStoreSaver>& saver()
{
    static std::unique_ptr<TKStoreSaver> pending;
    return pending;
}

TKAlertNotifyOptions& notifyOptions()
{
    static TKAlertNotifyOptions options;
    return options;
}

const QString kDesktopKey = QStringLiteral("alerts/desktop_notifications");
const QString kQuietKey = QStringLiteral("alerts/quiet_popups");
const QString kHoldOffKey = QStringLiteral("alerts/hold_off_minutes");

void readNotifyOptions()
{
    const QSettings ini(AlertNotifyFileName(), QSettings::IniFormat);
    const TKAlertNotifyOptions defaults;
    TKAlertNotifyOptions& o = notifyOptions();
    o.DesktopNotifications = ini.value(kDesktopKey, defaults.DesktopNotifications).toBool();
    o.QuietPopups = ini.value(kQuietKey, defaults.QuietPopups).toBool();
    bool ok = false;
    const int minutes = ini.value(kHoldOffKey, defaults.HoldOffMinutes).toInt(&ok);
    // Text that is no number and negative values fall back to the default, while 0 is kept: "abc"
    // clears ok, "-5" fails the range check, "0" passes both.
    o.HoldOffMinutes = ok && minutes >= 0 ? minutes : defaults.HoldOffMinutes;
}

void writeNotifyOptions()
{
    if (!ForceDirectories(DataDir()))
        return;
    // QSettings writes through a temporary file renamed over the old one.
    QSettings ini(AlertNotifyFileName(), QSettings::IniFormat);
    const TKAlertNotifyOptions& o = notifyOptions();
    ini.setValue(kDesktopKey, o.DesktopNotifications);
    ini.setValue(kQuietKey, o.QuietPopups);
    ini.setValue(kHoldOffKey, o.HoldOffMinutes);
    // Forces the write now, so that status() reports its outcome; left to the destructor, a
    // failure would come too late to be logged.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        WriteLog(QStringLiteral("utOptionPolicy: save: Fail to save ") + AlertNotifyFileName());
}

void writeOptions(const QString& failure)
{
    try {
        if (!ForceDirectories(DataDir()))
            throw Error(QStringLiteral("Unable to create directory"));
        list()->SaveToFile(OptionsFileName());
    } catch (const Error& e) {
        WriteLog(failure, e);
    }
}

} // namespace

TKOptionList* OptionList()
{
    if (!list()) {
        // The classes are registered together with the creation, so neither loading nor the typed
        // accessors below ever meet a list that lacks them.
        list() = std::make_unique<TKOptionList>();
        list()->RegisterClass<TKOptionGeneral>();
        list()->RegisterClass<TKOptionChart>();
        list()->RegisterClass<TKOptionDisplay>();
    }
    return list().get();
}

TKOptionGeneral* GeneralOptions()
{
    return OptionList()->FindByClass<TKOptionGeneral>();
}
TKOptionChart* ChartOptions()
{
    return OptionList()->FindByClass<TKOptionChart>();
}
TKOptionDisplay* DisplayOptions()
{
    return OptionList()->FindByClass<TKOptionDisplay>();
}

StoreNotifier* OptionsNotifier()
{
    return OptionList()->Notifier();
}

QString OptionsFileName()
{
    return DataDir() + QStringLiteral("options.kos");
}

const TKAlertNotifyOptions& AlertNotifyOptions()
{
    return notifyOptions();
}

void SetAlertNotifyOptions(const TKAlertNotifyOptions& options)
{
    // Equal settings return early and leave the ini file untouched.
    if (options == notifyOptions())
        return;
    notifyOptions() = options;
    writeNotifyOptions();
}

QString AlertNotifyFileName()
{
    return DataDir() + QStringLiteral("alertnotify.ini");
}

void InitializeOptionPolicy()
{
    readNotifyOptions();
    try {
        OptionList()->LoadFromFile(OptionsFileName());
    } catch (const Error& e) {
        WriteLog(QStringLiteral("utOptionPolicy: initialization: Fail to load options"), e);
    }
    // Options applied from now on are written soon after.
    saver() = std::make_unique<TKStoreSaver>(QStringLiteral("options.kos"), [] {
        writeOptions(QStringLiteral("utOptionPolicy: save: Fail to save options"));
    });
    // Follows only after the load, so whatever loading announces does not schedule a write of what
    // was just read.
    saver()->Follow(OptionList()->Notifier());
}

void SaveOptionPolicy()
{
    // Asks list() rather than OptionList(), which would create an unloaded list here and write it
    // over the stored options.
    if (!list())
        return;
    if (saver())
        saver()->Cancel();
    writeOptions(QStringLiteral("utOptionPolicy: save: Fail to save options"));
}

void FinalizeOptionPolicy()
{
    // The saver goes first: it follows the list's own notifier, and its callback dereferences the
    // list freed below.
    saver().reset();
    // Resets memory only; the ini file keeps the settings last written to it.
    notifyOptions() = TKAlertNotifyOptions();
    if (!list())
        return;
    writeOptions(QStringLiteral("utOptionPolicy: finalization: Fail to save options"));
    list().reset();
}

} // namespace korva
