#pragma once

#include <QStyledItemDelegate>

namespace korva {

// Shows a tree entry's count, "(3)", after its name in the link colour; the count comes from
// `countRole` and none is shown below 1.
class CountDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CountDelegate(int countRole, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_countRole;
};

} // namespace korva
