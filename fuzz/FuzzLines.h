#pragma once

// The text of a reply or file as the lines the record parsers read.

#include "protocol/KFields.h"

#include <string_view>

namespace korva::fuzz {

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

} // namespace korva::fuzz
