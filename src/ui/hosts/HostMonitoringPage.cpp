/*
 * Lets the user choose which of six kinds of data are monitored for a host. Boxes and the
 * Categories byte are tied by position: the box at index i stands for bit i + 1. LoadSettings
 * spreads the bits over the boxes, boxBits gathers them again, and SaveSettings merges them with
 * bit 0, which has no box here.
 */
#include "ui/hosts/HostMonitoringPage.h"

#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utSerializer.h"
#include "platform/TcpSocket.h"
#include "protocol/KClientThread.h"
#include "shell/utParameters.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/WizardBase.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/hosts/HostFinishPage.h"
#include "ui/hosts/HostWizardPage.h"
#include "ui/widgets/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

namespace korva {

HostMonitoringPage::HostMonitoringPage(WizardBase* wizard, QWidget* parent)
    : HostWizardPage(wizard, parent, tr("Host Monitor"), tr("Select Host Monitoring Data")),
      m_selectAll(CaptionedButton(tr("Select &All")))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addSpacing(12);
    auto* group = new QGroupBox(QStringLiteral(" %1 ").arg(tr("&Monitor Data")));
    group->setAccessibleName(AccessibleText(group->title()));
    auto* grid = new QGridLayout(group);
    // The order decides the bit of each box, so a text inserted or moved here would change the
    // meaning of stored values.
    const QStringList texts = {tr("CPU"),     tr("Memory"),  tr("Disk"),
                               tr("Network"), tr("Process"), tr("System Log")};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* box = new QCheckBox(texts.at(i));
        box->setAccessibleName(texts.at(i));
        m_boxes.append(box);
        // Three rows are filled before the next column starts: index 4, "Process", lands in row 1,
        // column 1.
        grid->addWidget(box, int(i % 3), int(i / 3));
    }
    m_selectAll->setAutoDefault(false);
    // Row 3 is the first one below the boxes.
    grid->addWidget(m_selectAll, 3, 0, Qt::AlignLeft);
    layout->addWidget(group);
    layout->addStretch(1);
    connect(m_selectAll, &QPushButton::clicked, this, [this] {
        for (QCheckBox* box : std::as_const(m_boxes))
            box->setChecked(true);
    });
}

const WizardPageClass* HostMonitoringPage::NextPage()
{
    return WizardPageClassOf<HostFinishPage>();
}

// Checked boxes at index 0 and 2, "CPU" and "Disk", set bits 1 and 3: 0x02 | 0x08 = 0x0A.
uint8_t HostMonitoringPage::boxBits() const
{
    uint8_t bits = 0;
    for (qsizetype i = 0; i < m_boxes.size(); ++i)
        if (m_boxes.at(i)->isChecked())
            bits |= uint8_t(1u << (i + 1));
    return bits;
}

bool HostMonitoringPage::IsModified()
{
    // The mask 0x7E keeps bits 1 to 6, the ones with a box, so a set bit 0 does not make the page
    // look changed.
    return boxBits() != (WorkingCopy().Options.Categories & 0x7E);
}

bool HostMonitoringPage::ValidateSettings()
{
    if (boxBits() != 0)
        return true;
    Refuse(this, tr("Empty selection"), m_boxes.first());
    return false;
}

void HostMonitoringPage::LoadSettings()
{
    for (qsizetype i = 0; i < m_boxes.size(); ++i)
        m_boxes.at(i)->setChecked(WorkingCopy().Options.Categories & (1u << (i + 1)));
}

void HostMonitoringPage::SaveSettings()
{
    uint8_t& categories = WorkingCopy().Options.Categories;
    // Bit 0 is kept as stored and the other bits come from the boxes: a stored 0x0B with only
    // "Memory" checked becomes 0x01 | 0x04 = 0x05.
    categories = uint8_t((categories & 1u) | boxBits());
}

} // namespace korva
