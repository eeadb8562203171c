#pragma once

#include <QList>
#include <QString>

namespace korva {

struct FormClass;

// An entry of a registry: a form class and the caption it is listed under.
struct FormRegistryEntry {
    const FormClass* Class = nullptr;
    QString Caption;
};

// What the category panel lists (monitor views, logs), the options dialog's pages, the viewers a
// view window offers.
class FormRegistry {
public:
    // Appends unless an entry of that class (and caption) is there.
    void RegisterForm(const FormClass* formClass, const QString& caption);
    // The first entry whose class has formClass's name and, unless caption is empty, whose
    // caption is caption (both exact); -1 when there is none.
    int IndexOfForm(const FormClass* formClass, const QString& caption) const;
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }
    void Delete(int i) { m_items.removeAt(i); }
    // None when i is out of range.
    const FormRegistryEntry* Items(int i) const
    {
        return i >= 0 && i < m_items.size() ? &m_items[i] : nullptr;
    }

private:
    QList<FormRegistryEntry> m_items;
};

} // namespace korva
