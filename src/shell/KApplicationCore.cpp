#include "KApplicationCore.h"

#include "alerts/utAlertPolicy.h"
#include "config/KStoreSaver.h"
#include "config/utCmdToolPolicy.h"
#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utOptionPolicy.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utLog.h"
#include "reports/utReportPolicy.h"
#include "sessions/dmSessions.h"
#include "update/utUpdateChecker.h"

namespace korva {

namespace {

// The tool list is written when it changed, as its policy does at the end.
void writeTools()
{
    TKCommandToolList* tools = CommandToolList();
    if (!tools->Modified)
        return;
    try {
        if (!ForceDirectories(DataDir()))
            throw Error(QStringLiteral("Unable to create directory"));
        tools->SaveToFile(CommandToolsFileName());
    } catch (const Error& e) {
        WriteLog(QStringLiteral("utCmdToolPolicy: save: Fail to save tool list"), e);
    }
}

} // namespace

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
    // Its changes from now on are written soon after them, as the other stores' are.
    m_toolsSaver = std::make_unique<TKStoreSaver>(QStringLiteral("cmdtools.ctl"), &writeTools);
    m_toolsSaver->Follow(CommandToolList()->Notifier());
    m_parameters = ParseParameters(arguments);
}

TKApplicationCore::~TKApplicationCore()
{
    // Before the list goes: its policy writes it, pending save or not.
    m_toolsSaver.reset();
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

void TKApplicationCore::SaveStores()
{
    m_toolsSaver->Cancel();
    writeTools();
    SaveMultiViewPolicy();
    SaveReportPolicy();
    SaveAlertPolicy();
    SaveOptionPolicy();
    SaveHostPolicy();
}

} // namespace korva
