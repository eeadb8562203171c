/*
 * Keeps the program's one list of external tools and starts a chosen tool as a separate process.
 * The list is loaded at the first call of CommandToolList, gets two default entries when it comes
 * out empty, and is written back by FinalizeCmdToolPolicy if it was modified. RunTool checks that
 * the program can be found, asks for parameters where the tool wants that, expands the host's
 * macros and then starts it. A tool that asks can run only after SetParameterPrompt has supplied a
 * prompt.
 */
#include "utCmdToolPolicy.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace korva {

namespace {

// Handed out by reference so that the pointer itself can be filled and emptied; null means the
// list is not loaded.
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
    // The terminal opens in the user's home; the editor wants a folder too.
    tool->WorkingDir = QDir::homePath();
    // Only the title is filled in here. For ssh the stored text is "-e ssh $HOST", and the macro
    // stays until ToolArguments expands it for a particular host.
    tool->Parameters = QStringLiteral("-e %1 $HOST").arg(title);
    tools->Add(tool);
}

// The file program names as a tool starts it: a path as it is (a relative one from the tool's
// folder), a bare name through PATH; empty when there is none that can run.
QString findProgram(const QString& program, const QString& workingDir)
{
    if (program.isEmpty())
        return {};
    // One slash anywhere makes it a path: "./probe" is looked for in the tool's folder, "probe"
    // only through PATH.
    if (!program.contains(u'/'))
        return QStandardPaths::findExecutable(program);
    const QFileInfo info(QDir(workingDir.isEmpty() ? QDir::currentPath() : workingDir), program);
    // Folders usually carry the execute permission as well, so isExecutable() alone would accept
    // one.
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

// The program a terminal is told to run ("-e PROGRAM ..."), when program is a terminal. A
// terminal starts even when that program is missing, then closes at once: the user would see
// nothing.
QString terminalCommand(const QString& program, const QStringList& arguments)
{
    static const QStringList terminals =
        QStringLiteral("x-terminal-emulator xterm uxterm gnome-terminal konsole xfce4-terminal "
                       "mate-terminal lxterminal qterminal terminator tilix kitty alacritty foot "
                       "urxvt rxvt")
            .split(u' ');
    // Only the file name is compared, so /usr/bin/xterm is recognised too. For a program not in
    // the list the result is empty, and RunTool then skips its check of the inner command.
    if (!terminals.contains(QFileInfo(program).fileName()))
        return {};
    const qsizetype at = arguments.indexOf(QStringLiteral("-e"));
    if (at < 0 || at + 1 >= arguments.size())
        return {};
    // Some terminals take the command as one argument.
    const QStringList words = QProcess::splitCommand(arguments.at(at + 1));
    // Both "-e", "ssh box" and "-e", "ssh", "box" give ssh.
    return words.isEmpty() ? QString() : words.first();
}

QString notFound(const TKCommandTool& tool, const QString& program, const QString& terminal)
{
    QString why;
    // The terminal case has to come before the test for a slash, because there program is the
    // inner command and not the tool's own program. The texts with several values fill them in
    // with one arg() call, so a "%2" inside a title is not taken for a placeholder.
    if (program.isEmpty())
        why = QCoreApplication::translate("TKCommandTool", "The tool \"%1\" names no program.")
                  .arg(tool.Title);
    else if (!terminal.isEmpty())
        why = QCoreApplication::translate(
                  "TKCommandTool",
                  "The tool \"%1\" cannot run: the program \"%2\", which the terminal \"%3\" "
                  "is to run, was not found.")
                  .arg(tool.Title, program, terminal);
    else if (program.contains(u'/'))
        why = QCoreApplication::translate(
                  "TKCommandTool",
                  "The tool \"%1\" cannot run: the program \"%2\" does not exist or is not "
                  "executable.")
                  .arg(tool.Title, program);
    else
        why = QCoreApplication::translate(
                  "TKCommandTool",
                  "The tool \"%1\" cannot run: the program \"%2\" was not found in the search "
                  "path (PATH).")
                  .arg(tool.Title, program);
    return why + u'\n' +
           QCoreApplication::translate("TKCommandTool",
                                       "Install it, or change the tool in Tools, Organize Tools.");
}

} // namespace

QString CommandToolsFileName()
{
    return DataDir() + QStringLiteral("cmdtools.ctl");
}

TKCommandToolList* CommandToolList()
{
    if (!list()) {
        // The list exists before the load is tried, so a failed load still leaves a usable object
        // and is not repeated at every call.
        list() = std::make_unique<TKCommandToolList>();
        try {
            list()->LoadFromFile(CommandToolsFileName());
        } catch (const Error& e) {
            WriteLog(QStringLiteral("utCmdToolPolicy: CmdToolList: Fail to load tool list"), e);
        }
        // Problems with items are reported through this text and not by an exception, so they need
        // a log entry of their own.
        if (!list()->ItemError().isEmpty())
            WriteLog(QStringLiteral("utCmdToolPolicy: CmdToolList: Fail to load tool list\n") +
                     list()->ItemError());
        // A list that was saved empty also ends up here and gets both defaults again.
        if (list()->Count() == 0) {
            addDefault(list().get(), QStringLiteral("ssh"));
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
            // The error thrown here is caught just below, so a missing folder is logged like a
            // failed save and does not stop the shutdown.
            if (!ForceDirectories(DataDir()))
                throw Error(QStringLiteral("Unable to create directory"));
            list()->SaveToFile(CommandToolsFileName());
        } catch (const Error& e) {
            WriteLog(QStringLiteral("utCmdToolPolicy: Finalization: Fail to save tool list"), e);
        }
    }
    // Pointers obtained from CommandToolList() are invalid from here on; a later call would load
    // the file afresh.
    list().reset();
}

void SetParameterPrompt(TKParameterPrompt newPrompt)
{
    prompt() = std::move(newPrompt);
}

QStringList ToolArguments(const QString& parameters, const TKHostItem* host)
{
    // Splitting comes before expanding, so a macro value with a space in it stays within one
    // argument. Without a host the macros remain as written.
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
    // Without recursion only the hosts directly in the group count, not those of its subgroups.
    QList<TKHostItem*> hosts;
    for (int i = 0; i < node.Group->Hosts.Count(); ++i)
        hosts.append(node.Group->Hosts.Items(i));
    return hosts;
}

// A false result with an empty error text means that no parameters were given, so there is nothing
// to report. Failures to find or start a program do set the text.
bool RunTool(const TKCommandTool& tool, const TKHostItem* host, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (error)
        error->clear();
    // A working folder that does not exist is dropped, and the tool then starts in the console's
    // current folder.
    const QString workingDir = QDir(tool.WorkingDir).exists() ? tool.WorkingDir : QString();
    // Asking for parameters first would be in vain.
    if (findProgram(tool.Program, workingDir).isEmpty())
        return fail(notFound(tool, tool.Program, QString()));
    QString parameters = tool.Parameters;
    if (tool.PromptParameters) {
        const QString target = host ? host->Name.isEmpty() ? host->Address : host->Name : QString();
        const QString question =
            target.isEmpty()
                ? QCoreApplication::translate("TKCommandTool", "Parameters of %1:").arg(tool.Title)
                : QCoreApplication::translate("TKCommandTool", "Parameters of %1 for %2:")
                      .arg(tool.Title, target);
        QString answer;
        // A missing prompt, a cancelled one and an empty answer all end the run the same way,
        // without an error text.
        if (!prompt() ||
            !prompt()(QCoreApplication::translate("TKCommandTool", "Input parameters"), question,
                      answer) ||
            answer.isEmpty())
            return false;
        parameters = answer;
    }
    // Typed parameters take the same way as stored ones, so $HOST works in an answer too.
    const QStringList arguments = ToolArguments(parameters, host);
    const QString command = terminalCommand(tool.Program, arguments);
    // This check has to wait for the final arguments, since the command inside the terminal may
    // come from the answer or from a macro.
    if (!command.isEmpty() && findProgram(command, workingDir).isEmpty())
        return fail(notFound(tool, command, tool.Program));
    QProcess process;
    process.setProgram(tool.Program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDir);
    // A detached process outlives this QProcess object. Success says only that the program
    // started, not how it ended.
    if (!process.startDetached())
        return fail(QCoreApplication::translate(
                        "TKCommandTool",
                        "The tool \"%1\" cannot run: the program \"%2\" could not be started "
                        "(%3).")
                        .arg(tool.Title, tool.Program, process.errorString()));
    return true;
}

} // namespace korva
