#pragma once

#include "config/KMultiView.h"
#include "ui/framework/FormDialog.h"

#include <QString>

class QListWidget;
class QPushButton;
class QWidget;

namespace korva {

class HostsTree;

// "MultiView Config": the panels of one row of a view, picked as categories of hosts of the
// hosts tree.
class ViewRowDialog : public FormDialog {
    Q_OBJECT
public:
    explicit ViewRowDialog(QWidget* parent = nullptr);
    void InitializeForm() override;

    // True on OK; row is then assigned from the edited copy.
    static bool Run(QWidget* parent, TKViewItem& row);

    // The dialog's own copy of the row.
    TKViewItem& Row() { return m_row; }
    void SetRow(const TKViewItem& row);
    // A panel's line: its caption, a system log panel's path before it.
    static QString PanelLine(const TKViewItem& panel);

    // "&Add ->": the selected categories of the focused host, each once.
    void AddSelected();
    // "<- &Delete": asks, then deletes the selected panels.
    void DeleteSelected();
    // "&Ok" checks that the row has a panel.
    bool CanAccept() override;

    HostsTree* Hosts() const { return m_hosts; }
    QListWidget* Categories() const { return m_categories; }
    QListWidget* Panels() const { return m_panels; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* OkButton() const { return m_ok; }

private:
    void updateControls();
    // "&Ok": the row needs a panel.
    bool rowsGiven();
    void fillPanels();

    TKViewItem m_row;
    HostsTree* m_hosts;
    QListWidget* m_categories;
    QListWidget* m_panels;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_ok;
};

} // namespace korva
