#pragma once

#include "sessions/KConnections.h"
#include "ui/framework/DescriptionPainter.h"
#include "ui/framework/FormDialog.h"

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace korva {

class ConnectingDialog : public FormDialog {
    Q_OBJECT
public:
    explicit ConnectingDialog(QWidget* parent = nullptr);
    ~ConnectingDialog() override;

    void Bind(TKConnectionProviderItem* provider);
    TKConnectionNotifier& Notifier() { return m_notifier; }
    QString HostText() const;
    QString Progress() const { return m_status.Description(); }
    QString Heading() const { return m_status.Title(); }
    QPushButton* CancelButton() const { return m_cancel; }

    // Connects the sessions module's hooks: every interactive connection shows this window, an
    // agent certificate to trust on first use is asked about, and a silent connection's failure
    // is shown in an error box.
    static void Install();

private:
    void progress();
    void loginDone();
    void inventoryDone();
    void fail(const QString& status, const QString& message);

    TKConnectionNotifier m_notifier;
    // The login has succeeded and the device inventory runs: the next batch end is its end.
    bool m_inventoryRunning = false;
    DescriptionPainter m_status;
    QLabel* m_host;
    QPushButton* m_cancel;
};

} // namespace korva
