#pragma once

#include "config/KMultiView.h"
#include "config/StoreNotifier.h"

namespace korva {

// The views tree of the running console (view.hvt).
TKMultiViewGroupItem* ViewRoot();
// Tells about every change of ViewRoot()'s own collections. The end of the policy lets go of
// every receiver: the tree they showed is gone.
StoreNotifier* ViewsNotifier();

QString ViewsFileName();
// Loads DataDir/view.hvt (a "Views" group when the tree stays empty); logs failures. From then
// on every change the notifier announces is written soon after it (TKStoreSaver "view.hvt").
void InitializeMultiViewPolicy();
// Saves DataDir/view.hvt now, in place of a pending save; logs failures.
void SaveMultiViewPolicy();
// Saves DataDir/view.hvt and frees the tree; logs failures.
void FinalizeMultiViewPolicy();

// Export writes the whole tree to the chosen file; import replaces the whole tree with the
// file's. Failures raise.
void ExportViews(const QString& fileName);
void ImportViews(const QString& fileName);

} // namespace korva
