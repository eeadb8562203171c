/*
 * Appends and finds form classes in list order, comparing them by class name rather than by
 * pointer.
 */
#include "views/KFormRegistry.h"

namespace korva {

void TKRegistryItemsBase::RegisterForm(const TKFormClass* formClass, const QString& caption)
{
    // An empty caption matches any entry of the class, so it is refused once the class is listed.
    if (!formClass || IndexOfForm(formClass, caption) >= 0)
        return;
    m_items.append({formClass, caption});
}

int TKRegistryItemsBase::IndexOfForm(const TKFormClass* formClass, const QString& caption) const
{
    if (!formClass)
        return -1;
    for (int i = 0; i < m_items.size(); ++i) {
        const TKRegistryItem& item = m_items[i];
        if (item.Class->ClassName != formClass->ClassName)
            continue;
        if (caption.isEmpty() || item.Caption == caption)
            return i;
    }
    return -1;
}

} // namespace korva
