#pragma once

// The "Connecting..." window of an interactively opened host: login progress, the first device
// inventory, and the hand-over to the monitor window. Cancel aborts the login; a failure is
// shown and leaves nothing behind.

#include "views/KDescriptionPainter.h"
#include "views/KFormBase.h"

class QLabel;
class QPushButton;

namespace korva {

// Asks whether to trust an agent's certificate that no authority vouches for and nothing pins,
// showing its fingerprint to compare (trust on first use).
bool AskTrustCertificate(QWidget* parent, const TKHostItem& host, const TlsPeer& peer);

class TKF_Host_Connecting : public TKDialogFormBase {
    Q_OBJECT
public:
    explicit TKF_Host_Connecting(QWidget* parent = nullptr);
    ~TKF_Host_Connecting() override;

    void Bind(TKConnectionProviderItem* provider);
    TKConnectionNotifier& Notifier() { return m_notifier; }
    QString HostText() const;
    QString Progress() const { return m_status.Description(); }
    QString Heading() const { return m_status.Title(); }
    QPushButton* CancelButton() const { return m_cancel; }

    // Connects the sessions module's hooks: every interactive connection shows this window, and
    // an agent certificate to trust on first use is asked about.
    static void Install();

private:
    void progress();
    void loginDone();
    void inventoryDone();
    void fail(const QString& status, const QString& message);

    TKConnectionNotifier m_notifier;
    // The login has succeeded and the device inventory runs: the next batch end is its end.
    bool m_inventoryRunning = false;
    THelpDescriptionPainter m_status;
    QLabel* m_host;
    QPushButton* m_cancel;
};

} // namespace korva
