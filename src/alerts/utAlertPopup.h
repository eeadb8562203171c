#pragma once

// What the pop-ups of fired alerts decide without a window: which stacking slot a new pop-up
// takes, where a slot lies on the work area, the pop-up's text and timings, and, with quiet
// pop-ups, whether an alert that keeps holding pops up again.

#include "alerts/KAlerts.h"

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace korva {

// The occupied stacking slots: a new pop-up takes the lowest free one.
class TKPopupSlots {
public:
    int Take();
    void Free(int slot);
    bool IsTaken(int slot) const;
    int Count() const;

private:
    std::vector<bool> m_taken;
};

// Pixels between pop-ups and from the work area's edge.
constexpr int kPopupSpacing = 3;

// Pop-ups per column on a work area this high (at least one).
int PopupRows(int workAreaHeight, int popupHeight);
// The top-left corner of a slot: columns fill the work area's left edge from the top, then the
// next column to the right.
QPoint PopupSlotPosition(int slot, const QRect& workArea, const QSize& popupSize);

struct TKPopupTimings {
    int BlendMs = 500;    // fading in
    int DisplayMs = 7000; // shown, unless the mouse rests on it
    int MouseMs = 100;    // how often a paused pop-up looks where the mouse went
};

// "user@address", a line break and the description; the description alone when the host has
// no user name or no address.
QString PopupText(const TKHostItem& host, const TKAlertHistory& entry);

// Quiet pop-ups: an alert that keeps holding pops up once per episode, and again only after it
// stopped holding or after the hold-off time since its last pop-up.
class TKAlertEpisodes {
public:
    // The alert holds now: whether it pops up.
    bool Holds(const QString& key, int64_t nowMs, int64_t holdOffMs);
    // The alert does not hold (or was not tested): its episode ends.
    void Ends(const QString& key) { m_shownAt.remove(key); }
    void Clear() { m_shownAt.clear(); }

    // One alert of one host.
    static QString Key(const TKHostItem& host, const TKAlert& alert);

private:
    QHash<QString, int64_t> m_shownAt; // alerts holding now, with their last pop-up
};

} // namespace korva
