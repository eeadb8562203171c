/*
 * Lets the user choose a group of hosts or of views in a modal window. The two public methods
 * differ only in the flag they pass to browse, which binds the tree to the matching root, selects
 * the starting group and runs the dialog. The path travels in and out through the same reference,
 * in the quoted form that the tree both reads and writes.
 */
#include "ui/hosts/GroupPickerDialog.h"

#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utSerializer.h"
#include "platform/TcpSocket.h"
#include "protocol/KClientThread.h"
#include "ui/framework/FormDialog.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ModalRun.h"
#include "ui/hosts/GroupPickerTree.h"
#include "ui/widgets/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStringLiteral>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace korva {

GroupPickerDialog::GroupPickerDialog(QWidget* parent)
    : FormDialog(parent), m_tree(new GroupPickerTree), m_ok(CaptionedButton(tr("&Ok")))
{
    setWindowTitle(tr("Browse Group"));
    resize(400, 400);
    auto* layout = new QVBoxLayout(this);
    m_tree->setAccessibleName(tr("Groups"));
    layout->addWidget(m_tree, 1);
    QPushButton* cancel = CaptionedButton(tr("&Cancel"));
    layout->addLayout(ButtonRow({m_ok, cancel}));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool GroupPickerDialog::browse(QWidget* parent, QString& path, bool views)
{
    auto* dialog = NewForm<GroupPickerDialog>(parent);
    // Binding fills the tree at once, and it has to come before SelectPath, which searches the
    // nodes already there.
    if (views)
        dialog->Tree()->BindViews(ViewRoot());
    else
        dialog->Tree()->BindHosts(HostRoot(), true);
    // The result is ignored: when the path is empty or its group no longer exists, the dialog
    // still opens, just without that selection.
    dialog->Tree()->SelectPath(path);
    // The text written to path can be passed in again on a later call to start on the same group.
    return RunModal(dialog, [&](GroupPickerDialog* done) { path = done->Tree()->FocusedPath(); });
}

bool GroupPickerDialog::BrowseHostGroup(QWidget* parent, QString& path)
{
    return browse(parent, path, false);
}

bool GroupPickerDialog::BrowseViewGroup(QWidget* parent, QString& path)
{
    return browse(parent, path, true);
}

} // namespace korva
