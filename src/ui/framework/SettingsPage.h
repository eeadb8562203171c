#pragma once

#include "ui/framework/Form.h"

namespace korva {

// A settings page of the options dialog or a wizard.
class SettingsPage : public Form {
    Q_OBJECT
public:
    using Form::Form;
    void InitializeForm() override;
    virtual bool IsModified() = 0;
    virtual bool ValidateSettings() = 0;
    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;
};

} // namespace korva
