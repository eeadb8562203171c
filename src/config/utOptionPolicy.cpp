#include "utOptionPolicy.h"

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
}

void FinalizeOptionPolicy()
{
    if (!list())
        return;
    try {
        if (!ForceDirectories(DataDir()))
            throw Error(QStringLiteral("Unable to create directory"));
        list()->SaveToFile(OptionsFileName());
    } catch (const Error& e) {
        WriteLog(QStringLiteral("utOptionPolicy: finalization: Fail to save options"), e);
    }
    list().reset();
}

} // namespace korva
