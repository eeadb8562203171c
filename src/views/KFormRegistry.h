#pragma once

// Registries of form classes: the category panel lists its views from them, the options dialog
// its pages. A form class is a registered type, known by its class name, with a factory.

#include "views/KFormBase.h"

#include <QList>
#include <QString>

#include <functional>

namespace korva {

struct TKFormClass {
    QString ClassName;
    // The class's meta object, to tell its forms and those of classes derived from it.
    const QMetaObject* Meta = nullptr;
    // Makes and initialises a form with the given owner.
    std::function<TKFormInterface*(QWidget* owner)> Create;
};

// The one class object of Form.
template <typename Form> const TKFormClass* FormClassOf()
{
    static const TKFormClass formClass{
        FormClassName(Form::staticMetaObject), &Form::staticMetaObject,
        [](QWidget* owner) { return static_cast<TKFormInterface*>(NewForm<Form>(owner)); }};
    return &formClass;
}

// An entry of a registry: a form class and the caption it is listed under.
struct TKRegistryItem {
    const TKFormClass* Class = nullptr;
    QString Caption;
};

// What the category panel lists (monitor views, logs), the options dialog's pages, the viewers a
// view window offers.
class TKRegistryItemsBase {
public:
    // Appends unless an entry of that class (and caption) is there.
    void RegisterForm(const TKFormClass* formClass, const QString& caption);
    // The first entry whose class has formClass's name and, unless caption is empty, whose
    // caption is caption (both exact); -1 when there is none.
    int IndexOfForm(const TKFormClass* formClass, const QString& caption) const;
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }
    void Delete(int i) { m_items.removeAt(i); }
    // None when i is out of range.
    const TKRegistryItem* Items(int i) const
    {
        return i >= 0 && i < m_items.size() ? &m_items[i] : nullptr;
    }

private:
    QList<TKRegistryItem> m_items;
};

} // namespace korva
