#pragma once

#include "ui/framework/FormInterface.h"

class QMetaObject;
class QWidget;

namespace korva {

class WizardBase;
class WizardPage;

// A page class as the window knows it: who it is and how to make one.
struct WizardPageClass {
    const QMetaObject* Meta;
    WizardPage* (*Create)(WizardBase* wizard, QWidget* parent);
};

// The class entry of Page; the page is made with NewForm<Page>(wizard, parent).
template <typename Page> const WizardPageClass* WizardPageClassOf()
{
    static const WizardPageClass entry{&Page::staticMetaObject,
                                       [](WizardBase* wizard, QWidget* parent) -> WizardPage* {
                                           return NewForm<Page>(wizard, parent);
                                       }};
    return &entry;
}

} // namespace korva
