/*
 * Keeps the open window list in step with a window's life: added on initialisation, reported when
 * activated, removed on destruction.
 */
#include "ui/framework/MultiInstanceWindow.h"

#include "ui/framework/FormInterface.h"
#include "ui/framework/OpenWindowList.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>

namespace korva {

MultiInstanceWindow::~MultiInstanceWindow()
{
    OpenWindowList::Instance().Remove(this);
}

void MultiInstanceWindow::InitializeForm()
{
    FormInterface::InitializeForm();
    OpenWindowList::Instance().Add(this);
}

void MultiInstanceWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // This event also arrives when the window loses activation, so only the window that is now
    // active reports itself.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        OpenWindowList::Instance().Activate(this);
}

} // namespace korva
