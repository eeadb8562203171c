#pragma once

#include "config/KHosts.h"
#include "reports/KReports.h"
#include "ui/framework/ViewerForm.h"
#include "ui/reports/ReportListModel.h"

#include <QMetaObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace korva {

class ListView;

// "Report List": the host's report definitions, from which the user makes, edits, runs and
// deletes them and opens their documents.
class ReportListView : public ViewerForm {
    Q_OBJECT
public:
    explicit ReportListView(QWidget* parent = nullptr);
    ~ReportListView() override;
    void InitializeForm() override;
    QString GetTitle() override { return tr("Report List"); }
    QString GetDescription() override { return tr("You can find report items."); }
    // Copies the connection's host, shows its definitions and follows their changes.
    void BindConnection() override;

    // A fresh copy of the host's definitions, shown again.
    void Refresh();

    // "New Report", "Report", "Replay", "Delete", "Property", "Refresh".
    void NewReport();
    void PrepareReport();
    void ReplayReport();
    void DeleteReport();
    void EditReport();
    void RunReport();

    ListView* List() const { return m_list; }
    ReportListModel& Model() { return m_model; }
    QMenu* ActionMenu() const { return m_menu; }
    // By its object name: "actNewReport", "actReport", "actReplay", "actDelete",
    // "actProperty", "actRefresh".
    QAction* Action(const QString& name) const;
    const TKHostItem& Host() const { return m_host; }
    // The definition of the focused row in the form's copy, or none.
    TKReport* FocusedReport() const;

protected:
    // Enter on a focused row edits it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateActions();
    QAction* addAction(const char* name, const QString& caption, const QString& hint,
                       void (ReportListView::*run)());

    TKHostItem m_host;
    TKReportList m_reports;
    ReportListModel m_model;
    ListView* m_list;
    QMenu* m_menu;
    QMetaObject::Connection m_following;
};

} // namespace korva
