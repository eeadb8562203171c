#pragma once

#include "config/KMultiView.h"
#include "ui/views/ViewWizardPage.h"

class QListWidget;
class QPushButton;

namespace korva {

struct WizardPageClass;

// "Multiview Configuration": the view's rows, each edited in the row editor. The last page.
class ViewRowsPage : public ViewWizardPage {
    Q_OBJECT
public:
    ViewRowsPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Multiview Configuration"); }
    QString GetPageDescription() override { return tr("Configure multiview setting"); }
    const WizardPageClass* NextPage() override { return nullptr; }
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;

    // A row's line: its panels' lines as the row editor shows them, joined with ", ".
    static QString RowLine(const TKViewItem& row);
    // The page's rows as they stand (the Items of this item).
    const TKViewItem& Rows() const { return m_rows; }

    void AddRow();
    void EditRow();
    void DeleteRows();
    // Moves the selected row one place up (-1) or down (+1).
    void MoveRow(int step);

    QListWidget* RowList() const { return m_list; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }

private:
    void fill(int current);
    void updateButtons();

    TKViewItem m_rows;
    bool m_loaded = false;
    QListWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_up;
    QPushButton* m_down;
};

} // namespace korva
