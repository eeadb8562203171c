/*
 * Ties a form to the monitor window above it and keeps what it shows current. InitializeForm finds
 * the monitor and registers with it; the connection and session getters depend on that link and
 * return null without it. Each followed notifier gets an entry in m_followers: a change refreshes
 * the form at once or marks the entry stale, and event() runs the stale refreshes when the form is
 * shown.
 */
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
    // A monitor destroyed first sets this pointer to null in its own destructor, so the form never
    // calls into a window that is gone.
    if (m_monitor)
        m_monitor->UnregisterViewerForm(this);
}

void ViewerForm::InitializeForm()
{
    Form::InitializeForm();
    // The nearest ViewerWindow among the ancestors wins, however many host controls or stacks lie
    // between.
    for (QObject* owner = parent(); owner; owner = owner->parent())
        if (auto* monitor = qobject_cast<ViewerWindow*>(owner)) {
            m_monitor = monitor;
            break;
        }
    if (m_monitor)
        m_monitor->RegisterViewerForm(this);
}

void ViewerForm::FollowNotifier(TKDataNotifierBase& notifier, std::function<void()> refresh,
                                std::function<void()> record)
{
    // The handler keeps an index, not a reference, because a later FollowNotifier call can make
    // the vector move its elements.
    const size_t at = m_followers.size();
    m_followers.push_back({std::move(refresh), false});
    connect(&notifier, &TKDataNotifierBase::attached, this, &ViewerForm::ShowTitle);
    connect(&notifier, &TKDataNotifierBase::detached, this, &ViewerForm::ShowTitle);
    connect(&notifier, &TKDataNotifierBase::dataChanged, this,
            [this, at, record = std::move(record)] {
                ShowTitle();
                if (record)
                    record();
                Follower& follower = m_followers[at];
                if (shownInWindow()) {
                    // Cleared before the call, so a mark set while the refresh runs is not wiped
                    // afterwards.
                    follower.Stale = false;
                    follower.Refresh();
                } else {
                    follower.Stale = true;
                }
            });
}

bool ViewerForm::IsStale() const
{
    for (const Follower& follower : m_followers)
        if (follower.Stale)
            return true;
    return false;
}

bool ViewerForm::shownInWindow() const
{
    // Hidden on purpose, by itself or a parent (a stack shows one page); a widget that merely
    // waits for its window to be shown counts as shown.
    for (const QWidget* w = this; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide) && !w->isWindow())
            return false;
    return true;
}

void ViewerForm::refreshStale()
{
    // A form can be shown to its parent while a page further up is still hidden; the marks then
    // stay for a later show.
    if (!shownInWindow())
        return;
    for (Follower& follower : m_followers)
        if (follower.Stale) {
            follower.Stale = false;
            follower.Refresh();
        }
}

bool ViewerForm::event(QEvent* event)
{
    // Shown to its parent (the window may still be hidden) or shown on the screen: either way
    // what the form shows must be current before it is painted.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::Show)
        refreshStale();
    return Form::event(event);
}

QString ViewerForm::GetDescription()
{
    return FormClassName(*metaObject());
}

TKConnectionNotifier* ViewerForm::GetConnectionNotifier() const
{
    return m_monitor ? m_monitor->ConnectionNotifierOf(this) : nullptr;
}

TKConnectionProviderItem* ViewerForm::GetSession() const
{
    TKConnectionNotifier* notifier = GetConnectionNotifier();
    return notifier ? notifier->Provider() : nullptr;
}

} // namespace korva
