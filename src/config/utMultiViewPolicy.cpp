/*
 * Holds the console's single views tree in function-local static state and keeps it in step with
 * its file. A change that reaches the root fires OnChange, which emits listChanged; the saver
 * follows that notifier and calls writeViews. Automatic saving starts only with initialization,
 * and finalization writes once more before it frees the tree.
 */
#include "utMultiViewPolicy.h"

#include "config/KStoreSaver.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utLog.h"

#include <QFile>

#include <memory>

namespace korva {

namespace {

struct ViewsState {
    std::unique_ptr<TKMultiViewGroupItem> root;
    StoreNotifier notifier;
    std::unique_ptr<TKStoreSaver> saver; // from the load to the end of the policy
};

ViewsState& state()
{
    static ViewsState s;
    return s;
}

// Dereferences root unchecked, so the tree must exist for as long as the saver or another caller
// can get here. An Error ends in the log and goes no further.
void writeViews(const QString& failure)
{
    try {
        if (!ForceDirectories(DataDir()))
            throw Error(QStringLiteral("Unable to create directory"));
        state().root->SaveToFile(ViewsFileName());
    } catch (const Error& e) {
        WriteLog(failure, e);
    }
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
    // Runs before the saver follows the notifier, so adding the default group schedules no save by
    // itself.
    if (root->EntryCount() == 0)
        root->Groups.Add()->Name = QStringLiteral("Views");
    // Every change announced from now on is written soon after it.
    ViewsState& s = state();
    s.saver = std::make_unique<TKStoreSaver>(QStringLiteral("view.hvt"), [] {
        writeViews(QStringLiteral("utMultiViewPolicy: save: Fail to save view list"));
    });
    s.saver->Follow(&s.notifier);
}

void SaveMultiViewPolicy()
{
    ViewsState& s = state();
    if (!s.root)
        return;
    if (s.saver)
        s.saver->Cancel();
    writeViews(QStringLiteral("utMultiViewPolicy: save: Fail to save view list"));
}

void ExportViews(const QString& fileName)
{
    ViewRoot()->SaveToFile(fileName);
}

void ImportViews(const QString& fileName)
{
    // When the file does not exist, the tree stays as it is and nothing is raised.
    if (QFile::exists(fileName))
        ViewRoot()->LoadFromFile(fileName);
}

void FinalizeMultiViewPolicy()
{
    ViewsState& s = state();
    // Goes before the tree, so no pending save can call writeViews once root is gone.
    s.saver.reset();
    if (!s.root)
        return;
    writeViews(QStringLiteral("utMultiViewPolicy: finalization: Fail to save view list"));
    s.root.reset();
    s.notifier.disconnect();
}

} // namespace korva
