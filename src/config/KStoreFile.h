#pragma once

// Stores read and written through a stream, on top of the whole-file reads and atomic writes.

#include "platform/StoreFile.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace korva {

class TKStream;
// A store's file read with parse: a missing file changes nothing (false); a file that fails
// to read or parse is marked unreadable and the error raised. data, when given, receives the
// bytes read. The first load of a path in a run removes the temporaries a writer killed in the
// middle of a save left beside it.
bool LoadStoreFile(const QString& path, const std::function<void(TKStream&)>& parse,
                   QByteArray* data = nullptr);
void SaveStoreFile(const QString& path, const std::function<void(TKStream&)>& write,
                   bool ownerOnly);

} // namespace korva
