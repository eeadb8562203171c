#pragma once

#include "alerts/KAlerts.h"
#include "ui/framework/FormDialog.h"

#include <QString>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace korva {

// A read-only view of an alert or of an alert as it fired, with the host it belongs to. Stays
// on top; modeless, and freed when closed.
class AlertView : public FormDialog {
    Q_OBJECT
public:
    explicit AlertView(QWidget* parent = nullptr);

    // Show the host and, when alert has a name, the alert; else, when entry has a name, the
    // entry as it fired.
    void SetContent(const TKHostItem& host, const TKAlert* alert, const TKAlertHistory* entry);
    QString Text() const;
    QPlainTextEdit* TextBox() const { return m_text; }

    static AlertView* ViewAlert(const TKHostItem& host, const TKAlert& alert);
    static AlertView* ViewHistory(const TKHostItem& host, const TKAlertHistory& entry);

private:
    QPlainTextEdit* m_text;
    QPushButton* m_ok;
};

} // namespace korva
