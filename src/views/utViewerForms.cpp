#include "views/utViewerForms.h"

#include <QLayout>
#include <QStackedWidget>

namespace korva {

TKViewerFormBase* CreateViewerForm(const TKFormClass* formClass, QWidget* parent)
{
    if (!formClass || !formClass->Create)
        return nullptr;
    auto* form = dynamic_cast<TKViewerFormBase*>(formClass->Create(parent));
    if (!form)
        return nullptr;
    if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
        stack->addWidget(form);
        stack->setCurrentWidget(form);
    } else if (parent && parent->layout()) {
        parent->layout()->addWidget(form);
    }
    form->show();
    return form;
}

TKViewerFormBase* FindViewerForm(QWidget* parent, const TKFormClass* formClass)
{
    if (!parent || !formClass || !formClass->Meta)
        return nullptr;
    for (QObject* child : parent->children())
        if (child->metaObject()->inherits(formClass->Meta))
            if (auto* form = dynamic_cast<TKViewerFormBase*>(child))
                return form;
    return nullptr;
}

void BringViewerForm(TKViewerFormBase* form)
{
    if (!form)
        return;
    if (auto* stack = qobject_cast<QStackedWidget*>(form->parentWidget()))
        stack->setCurrentWidget(form);
    else
        form->raise();
    if (TKMonitorFormBase* monitor = form->MonitorForm())
        monitor->SetViewerTitle(form->windowTitle());
}

TKViewerFormBase* ShowViewerForm(QWidget* parent, const TKFormClass* formClass)
{
    TKViewerFormBase* form = FindViewerForm(parent, formClass);
    if (!form)
        form = CreateViewerForm(formClass, parent);
    BringViewerForm(form);
    return form;
}

} // namespace korva
