#include "views/KFormRegistry.h"

namespace korva {

void TKRegistryItemsBase::RegisterForm(const TKFormClass* formClass, const QString& caption)
{
    if (!formClass || IndexOfForm(formClass, caption) >= 0)
        return;
    std::unique_ptr<TKRegistryItem> item = NewItem();
    item->FormClass = formClass;
    item->Caption = caption;
    m_items.append(std::shared_ptr<TKRegistryItem>(std::move(item)));
}

int TKRegistryItemsBase::IndexOfForm(const TKFormClass* formClass, const QString& caption) const
{
    if (!formClass)
        return -1;
    for (int i = 0; i < m_items.size(); ++i) {
        const TKRegistryItem& item = *m_items[i];
        if (item.FormClass->ClassName != formClass->ClassName)
            continue;
        if (caption.isEmpty() || item.Caption == caption)
            return i;
    }
    return -1;
}

} // namespace korva
