#pragma once

#include "config/KMultiView.h"

namespace korva {

// The views tree of the running console (view.hvt); listeners receive the root group.
TKMultiViewGroupItem* ViewRoot();
void SubscribeViews(const void* target, std::function<void(TKMultiViewGroupItem*)> callback);
void UnsubscribeViews(const void* target);

QString ViewsFileName();
// Loads DataDir/view.hvt (a "Views" group when the tree stays empty); logs failures.
void InitializeMultiViewPolicy();
void FinalizeMultiViewPolicy();

} // namespace korva
