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

struct TKRegistryItem {
    const TKFormClass* FormClass = nullptr;
    QString Caption;
    void Assign(const TKRegistryItem& other)
    {
        FormClass = other.FormClass;
        Caption = other.Caption;
    }
};
// What a registry lists: monitor category forms, options pages, viewer forms.
struct TKFormRegistryItem : TKRegistryItem {};
struct TKConfigFormRegistryItem : TKRegistryItem {};
struct TKViewerFormRegistryItem : TKRegistryItem {};

class TKRegistryItemsBase {
public:
    virtual ~TKRegistryItemsBase() = default;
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
        return i >= 0 && i < m_items.size() ? m_items[i].get() : nullptr;
    }

protected:
    virtual std::unique_ptr<TKRegistryItem> NewItem() const = 0;

private:
    QList<std::shared_ptr<TKRegistryItem>> m_items;
};

template <typename Item> class TKRegistryItems : public TKRegistryItemsBase {
protected:
    std::unique_ptr<TKRegistryItem> NewItem() const override { return std::make_unique<Item>(); }
};

using TKFormRegistry = TKRegistryItems<TKFormRegistryItem>;
using TKConfigFormRegistry = TKRegistryItems<TKConfigFormRegistryItem>;
using TKViewerFormRegistry = TKRegistryItems<TKViewerFormRegistryItem>;

} // namespace korva
