/*
 * Makes a row key from text and writes a key back as text. Each early return in the constructor
 * leaves a text key, and only text that passes the checks in full becomes a number, so ToString
 * gives back the same spelling.
 */
#include "ui/widgets/ListKey.h"

#include <QChar>
#include <QString>

#include <charconv>
#include <cstdint>

namespace korva {

ListKey::ListKey(const QString& text) : m_text(text)
{
    // Only the canonical spelling: "07", "+7" and "-0" stay text, as QString::number never
    // writes them.
    const qsizetype n = text.size();
    // The longest 64-bit number, "-9223372036854775808", has 20 characters.
    if (n == 0 || n > 20)
        return;
    const bool negative = text[0] == u'-';
    const qsizetype first = negative ? 1 : 0;
    if (first == n || (text[first] == u'0' && (n - first > 1 || negative)))
        return;
    char digits[21];
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (i >= first && (c < u'0' || c > u'9'))
            return;
        digits[i] = char(c);
    }
    int64_t number = 0;
    const auto [end, error] = std::from_chars(digits, digits + n, number);
    // "9223372036854775808" passes the digit checks but overflows here, so it stays text.
    if (error != std::errc() || end != digits + n)
        return;
    m_number = number;
    m_isNumber = true;
    m_text.clear();
}

QString ListKey::ToString() const
{
    QString text = m_isNumber ? QString::number(m_number) : m_text;
    // The second row with key 42 reads as "42", the separator, then "1".
    if (m_namesake > 0)
        text += QChar(0x1F) + QString::number(m_namesake);
    return text;
}

} // namespace korva
