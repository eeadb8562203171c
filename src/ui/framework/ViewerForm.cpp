#include "ui/framework/ViewerForm.h"

#include "sessions/KConnections.h"
#include "sessions/KDataNotifiers.h"
#include "ui/framework/Form.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/ViewerWindow.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QObject>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

namespace korva {

ViewerForm::~ViewerForm()
{
    if (m_monitor)
        m_monitor->UnregisterViewerForm(this);
}

void ViewerForm::InitializeForm()
{
    Form::InitializeForm();
    for (QObject* owner = parent(); owner; owner = owner->parent())
        if (auto* monitor = qobject_cast<ViewerWindow*>(owner)) {
            m_monitor = monitor;
            break;
        }
    if (m_monitor)
        m_monitor->RegisterViewerForm(this);
}

void ViewerForm::FollowNotifier(TKDataNotifierBase& notifier, std::function<void()> changed)
{
    connect(&notifier, &TKDataNotifierBase::attached, this, &ViewerForm::ShowTitle);
    connect(&notifier, &TKDataNotifierBase::detached, this, &ViewerForm::ShowTitle);
    connect(&notifier, &TKDataNotifierBase::dataChanged, this,
            [this, changed = std::move(changed)] {
                ShowTitle();
                changed();
            });
}

QString ViewerForm::GetDescription()
{
    return FormClassName(*metaObject());
}

TKConnectionNotifier* ViewerForm::GetConnectionNotifier() const
{
    return m_monitor ? m_monitor->GetConnectionNotifier() : nullptr;
}

TKConnectionProviderItem* ViewerForm::GetSession() const
{
    TKConnectionNotifier* notifier = GetConnectionNotifier();
    return notifier ? notifier->Provider() : nullptr;
}

} // namespace korva
