#pragma once

#include "sessions/KConnections.h"
#include "ui/framework/MultiInstanceWindow.h"

#include <QList>

class QString;
class QWidget;

namespace korva {

class ViewerForm;

// A top-level window for one host, with its own task-bar entry, holding viewer forms.
class ViewerWindow : public MultiInstanceWindow {
    Q_OBJECT
public:
    explicit ViewerWindow(QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // The control viewer forms are placed in.
    virtual QWidget* GetViewerHost() = 0;
    // The watched host's connection, or none (replay).
    virtual TKConnectionNotifier* GetConnectionNotifier() = 0;
    // The connection feeding one of the window's forms: the window's own, unless the window
    // watches several hosts.
    virtual TKConnectionNotifier* ConnectionNotifierOf(const ViewerForm* /*form*/)
    {
        return GetConnectionNotifier();
    }
    // Rebinds every viewer form registered when the call begins, in registration order.
    virtual void ConnectionChanged(void* connection = nullptr);
    virtual void SetStatusText(const QString&) {}
    virtual void SetViewerTitle(const QString&) {}

    void RegisterViewerForm(ViewerForm* form);
    void UnregisterViewerForm(ViewerForm* form);
    const QList<ViewerForm*>& ViewerForms() const { return m_viewerForms; }

private:
    QList<ViewerForm*> m_viewerForms;
};

} // namespace korva
