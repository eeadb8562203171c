#pragma once

// The alert lists and alert histories of the hosts the user works with: loaded on first use,
// kept until the end, written soon after each change and at the end; and the evaluation of a
// host's alerts after each poll, which records every alert that fires and hands it to the pop-up.

#include "alerts/KAlerts.h"
#include "sessions/KDataCenters.h"

#include <functional>

namespace korva {

// From now on a change of a list is written soon after it (TKStoreSaver "list.atl" and
// "history.ath").
void InitializeAlertPolicy();
// Writes every changed history list, then every changed alert list, now.
void SaveAlertPolicy();
// Writes them as SaveAlertPolicy does, and frees them.
void FinalizeAlertPolicy();

// <host data folder>/alert/list.atl and <host data folder>/alert/history/history.ath; the
// folders are created when missing.
QString AlertListFileName(const TKHostItem& host);
QString AlertHistoryFileName(const TKHostItem& host);

// The host's list, made and loaded on first use. Null when the file could not be read this
// time (logged); the list stays registered with what was read, and later requests get it.
TKAlertList* GetAlertList(const TKHostItem& host);
// The host's history; when its file could not be read the list still comes back with what
// was read.
TKAlertHistoryList* GetAlertHistoryList(const TKHostItem& host);

// Tell about every change of the host's list until the policy ends; none when the host has no
// list yet.
StoreNotifier* AlertListNotifier(const TKHostItem& host);
StoreNotifier* AlertHistoryListNotifier(const TKHostItem& host);

// Tests the host's enabled alerts against the connection's latest records; each one that
// holds gets a new history entry and a pop-up. Call it after every poll batch that succeeded.
void Evaluate(const TKHostItem& host, const TKResourceDataCenter& data);
// Whether one alert holds for these records and the categories the host monitors.
bool AlertFires(const TKAlert& alert, const TKHostOption& options,
                const TKResourceDataCenter& data);
// Sets Seen on the host's first entry with the same name, description and occurrence time.
// Not a change of the list: the flag is written with the next real change.
void MarkSeen(const TKHostItem& host, const TKAlertHistory& entry);

// Writes the changed alert lists soon, without telling the windows (alerts switched on or off).
void SaveAlertListsSoon();

// The pop-up of a fired alert; installed by the alert windows.
using TKAlertPopupHook = std::function<void(const TKHostItem& host, const TKAlertHistory& entry)>;
void SetAlertPopupHook(TKAlertPopupHook hook);

} // namespace korva
