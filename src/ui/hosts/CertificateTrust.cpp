/*
 * Asks the user whether to trust a host's certificate and returns the answer; keeping that
 * decision is left to the caller.
 */
#include "ui/hosts/CertificateTrust.h"

#include "config/KHosts.h"
#include "platform/Error.h"
#include "platform/TlsClient.h"
#include "platform/utLog.h"
#include "protocol/KClient.h"
#include "sessions/dmSessions.h"
#include "ui/framework/DialogService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace korva {

// True only when the dialog returns Yes; every other result counts as a refusal.
bool AskTrustCertificate(QWidget* parent, const TKHostItem& host, const TlsPeer& peer)
{
    // Each arg call fills the lowest markers still open, so the calls must follow the order %1 to
    // %5. A host without a name shows its address in both places, and a port of 0 or less shows
    // the default port. The port has a call of its own because the form of arg that takes several
    // values accepts only strings.
    const QString text =
        QCoreApplication::translate(
            "CertificateTrust",
            "The agent of \"%1\" (%2:%3) presents a certificate that no certificate "
            "authority of this computer vouches for (%4).\n\n"
            "SHA-256 fingerprint of its certificate:\n%5\n\n"
            "Compare it with the fingerprint on that host: korva-agent prints it when "
            "it makes its certificate and logs it at every start. A different "
            "fingerprint means someone may be listening in between.\n\n"
            "Trust this certificate for this host from now on?")
            .arg(host.Name.isEmpty() ? host.Address : host.Name, host.Address)
            .arg(host.Port > 0 ? host.Port : TKClient::kDefaultPort)
            .arg(peer.verifyError, FingerprintBlock(peer.fingerprint));
    // Enter must not trust a certificate: the user is to compare the fingerprint first.
    return Dialogs().Question(parent, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace korva
