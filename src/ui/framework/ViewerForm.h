#pragma once

#include "reports/KPmd.h"
#include "sessions/KConnections.h"
#include "sessions/KDataNotifiers.h"
#include "ui/framework/Form.h"
#include "ui/framework/ViewerWindow.h"

#include <QString>

#include <functional>
#include <vector>

class QEvent;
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
    // Whether changes came while the form was hidden in its window: what they refresh waits
    // until the form is shown.
    bool IsStale() const;
    TKConnectionNotifier* GetConnectionNotifier() const;
    TKConnectionProviderItem* GetSession() const;

protected:
    // The data notifiers' attached, changed and detached handlers all show the title.
    void ShowTitle() { setWindowTitle(GetTitle()); }
    // Every notice of notifier shows the title. A change runs record at once, shown or not: what
    // must not miss a poll (the points of a chart's history). refresh brings the rest up to date
    // (lists): it runs on a change while the form is shown in its window; a hidden form is only
    // marked stale, and refreshed once when it is shown again.
    void FollowNotifier(TKDataNotifierBase& notifier, std::function<void()> refresh,
                        std::function<void()> record = {});
    bool event(QEvent* event) override;

private:
    friend class ViewerWindow;
    struct Follower {
        std::function<void()> Refresh;
        bool Stale = false;
    };
    // Not hidden within its window (a window not shown yet counts as shown: its forms fill).
    bool shownInWindow() const;
    void refreshStale();

    ViewerWindow* m_monitor = nullptr;
    std::vector<Follower> m_followers;
};

} // namespace korva
