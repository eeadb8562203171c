/*
 * Holds what forms share: their set-up, printing as an image, and finding the open ones to apply
 * changed options to them.
 */
#include "ui/framework/FormInterface.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QRect>
#include <QShortcut>
#include <QSize>
#include <QWidget>

namespace korva {

// NewForm calls this after construction, since virtual calls made in a constructor would not reach
// the derived class. Options are applied before AfterInitialize, which can rely on them.
void FormInterface::InitializeForm()
{
    m_printLandscape = true;
    ApplyOptions();
    AfterInitialize();
}

void FormInterface::PrintForm(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    const QPixmap image = FormWidget()->grab();
    QPainter painter(&printer);
    // The painter is inactive when printing could not start.
    if (!painter.isActive() || image.isNull())
        return;
    const QRect page = painter.viewport();
    // Keeps the proportions: an 800 x 600 image on a 6000 x 4000 page becomes about 5333 x 4000.
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawPixmap(0, 0, image);
}

QList<FormInterface*> OpenForms()
{
    QList<FormInterface*> forms;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* form = dynamic_cast<FormInterface*>(top))
            forms.append(form);
        for (QWidget* child : top->findChildren<QWidget*>())
            if (auto* form = dynamic_cast<FormInterface*>(child))
                forms.append(form);
    }
    return forms;
}

void ApplyOptionsToOpenForms()
{
    for (FormInterface* form : OpenForms())
        form->ApplyOptions();
}

} // namespace korva
