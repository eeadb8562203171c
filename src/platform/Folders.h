#pragma once

#include <QString>

namespace korva {

// The folder of the running program, with a trailing separator.
QString ProgramDir();
// Where the console writes: KORVA_HOME when set, else ProgramDir when writable, else
// ~/.local/share/korva/. Trailing separator; created on first use.
QString HomeDir();
// HomeDir + "data/": every store.
QString DataDir();
// Creates a folder with its parents; false when that fails.
bool ForceDirectories(const QString& path);

} // namespace korva
