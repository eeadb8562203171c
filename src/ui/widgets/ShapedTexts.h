#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

namespace korva {

// Texts shaped once and kept, for what is drawn again and again in one font: chart labels and
// list cells show the same texts poll after poll, and shaping them again was most of their
// painting. A bounded set is kept, started again when it is full or the font changes.
class ShapedTexts {
public:
    struct Text {
        QStaticText Shaped;
        double Width = 0;
    };

    explicit ShapedTexts(int limit) : m_limit(limit) {}
    const Text& Of(const QString& s, const QFont& font);
    int Count() const { return int(m_texts.size()); }

private:
    QHash<QString, Text> m_texts;
    QFont m_font;
    int m_limit;
};

} // namespace korva
