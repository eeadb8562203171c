#pragma once

// Field splitting and number conversion shared by every record parser and writer. The agent
// writes reals with "." as the decimal separator; we read and write them with "." whatever the
// user's locale, so replies and history files mean the same on every console.

#include <QByteArray>
#include <QList>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace korva {

using TKLines = QList<QByteArray>;

inline std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

inline QByteArray bytes(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The fields of one record line: split at every TAB, empty fields discarded, nothing trimmed.
// Keeps the first kMax fields and counts them all.
class TKFields {
public:
    static constexpr int kMax = 24;

    explicit TKFields(std::string_view line)
    {
        std::size_t pos = 0;
        const std::size_t n = line.size();
        while (pos < n) {
            std::size_t tab = line.find('\t', pos);
            if (tab == std::string_view::npos)
                tab = n;
            if (tab > pos) {
                if (m_count < kMax)
                    m_fields[std::size_t(m_count)] = line.substr(pos, tab - pos);
                ++m_count;
            }
            pos = tab + 1;
        }
    }
    explicit TKFields(const QByteArray& line) : TKFields(view(line)) {}

    int count() const { return m_count; }
    std::string_view operator[](int i) const { return m_fields[std::size_t(i)]; }
    QByteArray text(int i) const { return bytes(m_fields[std::size_t(i)]); }

private:
    std::array<std::string_view, kMax> m_fields{};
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
template <typename Int> bool toInteger(std::string_view s, Int& out)
{
    s = detail::skipBlanks(s);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || s.front() == '-')
            return false;
    }
    Int value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    if (ec != std::errc() || end != s.data() + s.size())
        return false;
    out = value;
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
    std::string_view digits = s;
    if (!s.empty() && s.front() == '+')
        digits = s = s.substr(1);
    else if (!digits.empty() && digits.front() == '-')
        digits.remove_prefix(1);
    // Refuses "inf", "nan" and hexadecimal forms, which are no decimal numbers.
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return false;
    double value = 0;
    auto [end, ec] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return false;
    out = value;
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
inline void appendInt(QByteArray& out, int64_t value)
{
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, end - buf);
}

inline void appendFixed2(QByteArray& out, double value)
{
    char buf[352];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    out.append(buf, ec == std::errc() ? end - buf : 0);
}

// Nearest integer, halves to even (the rounding of every percentage and rate).
inline int64_t roundHalfEven(double value)
{
    return static_cast<int64_t>(std::nearbyint(value));
}

} // namespace korva
