/*
 * Shows the program's version together with facts about the machine, all gathered once while the
 * dialog is constructed. The facts are joined into one selectable label, which Text reads back,
 * and VersionLine turns the dotted version into its first line. A link below opens the credits as
 * a message on top of the dialog.
 */
#include "ui/mainwindow/AboutDialog.h"

#include "config/KSettings.h"
#include "config/utCmdToolPolicy.h"
#include "config/utHostPolicy.h"
#include "config/utOptionPolicy.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utFormats.h"
#include "platform/utLog.h"
#include "platform/utOSVersion.h"
#include "sessions/dmSessions.h"
#include "shell/utGlobals.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormDialog.h"
#include "ui/framework/Icons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <sys/sysinfo.h>

namespace korva {

AboutDialog::AboutDialog(QWidget* parent) : FormDialog(parent), m_text(new QLabel)
{
    setWindowTitle(tr("About..."));
    setMinimumWidth(420);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(18, 18, 18, 12);
    outer->setSpacing(18);
    auto* logo = new QLabel;
    logo->setPixmap(ProgramIcon().pixmap(64, 64));
    logo->setAlignment(Qt::AlignTop);
    outer->addWidget(logo);
    auto* layout = new QVBoxLayout;
    layout->setSpacing(8);
    outer->addLayout(layout, 1);
    auto* product = new QLabel(QStringLiteral("Korva"));
    QFont big = product->font();
    // Scales the default font instead of fixing a size: a 10 point font gives a 16 point title.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);
    layout->addWidget(product);

    // The struct keyword is needed because the function sysinfo has the same name and would hide
    // the type.
    struct sysinfo info {};
    QString memory;
    // The counts are in units of mem_unit bytes, so each is widened to 64 bits and then
    // multiplied. If the call fails, memory stays empty and the line shows its label alone.
    if (sysinfo(&info) == 0)
        memory = tr("%1 available of %2 ")
                     .arg(FormatByteSize(int64_t(info.freeram) * info.mem_unit),
                          FormatByteSize(int64_t(info.totalram) * info.mem_unit));
    // This lookup blocks until the name is resolved, so the dialog appears only after it ends. A
    // failed lookup gives an empty list, and the address is then left blank.
    const QList<QHostAddress> addresses =
        QHostInfo::fromName(QHostInfo::localHostName()).addresses();
    QStringList lines{
        VersionLine(GetFileVersionText()), GetOSVersionText(), tr("Physical Memory %1").arg(memory),
        tr("IP Address %1").arg(addresses.isEmpty() ? QString() : addresses.first().toString())};
    m_text->setText(lines.join(u'\n'));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text);
    auto* credits = new QLabel(QStringLiteral("<a href=\"#credits\">%1</a>").arg(tr("Credits")));
    // The label does not open links by itself, so the click arrives here as a signal.
    connect(credits, &QLabel::linkActivated, this, [this] {
        Dialogs().Information(this,
                              tr("Korva is built with Qt %1 (LGPL 3), OpenSSL, libcurl, zlib and "
                                 "ncurses, under their own licences.")
                                  .arg(QString::fromLatin1(qVersion())));
    });
    layout->addWidget(credits);
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(tr("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString AboutDialog::VersionLine(const QString& fileVersion)
{
    const QStringList parts = fileVersion.split(u'.');
    if (parts.size() == 4)
        return tr("%1 Version %2.%3 (Build %4)").arg(tr("Beta"), parts[0], parts[1], parts[3]);
    return tr("Version %1").arg(fileVersion);
}

QString AboutDialog::Text() const
{
    return m_text->text();
}

} // namespace korva
