#pragma once

#include "ui/framework/CategoryForm.h"
#include "ui/framework/FormRegistry.h"

#include <QString>

class QWidget;

namespace korva {

class CollapsibleBar;
struct FormClass;
class MonitorWindow;

// "Category": the views available for the host, in the bars Monitor, Alerts, System Log and
// Reports.
class CategoryPanel : public CategoryForm {
    Q_OBJECT
public:
    explicit CategoryPanel(QWidget* parent = nullptr);
    void InitializeForm() override;
    void BindConnection() override;
    QString GetTitle() override { return tr("Category"); }

    enum Bar { bMonitor, bAlerts, bSysLog, bReports, kBars };
    CollapsibleBar* BarWidget(int bar) const { return m_bars[bar]; }
    FormRegistry& Registry(int bar) { return m_registries[bar]; }

    // "Add SysLog": asks for a path and follows it.
    void AddRemoteLog();
    // "Delete SysLog": asks which path to stop following.
    void DeleteRemoteLog();
    // Clicks the bar item.
    void ItemClicked(const FormClass* formClass, const QString& caption);

private:
    MonitorWindow* container() const;
    void fillBars();
    void openLogView(const QString& path);

    CollapsibleBar* m_bars[kBars];
    FormRegistry m_registries[kBars];
};

} // namespace korva
