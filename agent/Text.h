#pragma once

// Small text helpers shared by the agent's units.

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korva::agent {

inline std::string_view trim(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Splits at runs of blanks (spaces and TABs); no empty parts.
inline std::vector<std::string_view> splitBlanks(std::string_view s)
{
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        if (j > i)
            parts.push_back(s.substr(i, j - i));
        i = j;
    }
    return parts;
}

inline std::vector<std::string_view> split(std::string_view s, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(separator, start);
        parts.push_back(
            s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

inline bool parseInt64(std::string_view s, int64_t& out, int base = 10)
{
    s = trim(s);
    if (s.empty())
        return false;
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 19)
        return false;
    uint64_t value = 0;
    for (char c : s) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        if (__builtin_mul_overflow(value, uint64_t(base), &value) ||
            __builtin_add_overflow(value, uint64_t(digit), &value))
            return false;
    }
    if (value > uint64_t(INT64_MAX))
        return false;
    out = negative ? -int64_t(value) : int64_t(value);
    return true;
}

__attribute__((format(printf, 1, 2))) inline std::string format(const char* fmt, ...)
{
    char buf[512];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    if (n < 0)
        return {};
    if (std::size_t(n) < sizeof buf)
        return std::string(buf, std::size_t(n));
    std::string out(std::size_t(n) + 1, '\0');
    va_start(args, fmt);
    std::vsnprintf(out.data(), out.size(), fmt, args);
    va_end(args);
    out.resize(std::size_t(n));
    return out;
}

// A record field: never empty, never holding a TAB or a line break (the console drops empty
// fields and splits at TABs).
inline std::string field(std::string_view s)
{
    std::string out(trim(s));
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return out.empty() ? std::string("-") : out;
}

// Client text made safe for the log: control bytes and the backslash as \xNN, so nothing a client
// sends can move the cursor, recolour a terminal or forge a log line.
inline std::string escapeForLog(std::string_view s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == '\\') {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// A user name from a login for the log: only up to its first blank or control character (a
// password typed into the name after a blank or a TAB stays out of the log), escaped, with
// "[...]" where the rest was left out.
inline std::string userNameForLog(std::string_view name)
{
    const auto end = std::find_if(name.begin(), name.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7f;
    });
    std::string out = escapeForLog(name.substr(0, std::size_t(end - name.begin())));
    if (end != name.end())
        out += "[...]";
    return out;
}

// Reads a whole (small) file; false when it cannot be opened.
bool readFile(const char* path, std::string& out);
bool readFileAt(int dirFd, const char* path, std::string& out);

// Opens a regular file for reading without ever blocking: non-blocking, never through a final
// symbolic link, then checked with fstat, so a FIFO or a device cannot hold up the caller.
// Returns the descriptor (size in size), or -1 with a reason in error.
int openRegular(const char* path, long long& size, std::string& error);

// For files that hold a secret (a private key, a token): false, with the reason naming path,
// when the open file fd gives its group or others any access.
bool onlyOwnerMayRead(int fd, const std::string& path, std::string& error);

// Numbers as text with printf, not the standard library's floating-point to_chars/from_chars:
// those pull libm into the agent, a third of a megabyte resident in every idle agent. The agent
// keeps the C locale, so the decimal point is '.'.
// The shortest of 15 to 17 significant digits that reads back as the same double.
void appendDouble(std::string& out, double value);
// One decimal, rounded as printf rounds ("12.3").
void appendTenths(std::string& out, double value);

} // namespace korva::agent
