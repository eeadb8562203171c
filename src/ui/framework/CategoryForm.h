#pragma once

#include "ui/framework/ViewerForm.h"

namespace korva {

class CategoryForm : public ViewerForm {
    Q_OBJECT
public:
    using ViewerForm::ViewerForm;
    // Room for category forms to react to their selection; nothing uses it yet.
    virtual void CategoryHook() {}
};

} // namespace korva
