#pragma once

// Reading and writing the files of the stores: writes are atomic (a temporary file renamed over
// the old one), and a file that failed to load is kept aside as <name>.unreadable before
// anything is written over it, so nothing the user had is lost.

#include <QByteArray>
#include <QString>

#include <functional>

namespace korva {

// The whole file; false when it does not exist. Read errors raise.
bool ReadStoreFile(const QString& path, QByteArray& data);
// Remembers that path could not be loaded.
void MarkUnreadable(const QString& path);
// Replaces path atomically with data; ownerOnly makes it readable by the owner only (files
// holding passwords). A file marked unreadable is first renamed aside. Failures raise.
void WriteStoreFile(const QString& path, const QByteArray& data, bool ownerOnly = false);

class TKStream;
// A store's file read with parse: a missing file changes nothing (false); a file that fails
// to read or parse is marked unreadable and the error raised.
bool LoadStoreFile(const QString& path, const std::function<void(TKStream&)>& parse);
void SaveStoreFile(const QString& path, const std::function<void(TKStream&)>& write,
                   bool ownerOnly);

} // namespace korva
