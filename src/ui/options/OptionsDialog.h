#pragma once

#include "ui/framework/FormDialog.h"

#include <QHash>

class QPushButton;
class QStackedWidget;
class QString;
class QTreeWidget;
class QWidget;

namespace korva {

class FormRegistry;
class SettingsPage;

// The pages of the options dialog, filled on first use: "General", "Display.Chart", "Display".
FormRegistry& OptionPageRegistry();

// Fills tree with the registry's entries, placed by their dotted captions ("Display.Chart" is
// the child "Chart" of "Display"); a node holding an entry keeps its index in Qt::UserRole. A node
// keeps its part of the name in Qt::UserRole + 1 and shows that part's translated caption.
void BuildRegistryTree(QTreeWidget* tree, const FormRegistry& registry);

class OptionsDialog : public FormDialog {
    Q_OBJECT
public:
    // registry: the pages to offer (the options pages when none).
    explicit OptionsDialog(QWidget* parent = nullptr, const FormRegistry* registry = nullptr);
    void InitializeForm() override;
    // Enter closes without applying, when every existing page is valid.
    bool CanAccept() override;

    // Runs the dialog modally; true when it closed with OK. alone: the dialog is the program's
    // only window, so "Apply" closes it too.
    static bool Run(QWidget* parent = nullptr, bool alone = false);
    void SetAlone(bool alone) { m_alone = alone; }

    enum ApplyResult {
        arNothing, // no existing page was modified
        arInvalid, // a page refused its input; it is in front now
        arApplied
    };
    // What "Ok" and "Apply" do.
    ApplyResult ApplySettings();

    QTreeWidget* PageTree() const { return m_tree; }
    QStackedWidget* PageArea() const { return m_area; }
    // The page of registry entry i, or none while it was never selected.
    SettingsPage* Page(int i) const;
    SettingsPage* CurrentPage() const;
    // Selects the tree node of path ("Display.Chart"), as a click would; false when none.
    bool SelectPage(const QString& path);
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ApplyButton() const { return m_apply; }

private:
    void nodeSelected();
    void showPage(int entry);

    const FormRegistry& m_registry;
    QTreeWidget* m_tree;
    QStackedWidget* m_area;
    QHash<int, SettingsPage*> m_pages;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_apply;
    bool m_alone = false;
};

} // namespace korva
