#pragma once

#include "config/KOptions.h"

namespace korva {

// The option list of the running console; the three groups are registered on first use.
TKOptionList* OptionList();
TKOptionGeneral* GeneralOptions();
TKOptionChart* ChartOptions();
TKOptionDisplay* DisplayOptions();

QString OptionsFileName();
// Loads DataDir/options.kos (defaults when absent); logs failures.
void InitializeOptionPolicy();
// Saves DataDir/options.kos and frees the list; logs failures.
void FinalizeOptionPolicy();

} // namespace korva
