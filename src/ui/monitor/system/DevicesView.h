#pragma once

#include "protocol/KTypes.h"
#include "sessions/KDataCenters.h"
#include "ui/framework/ViewerForm.h"

#include <QString>
#include <QStringList>

class QListWidget;
class QTreeWidget;
class QWidget;

namespace korva {

// "Hardware Devices Information": a page per device kind.
class DevicesView : public ViewerForm {
    Q_OBJECT
public:
    explicit DevicesView(QWidget* parent = nullptr);
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;

    // Copies the inventory, rebuilds the tree and shows the first page.
    void ShowDevices(const TKDeviceInfoDataCenter& devices);
    void ShowPage(int page);
    QTreeWidget* Tree() const { return m_tree; }
    QStringList Lines() const;

private:
    QTreeWidget* m_tree;
    QListWidget* m_contents;
    TKCpuInfoItems m_cpus;
    TKFloppyDeviceInfo m_floppy;
    TKInputDeviceInfoItems m_input;
    TKIoportDeviceInfoItems m_ioports;
    TKPciDeviceInfoItems m_pci;
};

} // namespace korva
