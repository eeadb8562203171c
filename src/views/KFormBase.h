#pragma once

// The bases of every window of the console. A form is created by NewForm, which runs its
// InitializeForm once the object is whole (a constructor cannot reach overrides).
//
// Every form, whatever Qt class carries it (a plain widget, a dialog, a main window), has the
// operations of TKFormInterface; ApplyOptions reaches all open forms through it.

#include "sessions/KConnections.h"
#include "sessions/KDataNotifiers.h"

#include <QDialog>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <functional>

class QPrinter;

namespace korva {

class TKMonitorFormBase;
class TKViewerFormBase;
class TKPmd;

class TKFormInterface {
public:
    virtual ~TKFormInterface() = default;

    virtual void AfterInitialize() {}
    // Re-reads the options and restyles.
    virtual void ApplyOptions() {}
    // Prints in landscape, scaled to fit the page. Every override calls the inherited one first.
    virtual void InitializeForm();

    virtual QWidget* FormWidget() = 0;
    // The form's image, in landscape, scaled to fit the page.
    void PrintForm(QPrinter& printer);
    bool PrintLandscape() const { return m_printLandscape; }

private:
    bool m_printLandscape = false;
};

template <typename Form, typename... Args> Form* NewForm(Args&&... args)
{
    Form* form = new Form(std::forward<Args>(args)...);
    form->InitializeForm();
    return form;
}

// Every open form, top-level windows and the forms inside them.
QList<TKFormInterface*> OpenForms();
// After the options were saved.
void ApplyOptionsToOpenForms();

// A plain form: viewer forms, the panels inside them, settings pages.
class TKFormBase : public QWidget, public TKFormInterface {
    Q_OBJECT
public:
    explicit TKFormBase(QWidget* parent = nullptr) : QWidget(parent) {}
    QWidget* FormWidget() override { return this; }
};

class TKDialogFormBase : public QDialog, public TKFormInterface {
    Q_OBJECT
public:
    explicit TKDialogFormBase(QWidget* parent = nullptr) : QDialog(parent) {}
    QWidget* FormWidget() override { return this; }
    // Enter closes with OK only when this allows it; Escape always closes with Cancel. The
    // dialog sees both before its controls do (a multi-line editor keeps its Enter).
    void InitializeForm() override;
    virtual bool CanAccept() { return true; }
};

// A settings page of the options dialog or a wizard.
class TKConfigFormBase : public TKFormBase {
    Q_OBJECT
public:
    using TKFormBase::TKFormBase;
    void InitializeForm() override;
    virtual bool IsModified() = 0;
    virtual bool ValidateSettings() = 0;
    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;
};

// A window of which several may be open (monitor, view and replay windows): listed in the
// multiple-form list for the Window menu.
class TKMultipleFormBase : public QMainWindow, public TKFormInterface {
    Q_OBJECT
public:
    explicit TKMultipleFormBase(QWidget* parent = nullptr) : QMainWindow(parent) {}
    ~TKMultipleFormBase() override;
    QWidget* FormWidget() override { return this; }
    void InitializeForm() override;

protected:
    void changeEvent(QEvent* event) override;
};

class TKMultipleFormList : public QObject {
    Q_OBJECT
public:
    // The process-wide list, made on first use.
    static TKMultipleFormList& Instance();

    void Add(TKMultipleFormBase* form);
    void Remove(TKMultipleFormBase* form);
    int Count() const { return int(m_forms.size()); }
    TKMultipleFormBase* Items(int i) const { return m_forms.at(i); }
    void Clear() { m_forms.clear(); }
    void CloseAll();
    void MinimizeAll();
    void Activate(TKMultipleFormBase* form);
    TKMultipleFormBase* ActiveForm() const { return m_active; }

    std::function<void(TKMultipleFormList*)> OnChange;

signals:
    // A form came or went, or another one became the active one; after OnChange.
    void listChanged();

private:
    void notify();
    QList<TKMultipleFormBase*> m_forms;
    TKMultipleFormBase* m_active = nullptr;
};

// A top-level window for one host, with its own task-bar entry, holding viewer forms.
class TKMonitorFormBase : public TKMultipleFormBase {
    Q_OBJECT
public:
    explicit TKMonitorFormBase(QWidget* parent = nullptr);
    ~TKMonitorFormBase() override;

    // The control viewer forms are placed in.
    virtual QWidget* GetViewerHost() = 0;
    // The watched host's connection, or none (replay).
    virtual TKConnectionNotifier* GetConnectionNotifier() = 0;
    // Rebinds every viewer form registered when the call begins, in registration order.
    virtual void ConnectionChanged(void* connection = nullptr);
    virtual void SetStatusText(const QString&) {}
    virtual void SetViewerTitle(const QString&) {}

    void RegisterViewerForm(TKViewerFormBase* form);
    void UnregisterViewerForm(TKViewerFormBase* form);
    const QList<TKViewerFormBase*>& ViewerForms() const { return m_viewerForms; }

private:
    QList<TKViewerFormBase*> m_viewerForms;
};

// A child window of a monitor form that feeds a few viewers from its data notifiers.
class TKViewerFormBase : public TKFormBase {
    Q_OBJECT
public:
    // parent: the monitor form or a control inside it.
    explicit TKViewerFormBase(QWidget* parent = nullptr) : TKFormBase(parent) {}
    ~TKViewerFormBase() override;
    // Registers with the monitor form.
    void InitializeForm() override;

    virtual void ClearView() {}
    // The class name, as the information panel shows it when a form sets nothing else.
    virtual QString GetDescription();
    virtual QString GetTitle() { return {}; }
    virtual void BindConnection() {}
    // Replay: shows one performance sample.
    virtual void SetSample(const TKPmd*) {}

    TKMonitorFormBase* MonitorForm() const { return m_monitor; }
    TKConnectionNotifier* GetConnectionNotifier() const;
    TKConnectionProviderItem* GetSession() const;

protected:
    // The data notifiers' attached, changed and detached handlers all show the title.
    void ShowTitle() { setWindowTitle(GetTitle()); }
    // Every notice of notifier shows the title; a change then runs changed.
    void FollowNotifier(TKDataNotifierBase& notifier, std::function<void()> changed);

private:
    friend class TKMonitorFormBase;
    TKMonitorFormBase* m_monitor = nullptr;
};

class TKCategoryViewerFormBase : public TKViewerFormBase {
    Q_OBJECT
public:
    using TKViewerFormBase::TKViewerFormBase;
    // Room for category forms to react to their selection; nothing uses it yet.
    virtual void CategoryHook() {}
};

// The desktop theme's icon of that name, or Qt's own fallback. Made once per name: a theme icon
// is looked up on disk each time one is made.
QIcon ThemedIcon(const char* name, QStyle::StandardPixmap fallback);

// The class name without its namespace: "TKF_Monitor_Cpus_Stat".
QString FormClassName(const QMetaObject& meta);

} // namespace korva
