/*
 * Keeps form classes with their captions in the order they were registered and refuses duplicates.
 */
#include "ui/framework/FormRegistry.h"

#include "ui/framework/FormClass.h"

#include <QString>

namespace korva {

void FormRegistry::RegisterForm(const FormClass* formClass, const QString& caption)
{
    // An empty caption matches any entry of the class, so registering without one does nothing
    // once the class is listed.
    if (!formClass || IndexOfForm(formClass, caption) >= 0)
        return;
    m_items.append({formClass, caption});
}

int FormRegistry::IndexOfForm(const FormClass* formClass, const QString& caption) const
{
    if (!formClass)
        return -1;
    for (int i = 0; i < m_items.size(); ++i) {
        const FormRegistryEntry& item = m_items[i];
        // Names are compared, not pointers.
        if (item.Class->ClassName != formClass->ClassName)
            continue;
        if (caption.isEmpty() || item.Caption == caption)
            return i;
    }
    return -1;
}

} // namespace korva
