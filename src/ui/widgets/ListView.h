#pragma once

#include <QTreeView>

class QMenu;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

namespace korva {

class ListModelBase;

// The view of every list viewer: whole rows selected, a right click selects, grid lines,
// resizable and movable columns, the sort mark, and a header menu that shows and hides columns.
class ListView : public QTreeView {
    Q_OBJECT

public:
    explicit ListView(QWidget* parent = nullptr);

    // Binds the model: columns from its table (title, width, initially visible), the sort mark
    // on its sort column; header clicks follow the model's rule.
    void SetListModel(ListModelBase* model);
    ListModelBase* Model() const { return m_model; }
    // The header's context menu: one checkable entry per column.
    QMenu* ColumnMenu();
    bool HorizontalGrid = true;
    bool VerticalGrid = true;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    void headerClicked(int section);
    ListModelBase* m_model = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace korva
