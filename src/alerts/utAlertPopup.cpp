/*
 * Works out, without opening a window, where a pop-up goes, what it says and whether a lasting
 * alert shows another one. A slot from TKPopupSlots::Take becomes a screen corner in
 * PopupSlotPosition and must go back through Free before it can be reused. TKAlertEpisodes works
 * apart from the slots and remembers the last pop-up time per key.
 */
#include "utAlertPopup.h"

#include <algorithm>

namespace korva {

int TKPopupSlots::Take()
{
    // With slots 0 and 2 taken this finds 1; the vector grows only when no slot is free.
    const auto free = std::find(m_taken.begin(), m_taken.end(), false);
    if (free != m_taken.end()) {
        *free = true;
        return int(free - m_taken.begin());
    }
    m_taken.push_back(true);
    return int(m_taken.size()) - 1;
}

void TKPopupSlots::Free(int slot)
{
    if (slot >= 0 && slot < int(m_taken.size()))
        m_taken[size_t(slot)] = false;
}

bool TKPopupSlots::IsTaken(int slot) const
{
    return slot >= 0 && slot < int(m_taken.size()) && m_taken[size_t(slot)];
}

int TKPopupSlots::Count() const
{
    return int(std::count(m_taken.begin(), m_taken.end(), true));
}

int PopupRows(int workAreaHeight, int popupHeight)
{
    return std::max(1, workAreaHeight / (popupHeight + kPopupSpacing));
}

QPoint PopupSlotPosition(int slot, const QRect& workArea, const QSize& popupSize)
{
    const int rows = PopupRows(workArea.height(), popupSize.height());
    // With 4 rows, slot 5 lands in column 5 / 4 = 1, row 5 % 4 = 1. PopupRows gives at least 1, so
    // the division is defined.
    const int column = slot / rows;
    const int row = slot % rows;
    return {workArea.left() + column * (popupSize.width() + kPopupSpacing) + kPopupSpacing,
            workArea.top() + row * (popupSize.height() + kPopupSpacing) + kPopupSpacing};
}

QString PopupText(const TKHostItem& host, const TKAlertHistory& entry)
{
    if (host.Username.isEmpty() || host.Address.isEmpty())
        return entry.Description();
    return host.Username + u'@' + host.Address + QStringLiteral("\r\n") + entry.Description();
}

bool TKAlertEpisodes::Holds(const QString& key, int64_t nowMs, int64_t holdOffMs)
{
    const auto at = m_shownAt.constFind(key);
    // A refused call leaves the stored time alone, so the hold-off counts from the last pop-up
    // allowed, not from the last poll.
    if (at != m_shownAt.constEnd() && nowMs - *at < holdOffMs)
        return false;
    m_shownAt.insert(key, nowMs);
    return true;
}

QString TKAlertEpisodes::Key(const TKHostItem& host, const TKAlert& alert)
{
    // Name and creation time identify a definition; the time to the last bit.
    return host.Username + u'@' + host.Address + QChar(0x1F) + alert.DisplayName() + QChar(0x1F) +
           QString::number(alert.Created(), 'g', 17);
}

} // namespace korva
