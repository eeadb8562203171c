#pragma once

#include "ui/framework/FormInterface.h"

#include <QString>

#include <functional>

class QMetaObject;
class QWidget;

namespace korva {

class FormInterface;

// The class name without its namespace: "CpuStatsView".
QString FormClassName(const QMetaObject& meta);

struct FormClass {
    QString ClassName;
    // The class's meta object, to tell its forms and those of classes derived from it.
    const QMetaObject* Meta = nullptr;
    // Makes and initialises a form with the given owner.
    std::function<FormInterface*(QWidget* owner)> Create;
};

// The one class object of Form.
template <typename FormType> const FormClass* FormClassOf()
{
    static const FormClass formClass{
        FormClassName(FormType::staticMetaObject), &FormType::staticMetaObject,
        [](QWidget* owner) { return static_cast<FormInterface*>(NewForm<FormType>(owner)); }};
    return &formClass;
}

} // namespace korva
