#pragma once

#include "config/KHosts.h"
#include "ui/hosts/HostWizardPage.h"

#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korva {

class WizardBase;
struct WizardPageClass;

class HostConnectionPage : public HostWizardPage {
    Q_OBJECT
public:
    HostConnectionPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Host Connection"); }
    QString GetPageDescription() override { return tr("Input host connection information"); }
    const WizardPageClass* NextPage() override;
    // A change clears the test-passed mark.
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;

    // "Test Co&nnect": runs the connection test on the host the pages describe, unless a test
    // has passed already.
    void TestConnect();
    bool TestPassed() const { return m_testPassed; }
    QLineEdit* HostEdit() const { return m_address; }
    QLineEdit* PortEdit() const { return m_port; }
    QLineEdit* UsernameEdit() const { return m_username; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QPushButton* TestButton() const { return m_test; }
    QCheckBox* TlsBox() const { return m_tls; }
    QPushButton* ForgetButton() const { return m_forget; }
    // The pinned fingerprint the page holds; empty when none.
    QString Fingerprint() const { return m_fingerprint; }
    QString FingerprintText() const;

    // The test the button runs: the connection test window unless a test replaces it. It may
    // pin the agent's certificate in host.
    static std::function<bool(QWidget* parent, TKHostItem& host)> RunTest;

private:
    bool differs() const;
    void showFingerprint();
    QLineEdit* m_address;
    QLineEdit* m_port;
    QLineEdit* m_username;
    QLineEdit* m_password;
    QCheckBox* m_tls;
    QLabel* m_fingerprintText;
    QPushButton* m_forget;
    QString m_fingerprint;
    QPushButton* m_test;
    bool m_testPassed = false;
    // The user chose to go on without a test for these fields: leaving the page again, or
    // finishing, does not ask again.
    bool m_untestedConfirmed = false;
};

} // namespace korva
