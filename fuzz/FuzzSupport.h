#pragma once

// Shared by the fuzz targets: the input as text, a private home folder, and the check that a
// written form reads back to itself.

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
