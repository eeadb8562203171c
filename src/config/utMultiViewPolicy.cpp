#include "utMultiViewPolicy.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utLog.h"

#include <memory>

namespace korva {

namespace {

struct ViewsState {
    std::unique_ptr<TKMultiViewGroupItem> root;
    StoreNotifier notifier;
};

ViewsState& state()
{
    static ViewsState s;
    return s;
}

} // namespace

TKMultiViewGroupItem* ViewRoot()
{
    ViewsState& s = state();
    if (!s.root) {
        s.root = std::make_unique<TKMultiViewGroupItem>();
        s.root->OnChange = [] { emit state().notifier.listChanged(); };
    }
    return s.root.get();
}

StoreNotifier* ViewsNotifier()
{
    return &state().notifier;
}

QString ViewsFileName()
{
    return DataDir() + QStringLiteral("view.hvt");
}

void InitializeMultiViewPolicy()
{
    TKMultiViewGroupItem* root = ViewRoot();
    try {
        root->LoadFromFile(ViewsFileName());
    } catch (const Error& e) {
        WriteLog(QStringLiteral("utMultiViewPolicy: initialization: Fail to load view list"), e);
    }
    if (root->EntryCount() == 0)
        root->Groups.Add()->Name = QStringLiteral("Views");
}

void FinalizeMultiViewPolicy()
{
    ViewsState& s = state();
    if (!s.root)
        return;
    try {
        if (!ForceDirectories(DataDir()))
            throw Error(QStringLiteral("Unable to create directory"));
        s.root->SaveToFile(ViewsFileName());
    } catch (const Error& e) {
        WriteLog(QStringLiteral("utMultiViewPolicy: finalization: Fail to save view list"), e);
    }
    s.root.reset();
    s.notifier.disconnect();
}

} // namespace korva
