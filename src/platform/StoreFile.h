#pragma once

// Reading and writing whole store files: writes are atomic (a temporary file renamed over the
// old one), and a file that failed to load is kept aside as <name>.unreadable before anything is
// written over it, so nothing the user had is lost.

#include <QByteArray>
#include <QList>
#include <QString>

namespace korva {

// The whole file; false when it does not exist. Read errors raise.
bool ReadStoreFile(const QString& path, QByteArray& data);
// Remembers that path could not be loaded, and why.
void MarkUnreadable(const QString& path, const QString& reason = QString());
// Replaces path atomically with data; ownerOnly makes it readable by the owner only (files
// holding passwords). A file marked unreadable is first renamed aside. Failures raise.
void WriteStoreFile(const QString& path, const QByteArray& data, bool ownerOnly = false);

struct TKUnreadableStore {
    QString Path;   // absolute
    QString Reason; // the load error
    QString KeptAs; // where it was renamed to; empty until a save kept it aside
};
// Every store file of this run that could not be read, in the order found; the programs tell
// the user about them.
QList<TKUnreadableStore> UnreadableStores();

} // namespace korva
