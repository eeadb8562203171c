#pragma once

namespace korva {

// Installs the question the command tools ask when a tool takes its parameters at each start:
// a line of input in a box (through the dialog service), over the active window. Cancelling
// it starts nothing.
void InstallToolParameterPrompt();

} // namespace korva
