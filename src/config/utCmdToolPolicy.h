#pragma once

#include "config/KCommandTools.h"
#include "config/utHostPolicy.h"

#include <functional>

namespace korva {

// The tool list of the running console: loaded from DataDir/cmdtools.ctl on first use, with
// the "ssh" and "ping" tools (each in a terminal) when it is empty.
TKCommandToolList* CommandToolList();
QString CommandToolsFileName();
// Saves the list when it changed, then frees it; logs failures.
void FinalizeCmdToolPolicy();

// Asks the user for a tool's parameters (the window installs it); false or an empty answer
// starts nothing.
using TKParameterPrompt =
    std::function<bool(const QString& title, const QString& prompt, QString& answer)>;
void SetParameterPrompt(TKParameterPrompt prompt);

// Starts the tool's program for host (or none). The parameters are split into arguments the
// way a shell would, then each argument gets its macros expanded; no shell ever sees them, so
// a host name or password cannot add a command. Returns whether a program was started; when
// not, error (if given) tells the user why, naming the program that is missing or could not be
// started, and stays empty when the user cancelled the parameters prompt.
bool RunTool(const TKCommandTool& tool, const TKHostItem* host, QString* error = nullptr);
// The program's arguments as RunTool would pass them.
QStringList ToolArguments(const QString& parameters, const TKHostItem* host);

// The hosts a tool runs on for the focused node: a host alone; a group's own hosts or, going
// recursively, every host below it (its own first, then each subgroup's, depth first).
QList<TKHostItem*> ToolTargets(const TKHostNode& node, bool recursive);

} // namespace korva
