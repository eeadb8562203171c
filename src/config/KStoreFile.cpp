#include "KStoreFile.h"

#include "config/utSerializer.h"
#include "platform/Error.h"

namespace korva {

bool LoadStoreFile(const QString& path, const std::function<void(TKStream&)>& parse)
{
    QByteArray data;
    try {
        if (!ReadStoreFile(path, data))
            return false;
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
