/*
 * Declares the chart options page, which edits its own copy of the options and writes it back as a
 * whole on saving.
 */
#pragma once

#include "config/KOptions.h"
#include "shell/utParameters.h"
#include "ui/framework/SettingsPage.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QWidget;

namespace korva {

class ColorComboBox;
class ColorListBox;

// "Chart": the colours and style of the five chart kinds.
class ChartOptionsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit ChartOptionsPage(QWidget* parent = nullptr);
    bool IsModified() override { return m_modified; }
    // Nothing can be mistyped here: the values come from a list, a colour chooser and check boxes.
    bool ValidateSettings() override { return true; }
    void LoadSettings() override;
    void SaveSettings() override;

    // The order indexes m_checks and the caption and flag tables. kChecks must stay last, as its
    // value, 5, is the number of boxes.
    enum { kLegend, kAutoScroll, kChart3D, kBorder, kShadow, kChecks };
    QComboBox* KindBox() const { return m_kind; }
    ColorListBox* ColorList() const { return m_colors; }
    ColorComboBox* ColorBox() const { return m_chooser; }
    QCheckBox* CheckBox(int i) const { return m_checks[i]; }
    // The page's copy.
    const TKOptionChart& Options() const { return m_options; }

private:
    // The entry of m_currentKind, or null when there is none.
    TChartOption* current();
    void showKind(int kind);
    void colorChanged(uint32_t color);
    void flagChanged(int check, bool on);

    TKOptionChart m_options;
    // Set by an edit and not by comparison, so undoing the edit by hand leaves it true.
    bool m_modified = false;
    // -1 until a kind has been shown.
    int m_currentKind = -1;
    QComboBox* m_kind;
    ColorListBox* m_colors;
    ColorComboBox* m_chooser;
    QCheckBox* m_checks[kChecks];
};

} // namespace korva
