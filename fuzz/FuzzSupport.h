#pragma once

// Shared by the fuzz targets: the lines a parser gets, a private home folder, and the check
// that a store's written form reads back to itself.

#include "protocol/KFields.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace korva::fuzz {

inline std::string_view input(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Lines as the channel hands them on: split at LF, a CR right before it dropped.
inline TKLines splitLines(std::string_view text)
{
    TKLines lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t lf = text.find('\n', from);
        if (lf == std::string_view::npos)
            lf = text.size();
        std::size_t end = lf;
        if (end > from && text[end - 1] == '\r')
            --end;
        lines.append(QByteArrayView(text.data() + from, qsizetype(end - from)));
        from = lf + 1;
    }
    return lines;
}

// Settings, logs and stores the code under test may touch go to a folder of this run's own,
// never beside the fuzzer or into the user's home.
inline void usePrivateHome()
{
    static QTemporaryDir home;
    if (!home.isValid() || !qputenv("KORVA_HOME", home.path().toLocal8Bit()))
        std::abort();
}

// Stops the run with both forms shown, so a difference is reported like a crash.
inline void requireSame(const QByteArray& first, const QByteArray& second, const char* what)
{
    if (first == second)
        return;
    std::fprintf(stderr,
                 "%s: the written form does not read back to itself\nfirst:  %s\nsecond: %s\n",
                 what, first.toHex().constData(), second.toHex().constData());
    std::abort();
}

} // namespace korva::fuzz
