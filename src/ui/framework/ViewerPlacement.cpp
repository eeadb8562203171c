/*
 * Finds, creates and raises viewer forms inside a parent widget. ShowViewerForm joins the steps:
 * it reuses a matching child or makes a new form, then brings it forward. A form that cannot be
 * found or made is passed on as null.
 */
#include "ui/framework/ViewerPlacement.h"

#include "ui/framework/FormClass.h"
#include "ui/framework/ViewerForm.h"
#include "ui/framework/ViewerWindow.h"

#include <QLayout>
#include <QObject>
#include <QStackedWidget>
#include <QWidget>

namespace korva {

ViewerForm* CreateViewerForm(const FormClass* formClass, QWidget* parent)
{
    if (!formClass || !formClass->Create)
        return nullptr;
    auto* form = dynamic_cast<ViewerForm*>(formClass->Create(parent));
    if (!form)
        return nullptr;
    if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
        stack->addWidget(form);
        // Adding a page to a stack that already has one does not switch to it, so the new form is
        // made current explicitly.
        stack->setCurrentWidget(form);
    } else if (parent && parent->layout()) {
        parent->layout()->addWidget(form);
    }
    form->show();
    return form;
}

ViewerForm* FindViewerForm(QWidget* parent, const FormClass* formClass)
{
    // A class without Meta can't be matched, so ShowViewerForm makes a new form for it on each
    // call.
    if (!parent || !formClass || !formClass->Meta)
        return nullptr;
    // Only direct children are searched; the pages of a QStackedWidget are among them.
    for (QObject* child : parent->children())
        if (child->metaObject()->inherits(formClass->Meta))
            if (auto* form = dynamic_cast<ViewerForm*>(child))
                return form;
    return nullptr;
}

void BringViewerForm(ViewerForm* form)
{
    if (!form)
        return;
    if (auto* stack = qobject_cast<QStackedWidget*>(form->parentWidget()))
        stack->setCurrentWidget(form);
    else
        form->raise();
    if (ViewerWindow* monitor = form->MonitorForm())
        monitor->SetViewerTitle(form->windowTitle());
}

ViewerForm* ShowViewerForm(QWidget* parent, const FormClass* formClass)
{
    ViewerForm* form = FindViewerForm(parent, formClass);
    if (!form)
        form = CreateViewerForm(formClass, parent);
    // Creation may have failed; BringViewerForm ignores null.
    BringViewerForm(form);
    return form;
}

} // namespace korva
