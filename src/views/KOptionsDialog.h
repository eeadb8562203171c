#pragma once

// The options dialog: a tree of pages on the left, the selected page on the right. Each page
// edits its own copy of one option group; applying writes the changed copies back, updates the
// logon entry and tells every open form to re-read the options.

#include "config/KOptions.h"
#include "views/KDescriptionPainter.h"
#include "views/KFormBase.h"
#include "views/KFormRegistry.h"

#include <QComboBox>
#include <QHash>
#include <QListWidget>

class QCheckBox;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace korva {

// A list of named colours: each row shows a swatch of its colour and then its text.
class TKColorListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TKColorListBox(QWidget* parent = nullptr);
    // Colours are 0x00BBGGRR, kept in plain RGB form.
    void AddColor(const QString& text, uint32_t color);
    uint32_t Color(int i) const;
    void SetColor(int i, uint32_t color);
};

// The colour chooser under a colour list: the standard, extended and desktop colours by name,
// and a custom colour picked in the colour dialog.
class TKColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TKColorBox(QWidget* parent = nullptr);
    uint32_t Color() const;
    // Shows color (as the custom entry when no named entry has it); tells nobody.
    void SetColor(uint32_t color);

signals:
    // The user chose a colour.
    void ColorChanged(uint32_t color);

private:
    void chosen(int index);
    void setCustom(uint32_t color);
    int m_shown = 0;
};

// The gradient title band at the top of every options page.
class TKOptionPageBand : public QWidget {
    Q_OBJECT
public:
    TKOptionPageBand(const QString& title, const QString& description, QWidget* parent = nullptr);
    const THelpDescriptionPainter& Painter() const { return m_painter; }

private:
    THelpDescriptionPainter m_painter;
};

// "General": start at logon and the command tools' group rule.
class TKF_Option_General : public TKConfigFormBase {
    Q_OBJECT
public:
    explicit TKF_Option_General(QWidget* parent = nullptr);
    bool IsModified() override;
    bool ValidateSettings() override { return true; }
    void LoadSettings() override;
    void SaveSettings() override;

    enum { kAutoRun, kOpenMainWindow, kCloseReportDialog, kRecursiveTool, kDoNotAsk, kChecks };
    QCheckBox* CheckBox(int i) const { return m_checks[i]; }

private:
    void showCopy();
    TKOptionGeneral m_options;
    QCheckBox* m_checks[kChecks];
};

// "Chart": the colours and style of the five chart kinds.
class TKF_Option_Chart : public TKConfigFormBase {
    Q_OBJECT
public:
    explicit TKF_Option_Chart(QWidget* parent = nullptr);
    bool IsModified() override { return m_modified; }
    bool ValidateSettings() override { return true; }
    void LoadSettings() override;
    void SaveSettings() override;

    enum { kLegend, kAutoScroll, kChart3D, kBorder, kShadow, kChecks };
    QComboBox* KindBox() const { return m_kind; }
    TKColorListBox* ColorList() const { return m_colors; }
    TKColorBox* ColorBox() const { return m_chooser; }
    QCheckBox* CheckBox(int i) const { return m_checks[i]; }
    // The page's copy.
    const TKOptionChart& Options() const { return m_options; }

private:
    TChartOption* current();
    void showKind(int kind);
    void colorChanged(uint32_t color);
    void flagChanged(int check, bool on);

    TKOptionChart m_options;
    bool m_modified = false;
    int m_currentKind = -1;
    QComboBox* m_kind;
    TKColorListBox* m_colors;
    TKColorBox* m_chooser;
    QCheckBox* m_checks[kChecks];
};

// "Display": the colours of process states and alert levels.
class TKF_Option_Display : public TKConfigFormBase {
    Q_OBJECT
public:
    explicit TKF_Option_Display(QWidget* parent = nullptr);
    bool IsModified() override;
    bool ValidateSettings() override { return true; }
    void LoadSettings() override;
    void SaveSettings() override;

    TKColorListBox* StateList() const { return m_states; }
    TKColorBox* StateBox() const { return m_stateBox; }
    TKColorListBox* LevelList() const { return m_levels; }
    TKColorBox* LevelBox() const { return m_levelBox; }

private:
    TKOptionDisplay m_options;
    TKColorListBox* m_states;
    TKColorBox* m_stateBox;
    TKColorListBox* m_levels;
    TKColorBox* m_levelBox;
};

// The pages of the options dialog, filled on first use: "General", "Display.Chart", "Display".
TKRegistryItemsBase& OptionPageRegistry();

// Fills tree with the registry's entries, placed by their dotted captions ("Display.Chart" is
// the child "Chart" of "Display"); a node holding an entry keeps its index in Qt::UserRole.
void BuildRegistryTree(QTreeWidget* tree, const TKRegistryItemsBase& registry);

class TKF_Options : public TKDialogFormBase {
    Q_OBJECT
public:
    // registry: the pages to offer (the options pages when none).
    explicit TKF_Options(QWidget* parent = nullptr, const TKRegistryItemsBase* registry = nullptr);
    void InitializeForm() override;
    // Enter closes without applying, when every existing page is valid.
    bool CanAccept() override;

    // Runs the dialog modally; true when it closed with OK. alone: the dialog is the program's
    // only window, so "Apply" closes it too.
    static bool Run(QWidget* parent = nullptr, bool alone = false);
    void SetAlone(bool alone) { m_alone = alone; }

    enum TKApplyResult {
        arNothing, // no existing page was modified
        arInvalid, // a page refused its input; it is in front now
        arApplied
    };
    // What "Ok" and "Apply" do.
    TKApplyResult ApplySettings();

    QTreeWidget* PageTree() const { return m_tree; }
    QStackedWidget* PageArea() const { return m_area; }
    // The page of registry entry i, or none while it was never selected.
    TKConfigFormBase* Page(int i) const;
    TKConfigFormBase* CurrentPage() const;
    // Selects the tree node of path ("Display.Chart"), as a click would; false when none.
    bool SelectPage(const QString& path);
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ApplyButton() const { return m_apply; }

private:
    void nodeSelected();
    void showPage(int entry);

    const TKRegistryItemsBase& m_registry;
    QTreeWidget* m_tree;
    QStackedWidget* m_area;
    QHash<int, TKConfigFormBase*> m_pages;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_apply;
    bool m_alone = false;
};

} // namespace korva
