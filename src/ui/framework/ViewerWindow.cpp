#include "ui/framework/ViewerWindow.h"

#include "ui/framework/MultiInstanceWindow.h"
#include "ui/framework/ViewerForm.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>
#include <QString>
#include <QWidget>

#include <utility>

namespace korva {

ViewerWindow::ViewerWindow(QWidget* parent) : MultiInstanceWindow(parent)
{
    // A window of its own with its own task-bar entry, whoever made it.
    setWindowFlag(Qt::Window);
}

ViewerWindow::~ViewerWindow()
{
    // The viewer forms are destroyed after this object, with the widget's children.
    for (ViewerForm* form : std::as_const(m_viewerForms))
        form->m_monitor = nullptr;
}

void ViewerWindow::ConnectionChanged(void* /*connection*/)
{
    const QList<ViewerForm*> forms = m_viewerForms;
    for (ViewerForm* form : forms)
        if (m_viewerForms.contains(form)) // a form may close another during the pass
            form->BindConnection();
}

void ViewerWindow::RegisterViewerForm(ViewerForm* form)
{
    if (form && !m_viewerForms.contains(form))
        m_viewerForms.append(form);
}

void ViewerWindow::UnregisterViewerForm(ViewerForm* form)
{
    m_viewerForms.removeOne(form);
}

} // namespace korva
