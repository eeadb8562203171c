#pragma once

#include "config/KOptions.h"
#include "ui/framework/SettingsPage.h"

class QWidget;

namespace korva {

class ColorComboBox;
class ColorListBox;

// "Display": the colours of process states and alert levels.
class DisplayOptionsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit DisplayOptionsPage(QWidget* parent = nullptr);
    bool IsModified() override;
    bool ValidateSettings() override { return true; }
    void LoadSettings() override;
    void SaveSettings() override;

    ColorListBox* StateList() const { return m_states; }
    ColorComboBox* StateBox() const { return m_stateBox; }
    ColorListBox* LevelList() const { return m_levels; }
    ColorComboBox* LevelBox() const { return m_levelBox; }

private:
    TKOptionDisplay m_options;
    ColorListBox* m_states;
    ColorComboBox* m_stateBox;
    ColorListBox* m_levels;
    ColorComboBox* m_levelBox;
};

} // namespace korva
