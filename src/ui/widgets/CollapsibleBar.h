#pragma once

#include <QList>
#include <QWidget>

class QIcon;
class QString;
class QToolButton;
class QVBoxLayout;

namespace korva {

struct FormClass;

// A titled group of entries that folds away: the category panel's bars.
class CollapsibleBar : public QWidget {
    Q_OBJECT
public:
    explicit CollapsibleBar(const QString& title, QWidget* parent = nullptr);
    QToolButton* AddItem(const QString& caption, const QIcon& icon, const FormClass* formClass);
    void Clear();
    int Count() const { return int(m_items.size()); }
    QToolButton* Item(int i) const { return m_items.at(i); }
    // The last item with the caption goes; none: nothing.
    void DeleteItem(const QString& caption);
    bool IsExpanded() const;
    void SetExpanded(bool expanded);
    QToolButton* Header() const { return m_header; }

signals:
    void ItemClicked(const FormClass* formClass, const QString& caption);

private:
    QToolButton* m_header;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QList<QToolButton*> m_items;
};

} // namespace korva
