/*
 * Edits an alert's network condition: one interface, plus a switch and a range each for received
 * and sent traffic. The interface list comes from the wizard's records, the rest from its working
 * copy. A tick box drives the enabled state of its range editor, and SaveSettings joins the two
 * into one stored range: the box gives the Enabled flag, the editor the signs and values.
 */
#include "ui/alerts/NetworkUsagePage.h"

#include "ui/alerts/AlertInfoPage.h"
#include "ui/alerts/AlertWizard.h"
#include "ui/alerts/RangeEditor.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korva {

NetworkUsagePage::NetworkUsagePage(WizardBase* wizard, QWidget* parent)
    : AlertWizardPage(wizard, parent, tr("Network Usage")), m_interface(new QComboBox),
      m_useReceived(CaptionedCheck(tr("Use RX(Received)"))),
      m_useSent(CaptionedCheck(tr("Use TX(Sent)"))), m_received(new RangeEditor(tr("Rcvd"))),
      m_sent(new RangeEditor(tr("Sent")))
{
    m_interface->addItems(OwnerWizard()->Records().Interfaces);
    auto* form = new QFormLayout;
    form->addRow(CaptionFor(tr("Network Interface"), m_interface), m_interface);
    Body()->addLayout(form);
    Body()->addSpacing(6);
    Body()->addWidget(m_useReceived);
    Body()->addWidget(m_received);
    Body()->addSpacing(6);
    Body()->addWidget(m_useSent);
    Body()->addWidget(m_sent);
    Body()->addStretch(1);
    connect(m_useReceived, &QCheckBox::toggled, m_received, &QWidget::setEnabled);
    connect(m_useSent, &QCheckBox::toggled, m_sent, &QWidget::setEnabled);
}

const WizardPageClass* NetworkUsagePage::NextPage()
{
    return OwnerWizard()->SourcePageAfter(srcNetwork);
}

bool NetworkUsagePage::IsModified()
{
    const TKNetworkCondition& n = WorkingCopy().NetworkCondition;
    return m_interface->currentText() != n.InterfaceName ||
           m_useReceived->isChecked() != n.Received.Enabled ||
           m_useSent->isChecked() != n.Sent.Enabled || Differs(n.Received, m_received) ||
           Differs(n.Sent, m_sent);
}

bool NetworkUsagePage::ValidateSettings()
{
    // The combo box is not editable, so its text is empty when the list is empty or nothing is
    // selected.
    if (m_interface->currentText().isEmpty()) {
        Refuse(this, tr("Select item"), m_interface);
        return false;
    }
    if (!m_useReceived->isChecked() && !m_useSent->isChecked()) {
        Refuse(this, tr("There is no condition"), m_useReceived);
        return false;
    }
    // A lowest value at its limit, 2147483645, still leaves 2147483646 as a larger highest value.
    return CheckBounds(m_received, true, 0, 2147483645, tr("Lowest value is digit"), 1, 2147483646,
                       tr("Highest value is digit")) &&
           CheckBounds(m_sent, false, 0, 2147483645, tr("Lowest value is digit"), 1, 2147483646,
                       tr("Highest value is digit"));
}

void NetworkUsagePage::LoadSettings()
{
    const TKNetworkCondition& n = WorkingCopy().NetworkCondition;
    const int at = m_interface->findText(n.InterfaceName);
    // A stored name missing from the list falls back to the first entry. IsModified then reports a
    // change, since the name shown differs from the stored one. With an empty list nothing is
    // selected.
    m_interface->setCurrentIndex(at >= 0 ? at : (m_interface->count() > 0 ? 0 : -1));
    m_useReceived->setChecked(n.Received.Enabled);
    m_useSent->setChecked(n.Sent.Enabled);
    // toggled is emitted only when a tick changes, so a box that was already unticked would leave
    // its editor enabled without these two calls.
    m_received->setEnabled(n.Received.Enabled);
    m_sent->setEnabled(n.Sent.Enabled);
    m_received->SetRange(n.Received);
    m_sent->SetRange(n.Sent);
}

void NetworkUsagePage::SaveSettings()
{
    TKNetworkCondition& n = WorkingCopy().NetworkCondition;
    n.InterfaceName = m_interface->currentText();
    n.Received = m_received->Range();
    // Has to come after the assignment from Range(), which returns Enabled as true; in the other
    // order an unticked direction would be stored as enabled.
    n.Received.Enabled = m_useReceived->isChecked();
    n.Sent = m_sent->Range();
    n.Sent.Enabled = m_useSent->isChecked();
}

} // namespace korva
