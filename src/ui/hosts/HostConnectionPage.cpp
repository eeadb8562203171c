/*
 * Edits the address, login and encryption of a host as one wizard page and can try them with a
 * test login. LoadSettings fills the widgets from the wizard's working copy and SaveSettings
 * writes them back; in between, m_fingerprint holds the pinned certificate as the page sees it, so
 * forgetting or trusting one reaches the working copy only on saving. Two flags decide whether
 * ValidateSettings asks about an untested connection: m_testPassed, set by TestConnect and dropped
 * by IsModified, and m_untestedConfirmed, which any edit clears.
 */
#include "ui/hosts/HostConnectionPage.h"
#include "ui/hosts/HostWizard.h"
#include "ui/widgets/Controls.h"

#include "config/KHosts.h"
#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utSerializer.h"
#include "platform/TcpSocket.h"
#include "platform/TlsClient.h"
#include "protocol/KClientThread.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/WizardBase.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/hosts/ConnectionTestDialog.h"
#include "ui/hosts/HostMonitoringPage.h"
#include "ui/hosts/HostWizardPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStringLiteral>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace korva {

// TestConnect calls the dialog through this variable, so the test can be replaced; an empty
// function counts as a test that did not pass.
std::function<bool(QWidget*, TKHostItem&)> HostConnectionPage::RunTest =
    [](QWidget* parent, TKHostItem& host) { return ConnectionTestDialog::Run(parent, host); };

HostConnectionPage::HostConnectionPage(WizardBase* wizard, QWidget* parent)
    : HostWizardPage(wizard, parent, tr("Host Connection"), tr("Input Host Connection")),
      m_address(new QLineEdit), m_port(NewPortEdit()), m_username(new QLineEdit),
      m_password(NewPasswordEdit()), m_tls(new QCheckBox(tr("&Encrypt the connection (TLS)"))),
      m_fingerprintText(new QLabel), m_forget(CaptionedButton(tr("F&orget"))),
      m_test(CaptionedButton(tr("Test Co&nnect")))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addSpacing(12);
    auto* form = new QFormLayout;
    m_port->setMaximumWidth(80);
    form->addRow(CaptionFor(tr("&Host:"), m_address), m_address);
    form->addRow(CaptionFor(tr("Por&t:"), m_port), m_port);
    form->addRow(CaptionFor(tr("&Username:"), m_username), m_username);
    form->addRow(CaptionFor(tr("&Password:"), m_password), m_password);
    m_tls->setAccessibleName(tr("Encrypt the connection (TLS)"));
    form->addRow(tr("Encryption:"), m_tls);
    // The fingerprint is long: a fixed-pitch font keeps its pairs in columns to compare.
    m_fingerprintText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_fingerprintText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fingerprintText->setAccessibleName(tr("Pinned certificate"));
    // In a dialog, Enter can press an auto-default button; without this, Enter in a field could
    // forget the certificate.
    m_forget->setAutoDefault(false);
    m_forget->setToolTip(tr("Forget the pinned certificate: the next connection asks "
                            "again whether to trust the agent's certificate"));
    auto* certificateRow = new QHBoxLayout;
    certificateRow->addWidget(m_fingerprintText, 1);
    certificateRow->addWidget(m_forget, 0, Qt::AlignTop);
    auto* certificate = new QLabel(tr("Certificate:"));
    certificate->setBuddy(m_forget);
    form->addRow(certificate, certificateRow);
    auto* test = new QLabel(tr("Test Connect:"));
    test->setBuddy(m_test);
    m_test->setAutoDefault(false);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(m_test);
    testRow->addStretch(1);
    form->addRow(test, testRow);
    layout->addLayout(form);
    layout->addStretch(1);

    // A yes to going on untested holds only for the values it was given for. Filling the fields in
    // LoadSettings clears it too when a text changes.
    for (QLineEdit* edit : {m_address, m_port, m_username, m_password})
        connect(edit, &QLineEdit::textChanged, this, [this] { m_untestedConfirmed = false; });
    connect(m_tls, &QCheckBox::toggled, this, [this] {
        m_untestedConfirmed = false;
        showFingerprint();
    });
    connect(m_forget, &QPushButton::clicked, this, [this] {
        // Only the page's copy is cleared; the host keeps its pin until SaveSettings writes the
        // empty one.
        m_fingerprint.clear();
        m_untestedConfirmed = false;
        showFingerprint();
    });
    connect(m_test, &QPushButton::clicked, this, [this] { TestConnect(); });
    showFingerprint();
}

QString HostConnectionPage::FingerprintText() const
{
    return m_fingerprintText->text();
}

void HostConnectionPage::showFingerprint()
{
    const bool tls = m_tls->isChecked();
    const QString text = FingerprintBlock(m_fingerprint);
    // Only the explanatory sentences wrap; a fingerprint keeps its own line breaks so that its
    // columns stay aligned.
    m_fingerprintText->setWordWrap(m_fingerprint.isEmpty());
    // A pin is shown even while encryption is off. Without one, the text depends on the check box.
    m_fingerprintText->setText(
        !m_fingerprint.isEmpty() ? text
        : tls ? tr("None pinned: a certificate no authority vouches for is shown at "
                   "the first connection, to trust or refuse")
              : tr("Not encrypted"));
    m_fingerprintText->setEnabled(tls || !m_fingerprint.isEmpty());
    // Forget depends on the pin alone, so it also works with encryption unticked.
    m_forget->setEnabled(!m_fingerprint.isEmpty());
}

const WizardPageClass* HostConnectionPage::NextPage()
{
    return WizardPageClassOf<HostMonitoringPage>();
}

bool HostConnectionPage::differs() const
{
    const TKHostItem& host = WorkingCopy();
    // The port is compared as a number, so " 80 " equals a stored 80, while text that is not a
    // number counts as 0.
    return m_address->text() != host.Address || m_port->text().trimmed().toInt() != host.Port ||
           m_username->text() != host.Username || m_password->text() != host.Password ||
           m_tls->isChecked() != HostUsesTls(host) || m_fingerprint != HostTlsFingerprint(host);
}

// More than a query: when the page differs from the working copy, it also drops a passed test, so
// a later ValidateSettings may ask and TestConnect will run again.
bool HostConnectionPage::IsModified()
{
    const bool modified = differs();
    if (modified)
        m_testPassed = false;
    return modified;
}

bool HostConnectionPage::ValidateSettings()
{
    if (QLineEdit* blank = FirstBlank({m_address, m_port, m_username, m_password})) {
        Refuse(this, tr("There is blank space"), blank);
        return false;
    }
    bool number = false;
    // The flag is needed because toInt returns 0 both for a typed 0 and for text that is not a
    // number.
    m_port->text().trimmed().toInt(&number);
    if (!number) {
        Refuse(this, tr("Port number is digit"), m_port);
        return false;
    }
    // The question is for new hosts only: edit mode, a passed test or an earlier yes skips it.
    if (OwnerWizard()->EditMode() || m_testPassed || m_untestedConfirmed)
        return true;
    // No, Cancel and closing the box all keep the user on the page.
    if (Dialogs().Question(this, tr("Test not tried or succeeded!! Continue?"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
        QMessageBox::Yes)
        return false;
    // Remembered so that coming through here again without an edit does not repeat the question.
    m_untestedConfirmed = true;
    return true;
}

void HostConnectionPage::LoadSettings()
{
    const TKHostItem& host = WorkingCopy();
    m_address->setText(host.Address);
    m_port->setText(QString::number(host.Port));
    m_username->setText(host.Username);
    m_password->setText(host.Password);
    m_tls->setChecked(HostUsesTls(host));
    m_fingerprint = HostTlsFingerprint(host);
    // Needed although the check box refreshes the text when toggled: that signal comes before
    // m_fingerprint is loaded, and not at all when the box keeps its state.
    showFingerprint();
}

void HostConnectionPage::SaveSettings()
{
    TKHostItem& host = WorkingCopy();
    host.Address = m_address->text();
    // Relies on ValidateSettings having accepted the text; anything that is not a number would be
    // stored as 0.
    host.Port = m_port->text().trimmed().toInt();
    host.Username = m_username->text();
    host.Password = m_password->text();
    SetHostUsesTls(host, m_tls->isChecked());
    SetHostTlsFingerprint(host, m_fingerprint);
}

void HostConnectionPage::TestConnect()
{
    // After a passed test the button does nothing until IsModified finds a difference and drops
    // the result.
    if (m_testPassed)
        return;
    TKHostItem host;
    try {
        // If the pages cannot supply a host, the test is given up silently and both flags keep
        // their values.
        host = OwnerWizard()->PagesHost();
    } catch (...) {
        return;
    }
    // The test gets a local copy, so of what it changes there only the fingerprint is taken over
    // below.
    m_testPassed = RunTest && RunTest(this, host);
    // A certificate trusted during the test is the page's pin from now on.
    if (const QString pinned = HostTlsFingerprint(host);
        !pinned.isEmpty() && pinned != m_fingerprint) {
        // Taken over whatever the test's result, since a certificate can be trusted and the login
        // still fail. An empty fingerprint never erases an existing pin here.
        m_fingerprint = pinned;
        showFingerprint();
    }
}

} // namespace korva
