/*
 * Declares an options page built from two pairs of a colour list and a colour box, plus two check
 * boxes and a spin box. ValidateSettings accepts any input, so this page by itself never stops the
 * options dialog from applying.
 */
#pragma once

#include "config/KOptions.h"
#include "ui/framework/SettingsPage.h"

// Pointers are enough for this header, so code that uses the getters must include the widget
// headers itself.
class QCheckBox;
class QSpinBox;
class QWidget;

namespace korva {

class ColorComboBox;
class ColorListBox;

// "Display": the colours of process states and alert levels, and how fired alerts are shown.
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
    QCheckBox* DesktopNotificationsBox() const { return m_desktop; }
    QCheckBox* QuietPopupsBox() const { return m_quiet; }
    QSpinBox* HoldOffBox() const { return m_holdOff; }

private:
    // A TKOptionDisplay held by value: the page owns it and it lives as long as the page.
    TKOptionDisplay m_options;
    ColorListBox* m_states;
    ColorComboBox* m_stateBox;
    ColorListBox* m_levels;
    ColorComboBox* m_levelBox;
    QCheckBox* m_desktop;
    QCheckBox* m_quiet;
    QSpinBox* m_holdOff;
};

} // namespace korva
