#pragma once

#include <QList>

class QPrinter;
class QWidget;

namespace korva {

class FormInterface {
public:
    virtual ~FormInterface() = default;

    virtual void AfterInitialize() {}
    // Re-reads the options and restyles.
    virtual void ApplyOptions() {}
    // Prints in landscape, scaled to fit the page. Every override calls the inherited one first.
    virtual void InitializeForm();

    virtual QWidget* FormWidget() = 0;
    // The form's image, in landscape, scaled to fit the page.
    void PrintForm(QPrinter& printer);
    bool PrintLandscape() const { return m_printLandscape; }

private:
    bool m_printLandscape = false;
};

template <typename FormType, typename... Args> FormType* NewForm(Args&&... args)
{
    FormType* form = new FormType(std::forward<Args>(args)...);
    form->InitializeForm();
    return form;
}

// Every open form, top-level windows and the forms inside them.
QList<FormInterface*> OpenForms();

// After the options were saved.
void ApplyOptionsToOpenForms();

} // namespace korva
