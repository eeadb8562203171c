#include "utCmdToolPolicy.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <memory>

namespace korva {

namespace {

std::unique_ptr<TKCommandToolList>& list()
{
    static std::unique_ptr<TKCommandToolList> tools;
    return tools;
}

TKParameterPrompt& prompt()
{
    static TKParameterPrompt current;
    return current;
}

void addDefault(TKCommandToolList* tools, const QString& title)
{
    // A terminal runs the client; the Debian alternative names the desktop's terminal.
    auto* tool = new TKCommandTool;
    tool->Title = title;
    tool->Program = QStringLiteral("x-terminal-emulator");
    tool->Parameters = QStringLiteral("-e %1 $HOST").arg(title);
    tools->Add(tool);
}

} // namespace

QString CommandToolsFileName()
{
    return DataDir() + QStringLiteral("cmdtools.ctl");
}

TKCommandToolList* CommandToolList()
{
    if (!list()) {
        list() = std::make_unique<TKCommandToolList>();
        try {
            list()->LoadFromFile(CommandToolsFileName());
        } catch (const Error& e) {
            WriteLog(QStringLiteral("utCmdToolPolicy: CmdToolList: Fail to load tool list"), e);
        }
        if (!list()->ItemError().isEmpty())
            WriteLog(QStringLiteral("utCmdToolPolicy: CmdToolList: Fail to load tool list\n") +
                     list()->ItemError());
        if (list()->Count() == 0) {
            addDefault(list().get(), QStringLiteral("telnet"));
            addDefault(list().get(), QStringLiteral("ping"));
        }
    }
    return list().get();
}

void FinalizeCmdToolPolicy()
{
    if (!list())
        return;
    if (list()->Modified) {
        try {
            if (!ForceDirectories(DataDir()))
                throw Error(QStringLiteral("Unable to create directory"));
            list()->SaveToFile(CommandToolsFileName());
        } catch (const Error& e) {
            WriteLog(QStringLiteral("utCmdToolPolicy: Finalization: Fail to save tool list"), e);
        }
    }
    list().reset();
}

void SetParameterPrompt(TKParameterPrompt newPrompt)
{
    prompt() = std::move(newPrompt);
}

QStringList ToolArguments(const QString& parameters, const TKHostItem* host)
{
    QStringList arguments = QProcess::splitCommand(parameters);
    if (host)
        for (QString& argument : arguments)
            argument = ExpandMacros(*host, argument);
    return arguments;
}

QList<TKHostItem*> ToolTargets(const TKHostNode& node, bool recursive)
{
    if (node.Host)
        return {node.Host};
    if (!node.Group)
        return {};
    if (recursive)
        return AllHosts(node.Group);
    QList<TKHostItem*> hosts;
    for (int i = 0; i < node.Group->Hosts.Count(); ++i)
        hosts.append(node.Group->Hosts.Items(i));
    return hosts;
}

bool RunTool(const TKCommandTool& tool, const TKHostItem* host)
{
    QString parameters = tool.Parameters;
    if (tool.PromptParameters) {
        QString answer;
        if (!prompt() ||
            !prompt()(QCoreApplication::translate("TKCommandTool", "Input parameters"),
                      QCoreApplication::translate("TKCommandTool", "parameters:"), answer) ||
            answer.isEmpty())
            return false;
        parameters = answer;
    }
    const QString workingDir = QDir(tool.WorkingDir).exists() ? tool.WorkingDir : QString();
    return QProcess::startDetached(tool.Program, ToolArguments(parameters, host), workingDir);
}

} // namespace korva
