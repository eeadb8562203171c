/*
 * Lets the user edit a view in a modal wizard on a private copy. Run makes the wizard and copies
 * the result back in the callback it hands to RunModal; until that runs, the caller's view is left
 * alone.
 */
#include "ui/views/ViewWizard.h"

#include "ui/framework/FormInterface.h"
#include "ui/framework/ModalRun.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/views/ViewDisplayPage.h"

#include <QGuiApplication>
#include <QScreen>

namespace korva {

ViewWizard::ViewWizard(QWidget* parent, const TKMultiViewItem& view) : WizardDialog(parent)
{
    setObjectName(QStringLiteral("ViewWizard"));
    if (!view.IsEmpty())
        m_view.Assign(view);
    setWindowTitle(tr("MultiView Wizard"));
    Painter().SetTitle(windowTitle());
}

void ViewWizard::InitializeForm()
{
    WizardDialog::InitializeForm();
    // rect() starts at 0,0, so its centre is the offset from the window's corner to its middle.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ShowPage(WizardPageClassOf<ViewDisplayPage>());
}

bool ViewWizard::Run(QWidget* parent, TKMultiViewItem& view)
{
    auto* wizard = NewForm<ViewWizard>(parent, view);
    return RunModal(wizard, [&](ViewWizard* done) { view.Assign(done->WorkingCopy()); });
}

} // namespace korva
