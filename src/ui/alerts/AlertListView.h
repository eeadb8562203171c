#pragma once

#include "config/KHosts.h"
#include "ui/framework/ViewerForm.h"

#include <QList>
#include <QString>

class QAction;
class QMenu;

namespace korva {

class AlertListModel;
class ListView;
class TKAlertList;

// "Alert List": the host's alerts, newest first, with the actions New Alert, View, Toggle,
// Delete and Property. Follows every change of the host's list.
class AlertListView : public ViewerForm {
    Q_OBJECT
public:
    explicit AlertListView(QWidget* parent = nullptr);
    void InitializeForm() override;
    void BindConnection() override;
    QString GetTitle() override { return tr("Alerts List"); }
    QString GetDescription() override { return tr("You can find alerts items."); }

    ListView* List() const { return m_list; }
    AlertListModel* Model() const { return m_model; }
    QAction* Action(const QString& name) const;
    // The popup menu, its Toggle captioned by the focused alert's state.
    QMenu* PopupMenu();

    // The actions.
    void NewAlert();
    void ViewAlert();
    void ToggleAlerts();
    void DeleteAlerts();
    void EditAlert();

    // The list shown, or null before a host is bound.
    TKAlertList* Alerts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void updateActions();
    // Creation times of the focused and of the selected rows.
    int focusedRow() const;
    QList<double> selectedCreated() const;

    ListView* m_list;
    AlertListModel* m_model;
    QMenu* m_menu;
    TKHostItem m_host;
    bool m_bound = false;
};

} // namespace korva
