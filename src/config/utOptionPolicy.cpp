#include "utOptionPolicy.h"

#include "config/KStoreSaver.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utLog.h"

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

void InitializeOptionPolicy()
{
    try {
        OptionList()->LoadFromFile(OptionsFileName());
    } catch (const Error& e) {
        WriteLog(QStringLiteral("utOptionPolicy: initialization: Fail to load options"), e);
    }
    // Options applied from now on are written soon after.
    saver() = std::make_unique<TKStoreSaver>(QStringLiteral("options.kos"), [] {
        writeOptions(QStringLiteral("utOptionPolicy: save: Fail to save options"));
    });
    saver()->Follow(OptionList()->Notifier());
}

void SaveOptionPolicy()
{
    if (!list())
        return;
    if (saver())
        saver()->Cancel();
    writeOptions(QStringLiteral("utOptionPolicy: save: Fail to save options"));
}

void FinalizeOptionPolicy()
{
    saver().reset();
    if (!list())
        return;
    writeOptions(QStringLiteral("utOptionPolicy: finalization: Fail to save options"));
    list().reset();
}

} // namespace korva
