#pragma once

// The report definitions of the hosts the user works with: loaded on first use, kept until the
// end, written soon after each change and at the end; and where a host's report files live.

#include "reports/KReports.h"

namespace korva {

// From now on a change of a list is written soon after it (TKStoreSaver "report.rtl").
void InitializeReportPolicy();
// Writes every changed list now.
void SaveReportPolicy();
// Writes every changed list and frees them all.
void FinalizeReportPolicy();

// <host data folder>/report/, created when missing.
QString GetReportFolder(const TKHostItem& host);
QString ReportListFileName(const TKHostItem& host);
// The run's data file: the report folder and the definition's creation time,
// "yyyymmdd_hhmmss.pmd".
QString ReportDataFileName(const TKHostItem& host, const TKReport& report);

// The host's list, made and loaded on first use. Null when its file could not be read this
// time (logged); the list stays registered with what was read, and later requests get it.
TKReportList* GetReportList(const TKHostItem& host);

// Tells about every change of the host's list until the policy ends; none when the host has no
// list yet.
StoreNotifier* ReportListNotifier(const TKHostItem& host);

} // namespace korva
