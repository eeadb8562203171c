#include "KApplicationCore.h"

#include "alerts/utAlertPolicy.h"
#include "config/utCmdToolPolicy.h"
#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utOptionPolicy.h"
#include "platform/Folders.h"
#include "platform/utLog.h"
#include "reports/utReportPolicy.h"
#include "sessions/dmSessions.h"
#include "update/utUpdateChecker.h"

namespace korva {

TKApplicationCore::TKApplicationCore(const QStringList& arguments)
{
    ForceDirectories(DataDir());
    WriteLogHeader();
    InitializeHostPolicy();
    InitializeOptionPolicy();
    InitializeAlertPolicy();
    InitializeReportPolicy();
    Sessions();
    InitializeMultiViewPolicy();
    InitializeUpdateChecker();
    // Loaded now rather than at first use, so every store is read and written back by a run.
    CommandToolList();
    m_parameters = ParseParameters(arguments);
}

TKApplicationCore::~TKApplicationCore()
{
    FinalizeCmdToolPolicy();
    FinalizeUpdateChecker();
    FinalizeMultiViewPolicy();
    FinalizeSessions();
    FinalizeReportPolicy();
    FinalizeAlertPolicy();
    FinalizeOptionPolicy();
    FinalizeHostPolicy();
    CloseLog();
}

} // namespace korva
