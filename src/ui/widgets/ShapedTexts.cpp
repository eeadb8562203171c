/*
 * Looks each text up by its string and shapes it on first use, holding texts of one font at a
 * time.
 */
#include "ui/widgets/ShapedTexts.h"

#include <QFontMetricsF>

namespace korva {

const ShapedTexts::Text& ShapedTexts::Of(const QString& s, const QFont& font)
{
    if (font != m_font || m_texts.size() >= m_limit) {
        m_texts.clear();
        m_font = font;
    }
    auto it = m_texts.find(s);
    if (it == m_texts.end()) {
        Text t;
        t.Shaped.setText(s);
        t.Shaped.setTextFormat(Qt::PlainText);
        t.Shaped.setPerformanceHint(QStaticText::AggressiveCaching);
        t.Width = QFontMetricsF(font).horizontalAdvance(s);
        it = m_texts.insert(s, t);
    }
    // The reference is good only until the next call, which may clear the hash.
    return *it;
}

} // namespace korva
