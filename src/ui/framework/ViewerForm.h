#pragma once

#include "reports/KPmd.h"
#include "sessions/KConnections.h"
#include "sessions/KDataNotifiers.h"
#include "ui/framework/Form.h"
#include "ui/framework/ViewerWindow.h"

#include <QString>

#include <functional>

class QWidget;

namespace korva {

// A child window of a monitor form that feeds a few viewers from its data notifiers.
class ViewerForm : public Form {
    Q_OBJECT
public:
    // parent: the monitor form or a control inside it.
    explicit ViewerForm(QWidget* parent = nullptr) : Form(parent) {}
    ~ViewerForm() override;
    // Registers with the monitor form.
    void InitializeForm() override;

    virtual void ClearView() {}
    // The class name, as the information panel shows it when a form sets nothing else.
    virtual QString GetDescription();
    virtual QString GetTitle() { return {}; }
    virtual void BindConnection() {}
    // Replay: shows one performance sample.
    virtual void SetSample(const TKPmd*) {}

    ViewerWindow* MonitorForm() const { return m_monitor; }
    TKConnectionNotifier* GetConnectionNotifier() const;
    TKConnectionProviderItem* GetSession() const;

protected:
    // The data notifiers' attached, changed and detached handlers all show the title.
    void ShowTitle() { setWindowTitle(GetTitle()); }
    // Every notice of notifier shows the title; a change then runs changed.
    void FollowNotifier(TKDataNotifierBase& notifier, std::function<void()> changed);

private:
    friend class ViewerWindow;
    ViewerWindow* m_monitor = nullptr;
};

} // namespace korva
