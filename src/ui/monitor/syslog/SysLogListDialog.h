#pragma once

#include "ui/framework/FormDialog.h"

#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;
class QWidget;

namespace korva {

// "System Log List": picks one of the host's remote log files.
class SysLogListDialog : public FormDialog {
    Q_OBJECT
public:
    SysLogListDialog(QWidget* parent, const QStringList& paths);
    bool CanAccept() override;
    // The chosen path once accepted, else empty.
    QString SelectedPath() const;
    // Shows the dialog modally: the chosen path, or empty when cancelled.
    static QString Choose(QWidget* parent, const QStringList& paths);

    QListWidget* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    QListWidget* m_list;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace korva
