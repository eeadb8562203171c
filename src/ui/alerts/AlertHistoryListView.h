#pragma once

#include "config/KHosts.h"
#include "ui/framework/ViewerForm.h"

#include <QString>

class QAction;
class QMenu;

namespace korva {

class AlertListModel;
class ListView;
class TKAlertHistoryList;

// "Alert History List": the alerts of the host that fired, newest first, each on its level's
// colour, with the actions View and Delete. Follows every change of the host's history.
class AlertHistoryListView : public ViewerForm {
    Q_OBJECT
public:
    explicit AlertHistoryListView(QWidget* parent = nullptr);
    void InitializeForm() override;
    void BindConnection() override;
    void ApplyOptions() override;
    QString GetTitle() override { return tr("Alerts History"); }
    QString GetDescription() override { return tr("You can find alerts history items."); }

    ListView* List() const { return m_list; }
    AlertListModel* Model() const { return m_model; }
    QAction* Action(const QString& name) const;
    QMenu* PopupMenu();

    void ViewHistory();
    void DeleteHistories();

    TKAlertHistoryList* Histories() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void updateActions();
    int focusedRow() const;

    ListView* m_list;
    AlertListModel* m_model;
    QMenu* m_menu;
    TKHostItem m_host;
    bool m_bound = false;
};

} // namespace korva
