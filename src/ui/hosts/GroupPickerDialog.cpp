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

namespace {

QString accessibleText(const QString& caption)
{
    QString text = QString(caption).remove(u'&').trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

QPushButton* button(const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setAccessibleName(accessibleText(caption));
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    return row;
}

} // namespace

GroupPickerDialog::GroupPickerDialog(QWidget* parent)
    : FormDialog(parent), m_tree(new GroupPickerTree), m_ok(button(tr("&Ok")))
{
    setWindowTitle(tr("Browse Group"));
    resize(400, 400);
    auto* layout = new QVBoxLayout(this);
    m_tree->setAccessibleName(tr("Groups"));
    layout->addWidget(m_tree, 1);
    QPushButton* cancel = button(tr("&Cancel"));
    layout->addLayout(buttonRow({m_ok, cancel}));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool GroupPickerDialog::browse(QWidget* parent, QString& path, bool views)
{
    auto* dialog = NewForm<GroupPickerDialog>(parent);
    if (views)
        dialog->Tree()->BindViews(ViewRoot());
    else
        dialog->Tree()->BindHosts(HostRoot(), true);
    dialog->Tree()->SelectPath(path);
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
