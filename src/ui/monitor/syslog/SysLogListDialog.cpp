/*
 * Lets the user pick one log path from a list. Choose() builds the dialog, runs it modally and
 * returns the picked path, or an empty string if the dialog was cancelled. The OK button closes it
 * only when CanAccept() finds a selected row.
 */
#include "ui/monitor/syslog/SysLogListDialog.h"

#include "protocol/KFields.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormDialog.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ModalRun.h"
#include "ui/widgets/Controls.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace korva {

SysLogListDialog::SysLogListDialog(QWidget* parent, const QStringList& paths)
    : FormDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(tr("System Log List"));
    m_list->setAccessibleName(tr("System Log List"));
    m_list->addItems(paths);
    // The first row is preselected, so OK works at once; with no paths nothing is selected and OK
    // only brings up the message.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);

    m_ok = new QPushButton(tr("&Ok"), this);
    NameControl(m_ok, m_ok->text());
    m_ok->setDefault(true);
    m_cancel = DialogButton(tr("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(360, 260);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (CanAccept())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool SysLogListDialog::CanAccept()
{
    if (!m_list->selectedItems().isEmpty())
        return true;
    Dialogs().Information(this, tr("Select one"));
    return false;
}

// Empty unless the dialog was accepted, so a row still selected on Cancel is not taken for a
// choice.
QString SysLogListDialog::SelectedPath() const
{
    if (result() != QDialog::Accepted)
        return {};
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

QString SysLogListDialog::Choose(QWidget* parent, const QStringList& paths)
{
    QString path;
    // The lambda writes to a local by reference, so this relies on RunModal() not returning before
    // the dialog is done. After a cancel, path is empty whether or not the lambda runs.
    RunModal(NewForm<SysLogListDialog>(parent, paths),
             [&](SysLogListDialog* done) { path = done->SelectedPath(); });
    return path;
}

} // namespace korva
