/*
 * Passes log lines to one replaceable function, or to standard error while it is empty; being a
 * function-local static, it exists before its first use.
 */
#include "utLog.h"

#include <cstdio>

namespace korva {

namespace {

std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> current;
    return current;
}

} // namespace

void WriteLog(const QString& line)
{
    if (sink())
        sink()(line);
    else
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

void SetLogSink(std::function<void(const QString&)> newSink)
{
    sink() = std::move(newSink);
}

} // namespace korva
