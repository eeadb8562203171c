#pragma once

#include "config/KOptions.h"
#include "config/StoreNotifier.h"

namespace korva {

// The option list of the running console; the three groups are registered on first use.
TKOptionList* OptionList();
TKOptionGeneral* GeneralOptions();
TKOptionChart* ChartOptions();
TKOptionDisplay* DisplayOptions();
// Tells the windows that the options changed: after the options dialog saved them, and whenever
// a change to the option list or one of its groups calls its Changed().
StoreNotifier* OptionsNotifier();

QString OptionsFileName();

// How fired alerts are shown: read with the options, written when set and at the end.
const TKAlertNotifyOptions& AlertNotifyOptions();
void SetAlertNotifyOptions(const TKAlertNotifyOptions& options);
QString AlertNotifyFileName();
// Loads DataDir/options.kos (defaults when absent); logs failures. From then on every change of
// the list (an option group assigned) is written soon after it (TKStoreSaver "options.kos").
void InitializeOptionPolicy();
// Saves DataDir/options.kos now, in place of a pending save; logs failures.
void SaveOptionPolicy();
// Saves DataDir/options.kos and frees the list; logs failures.
void FinalizeOptionPolicy();

} // namespace korva
