/*
 * Connects whole-file reads and writes to callbacks that work on a stream. A save collects all of
 * the callback's output in memory before the file is touched, so a callback that throws leaves the
 * old file in place.
 */
#include "KStoreFile.h"

#include "config/utSerializer.h"
#include "platform/Error.h"

#include <QFileInfo>
#include <QSet>

#include <mutex>

namespace korva {

namespace {

// Whether path is loaded for the first time in this run.
bool firstLoad(const QString& path)
{
    static std::mutex mutex;
    static QSet<QString> loaded;
    std::lock_guard lock(mutex);
    // The absolute path is the key, so a relative and an absolute spelling of one path count as
    // the same file.
    const QString key = QFileInfo(path).absoluteFilePath();
    if (loaded.contains(key))
        return false;
    loaded.insert(key);
    return true;
}

} // namespace

bool LoadStoreFile(const QString& path, const std::function<void(TKStream&)>& parse,
                   QByteArray* read)
{
    if (firstLoad(path))
        RemoveStaleTemporaries(path);
    QByteArray data;
    try {
        if (!ReadStoreFile(path, data))
            return false;
        // Copied before parsing, so the caller has the bytes even when parse throws.
        if (read)
            *read = data;
        TKStream stream(data);
        parse(stream);
    } catch (const Error& e) {
        MarkUnreadable(path, e.message());
        throw;
    } catch (...) {
        MarkUnreadable(path);
        throw;
    }
    return true;
}

void SaveStoreFile(const QString& path, const std::function<void(TKStream&)>& write, bool ownerOnly)
{
    TKStream stream;
    write(stream);
    WriteStoreFile(path, stream.Data(), ownerOnly);
}

} // namespace korva
