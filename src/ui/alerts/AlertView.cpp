/*
 * Shows an alert, or an alert as it fired, as read-only text below a block about its host.
 * ViewAlert() and ViewHistory() each create a window, fill it through SetContent() and return
 * while it stays open. The text is built at once and no pointer to the alert is kept, so the alert
 * may go away before the window does.
 */
#include "ui/alerts/AlertView.h"

#include "alerts/KAlertText.h"
#include "ui/framework/FormInterface.h"
#include "ui/widgets/Controls.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva {

AlertView::AlertView(QWidget* parent)
    : FormDialog(parent), m_text(new QPlainTextEdit), m_ok(DialogButton(tr("&Ok")))
{
    // The window deletes itself when closed, so a pointer returned by ViewAlert() or ViewHistory()
    // is good only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(tr("Alert View"));
    resize(500, 500);
    m_text->setReadOnly(true);
    // Wrapping would break the aligned columns; long lines scroll instead.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The alert text lines its ranges up in columns of characters.
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    NameControl(m_text, tr("Alert"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(ButtonRow({m_ok}));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The alert is tried first, then the history entry. One without a display name is passed over,
// leaving just the host block and the plain title.
void AlertView::SetContent(const TKHostItem& host, const TKAlert* alert,
                           const TKAlertHistory* entry)
{
    QStringList lines{tr("Alert Source Host Information "),
                      tr("Name: %1").arg(host.Name),
                      tr("Description: %1").arg(host.Description),
                      tr("Address: %1").arg(host.Address),
                      tr("Username: %1").arg(host.Username),
                      QString(),
                      QString(41, u'-'),
                      QString()};
    // The last, empty line ends the dashes with a line break; the one added before the alert text
    // then makes a single blank line between them.
    QString text = lines.join(QLatin1Char('\n'));
    if (alert && !alert->DisplayName().isEmpty()) {
        setWindowTitle(tr("Alert View - %1").arg(alert->DisplayName()));
        text += QLatin1Char('\n') + AlertText(*alert);
    } else if (entry && !entry->DisplayName().isEmpty()) {
        setWindowTitle(tr("Alert History View - %1").arg(entry->DisplayName()));
        text += QLatin1Char('\n') + AlertHistoryText(*entry);
    }
    // Done after all parts are joined, so line ends from the host's fields and from the alert text
    // are both covered.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(text);
}

QString AlertView::Text() const
{
    return m_text->toPlainText();
}

AlertView* AlertView::ViewAlert(const TKHostItem& host, const TKAlert& alert)
{
    auto* view = NewForm<AlertView>();
    view->SetContent(host, &alert, nullptr);
    view->show();
    return view;
}

AlertView* AlertView::ViewHistory(const TKHostItem& host, const TKAlertHistory& entry)
{
    auto* view = NewForm<AlertView>();
    view->SetContent(host, nullptr, &entry);
    view->show();
    return view;
}

} // namespace korva
