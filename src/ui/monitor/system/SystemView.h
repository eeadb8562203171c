/*
 * Declares the system page, which joins a text box, a module list and an embedded load form. The
 * widgets exist from construction, but the load form is made in InitializeForm, which must
 * therefore precede BindConnection.
 */
#pragma once

#include "protocol/KTypes.h"
#include "ui/framework/RecordViewer.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/system/ModuleListViewer.h"

#include <QString>

class QByteArray;
class QPlainTextEdit;
class QWidget;

namespace korva {

class ListView;
class SystemLoadView;

// "System Information": the system text, the modules and the load history.
class SystemView : public ViewerForm {
    Q_OBJECT
public:
    explicit SystemView(QWidget* parent = nullptr);
    void InitializeForm() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;

    // What binding shows from the client.
    void ShowSystem(const QByteArray& systemText, const QByteArray& greeting,
                    const TKModuleItems& modules);
    QPlainTextEdit* SystemMemo() const { return m_system; }
    ModuleListViewer& ModuleViewer() { return m_modules; }
    ListView* ModuleList() const { return m_moduleList; }
    SystemLoadView* LoadForm() const { return m_load; }

private:
    QPlainTextEdit* m_system;
    ListView* m_moduleList;
    // Holder made by the constructor; its layout receives m_load later.
    QWidget* m_loadPanel;
    // Supplies the rows of m_moduleList once InitializeForm has bound the two.
    ModuleListViewer m_modules;
    // Null until InitializeForm, and so is the result of LoadForm().
    SystemLoadView* m_load = nullptr;
};

} // namespace korva
