#pragma once

// Field splitting and number conversion shared by every record parser and writer. The agent
// writes reals with "." as the decimal separator; we read and write them with "." whatever the
// user's locale, so replies and history files mean the same on every console.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korva {

inline std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

inline QByteArray bytes(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Record texts keep the agent's bytes. Most are short (users, mounts, times, interface names)
// and fit the string's inline buffer, which saves an allocation per field.
using TKText = std::string;

// The text lines of a reply or a history file, kept in one buffer so a reply of ten thousand
// lines costs two allocations rather than ten thousand. Lines are read as views.
class TKLines {
public:
    TKLines() = default;
    TKLines(std::initializer_list<QByteArrayView> lines)
    {
        for (QByteArrayView line : lines)
            append(line);
    }
    explicit TKLines(const QList<QByteArray>& lines)
    {
        for (const QByteArray& line : lines)
            append(line);
    }

    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    std::string_view operator[](qsizetype i) const
    {
        const std::size_t begin = i == 0 ? 0 : m_ends[std::size_t(i) - 1];
        return std::string_view(m_text).substr(begin, m_ends[std::size_t(i)] - begin);
    }
    QByteArray at(qsizetype i) const { return bytes((*this)[i]); }

    void append(QByteArrayView line)
    {
        m_text.append(line.data(), std::size_t(line.size()));
        m_ends.push_back(m_text.size());
    }
    void append(const TKLines& other)
    {
        for (qsizetype i = 0; i < other.size(); ++i)
            append(other[i]);
    }
    // Keeps the buffers for the next reply.
    void clear()
    {
        m_text.clear();
        m_ends.clear();
    }

    QList<QByteArray> toList() const
    {
        QList<QByteArray> list;
        for (qsizetype i = 0; i < size(); ++i)
            list.append(at(i));
        return list;
    }
    bool operator==(const TKLines& other) const = default;

private:
    std::string m_text;
    std::vector<std::size_t> m_ends;
};

// The fields of one record line: split at every TAB, empty fields discarded, nothing trimmed.
// Keeps the first kMax fields and counts them all.
class TKFields {
public:
    static constexpr int kMax = 24;

    explicit TKFields(std::string_view line)
    {
        // A plain loop beats memchr on fields a few characters long.
        const char* p = line.data();
        const char* const end = p + line.size();
        while (p < end) {
            const char* start = p;
            while (p < end && *p != '\t')
                ++p;
            if (p > start) {
                if (m_count < kMax)
                    m_fields[m_count] = {start, std::size_t(p - start)};
                ++m_count;
            }
            ++p;
        }
    }

    int count() const { return m_count; }
    // Valid for i < min(count(), kMax).
    std::string_view operator[](int i) const { return m_fields[i]; }
    TKText text(int i) const { return TKText(m_fields[i]); }

private:
    std::string_view m_fields[kMax];
    int m_count = 0;
};

namespace detail {

inline std::string_view skipBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

} // namespace detail

// Decimal integer with an optional sign; leading blanks allowed; out of range fails.
template <typename Int> [[gnu::always_inline]] inline bool toInteger(std::string_view s, Int& out)
{
    static_assert(std::is_signed_v<Int> && sizeof(Int) <= 8);
    const char* p = s.data();
    const char* const end = p + s.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    if (p == end)
        return false;
    uint64_t value = 0;
    if (end - p <= 18) {
        // Eighteen digits cannot overflow the accumulator.
        for (; p < end; ++p) {
            const unsigned digit = unsigned(static_cast<unsigned char>(*p)) - '0';
            if (digit > 9)
                return false;
            value = value * 10 + digit;
        }
    } else {
        for (; p < end; ++p) {
            const unsigned digit = unsigned(static_cast<unsigned char>(*p)) - '0';
            if (digit > 9 || __builtin_mul_overflow(value, 10u, &value) ||
                __builtin_add_overflow(value, digit, &value))
                return false;
        }
    }
    const uint64_t limit = uint64_t(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
    if (value > limit)
        return false;
    out = negative ? Int(-int64_t(value - 1) - 1) : Int(value);
    return true;
}

inline bool toInt32(std::string_view s, int32_t& out)
{
    return toInteger(s, out);
}
inline bool toInt64(std::string_view s, int64_t& out)
{
    return toInteger(s, out);
}

// Decimal real with an optional sign and exponent, "." as separator; blanks around it allowed.
inline bool toDouble(std::string_view s, double& out)
{
    s = detail::skipBlanks(s);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Refuses "inf", "nan", hexadecimal forms and a second sign, which are no decimal numbers.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.'))
        return false;

    // Fast path for plain "digits[.digits]": with at most 15 significant digits both the digits
    // and the power of ten are exact doubles, so one division is correctly rounded.
    uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false, plain = true;
    for (char c : s) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9' && digits < 15) {
            mantissa = mantissa * 10 + unsigned(c - '0');
            digits += mantissa != 0 ? 1 : 0;
            decimals += point ? 1 : 0;
        } else {
            plain = false;
            break;
        }
    }
    if (plain && (s.size() > 1 || s.front() != '.')) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        if (decimals <= 22) {
            const double value = double(mantissa) / kPowers[decimals];
            out = negative ? -value : value;
            return true;
        }
    }

    double value = 0;
    auto [end, ec] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return false;
    out = negative ? -value : value;
    return true;
}

inline bool toFloat(std::string_view s, float& out)
{
    double value;
    if (!toDouble(s, value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        return false;
    out = float(value);
    return true;
}

// Writers: integers in decimal, reals fixed-point with two decimals and ".".
inline void appendInt(TKText& out, int64_t value)
{
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, std::size_t(end - buf));
}

inline void appendFixed2(TKText& out, double value)
{
    char buf[352];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    out.append(buf, ec == std::errc() ? std::size_t(end - buf) : 0);
}

// Nearest integer, halves to even (the rounding of every percentage and rate).
inline int64_t roundHalfEven(double value)
{
    return static_cast<int64_t>(std::nearbyint(value));
}

} // namespace korva
