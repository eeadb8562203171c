#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstdint>

namespace korva {

// The key a list row keeps through refreshes (selection, scroll and sort follow it): a number
// where the row has one (a PID, a processor), so a list of 100,000 processes hashes integers
// rather than formatting and hashing a string per row each poll; text otherwise. Text that
// spells a number the way QString::number does is that number, so a key means the same
// whichever way it was made.
class ListKey {
public:
    ListKey() = default;
    ListKey(int64_t number) : m_number(number), m_isNumber(true) {}
    ListKey(int number) : ListKey(int64_t(number)) {}
    ListKey(const QString& text);
    ListKey(const char* text) : ListKey(QString::fromUtf8(text)) {}

    // The same key, told apart from the n-1 rows before it that share it.
    ListKey Namesake(int n) const
    {
        ListKey k = *this;
        k.m_namesake = n;
        return k;
    }
    QString ToString() const;

    bool operator==(const ListKey& o) const
    {
        return m_isNumber == o.m_isNumber && m_namesake == o.m_namesake &&
               (m_isNumber ? m_number == o.m_number : m_text == o.m_text);
    }
    friend size_t qHash(const ListKey& key, size_t seed = 0)
    {
        const size_t h = key.m_isNumber ? qHash(key.m_number, seed) : qHash(key.m_text, seed);
        return h ^ (size_t(key.m_namesake) * 0x9E3779B97F4A7C15ull);
    }

private:
    QString m_text;
    int64_t m_number = 0;
    int m_namesake = 0;
    bool m_isNumber = false;
};

} // namespace korva
