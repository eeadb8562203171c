#pragma once

#include "config/KHosts.h"
#include "ui/framework/FormDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korva {

class QuickConnectDialog : public FormDialog {
    Q_OBJECT
public:
    explicit QuickConnectDialog(QWidget* parent = nullptr);
    // Every field must be filled in; the first empty one is named and takes the focus.
    bool CanAccept() override;
    // Sets Address, Port, Username, Password and the encryption of host from the fields.
    void AssignTo(TKHostItem& host) const;

    // True on OK, with the connection fields of host set; its other fields stay as they were.
    static bool Run(QWidget* parent, TKHostItem& host);

    QLineEdit* HostEdit() const { return m_address; }
    QLineEdit* UserEdit() const { return m_username; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QLineEdit* PortEdit() const { return m_port; }
    QPushButton* OkButton() const { return m_ok; }
    QCheckBox* TlsCheck() const { return m_tls; }
    QString TrustNote() const;

private:
    QLineEdit* m_address;
    QLineEdit* m_username;
    QLineEdit* m_password;
    QLineEdit* m_port;
    QCheckBox* m_tls;
    QLabel* m_trust;
    QPushButton* m_ok;
};

} // namespace korva
