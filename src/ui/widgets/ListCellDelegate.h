#pragma once

#include "ui/widgets/ShapedTexts.h"

#include <QStyledItemDelegate>

namespace korva {

// The cells of the lists: a cell of plain text that fits is drawn as Qt's own delegate draws
// it, with its text shaped once and kept, since list cells show the same texts poll after poll
// and shaping them again was most of a list's painting. Any other cell (an icon, a check box,
// text that must be elided or wrapped, a font of its own) is left to Qt's delegate.
class ListCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // How many texts it keeps shaped.
    int KeptTexts() const { return m_texts.Count(); }

private:
    mutable ShapedTexts m_texts{4096};
};

} // namespace korva
