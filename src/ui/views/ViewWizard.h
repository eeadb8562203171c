#pragma once

#include "config/KMultiView.h"
#include "ui/framework/WizardDialog.h"

class QWidget;

namespace korva {

// "MultiView Wizard": a view's name and description, then its rows, on a working copy.
class ViewWizard : public WizardDialog {
    Q_OBJECT
public:
    // view: the working copy starts as a copy of it unless it is empty.
    ViewWizard(QWidget* parent, const TKMultiViewItem& view);
    void InitializeForm() override;

    // True when finished; view is then assigned from the working copy.
    static bool Run(QWidget* parent, TKMultiViewItem& view);

    TKMultiViewItem& WorkingCopy() { return m_view; }

private:
    TKMultiViewItem m_view;
};

} // namespace korva
