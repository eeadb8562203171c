/*
 * Tracks the open windows and the active one, and tells listeners of changes through OnChange and
 * then listChanged. It does not own the windows; they add and remove themselves.
 */
#include "ui/framework/OpenWindowList.h"

#include "ui/framework/MultiInstanceWindow.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>

namespace korva {

OpenWindowList& OpenWindowList::Instance()
{
    static OpenWindowList list;
    return list;
}

void OpenWindowList::Add(MultiInstanceWindow* form)
{
    m_forms.append(form);
    notify();
}

void OpenWindowList::Remove(MultiInstanceWindow* form)
{
    const qsizetype at = m_forms.indexOf(form);
    if (at < 0)
        return;
    m_forms.removeAt(at);
    // A closed window is never activated again.
    if (m_active == form)
        m_active = nullptr;
    notify();
}

void OpenWindowList::CloseAll()
{
    // Closing a window may destroy it and so remove it from m_forms. The loop therefore runs over
    // a copy and skips windows that have gone meanwhile.
    const QList<MultiInstanceWindow*> forms = m_forms;
    for (MultiInstanceWindow* form : forms)
        if (m_forms.contains(form))
            form->close();
}

void OpenWindowList::MinimizeAll()
{
    // Adding the flag keeps the others, so a maximized window is still maximized when restored.
    for (MultiInstanceWindow* form : m_forms)
        form->setWindowState(form->windowState() | Qt::WindowMinimized);
}

void OpenWindowList::Activate(MultiInstanceWindow* form)
{
    if (form != m_active) {
        m_active = form;
        notify();
    }
    // The form may be null, and a listener may have removed the window during notify().
    if (!m_active)
        return;
    m_active->show();
    if (m_active->windowState() & Qt::WindowMinimized)
        m_active->setWindowState(m_active->windowState() & ~Qt::WindowMinimized);
    else
        m_active->setFocus();
}

void OpenWindowList::notify()
{
    if (OnChange)
        OnChange(this);
    emit listChanged();
}

} // namespace korva
