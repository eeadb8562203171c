#pragma once

#include "config/KHosts.h"
#include "protocol/KClientThread.h"
#include "ui/framework/FormDialog.h"

#include <QStringList>

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace korva {

// Logs in to a host's agent once on a worker of its own and says whether that worked. Closing
// the window at any time aborts the login and ends the connection.
class ConnectionTestDialog : public FormDialog {
    Q_OBJECT
public:
    ConnectionTestDialog(QWidget* parent, const TKHostItem& host);
    ~ConnectionTestDialog() override;
    // Writes the host's lines and starts the login.
    void InitializeForm() override;
    // Enter closes with OK only after a success.
    bool CanAccept() override { return m_finished && m_success; }
    void done(int result) override;

    // True when the login succeeded and the window was closed with "&Ok" or Enter. A
    // certificate the user trusted during the test is pinned in host.
    static bool Run(QWidget* parent, TKHostItem& host);
    const TKHostItem& Host() const { return m_host; }

    // The worker client's deadlines of connecting and of each reply, in milliseconds; 0 keeps
    // the client's own.
    static int ConnectTimeout;
    static int ReplyTimeout;

    bool Finished() const { return m_finished; }
    bool Succeeded() const { return m_success; }
    QStringList Lines() const;
    TKClientThread* Worker() const { return m_worker.get(); }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    void commandsFinished();
    void stopWorker();

    TKHostItem m_host;
    QPlainTextEdit* m_text;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    std::unique_ptr<TKClientThread> m_worker;
    bool m_finished = false;
    bool m_success = false;
};

} // namespace korva
