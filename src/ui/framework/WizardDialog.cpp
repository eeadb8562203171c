/*
 * Builds a fixed-size wizard window and connects it to the page logic of its base class. The
 * constructor lays out the description panel, the page area and the button row. ShowPage calls
 * PageChanged after each switch, which brings the panel and the buttons in line with the new page.
 * The next button accepts the dialog only after Finish succeeds.
 */
#include "ui/framework/WizardDialog.h"

#include "ui/framework/WizardBase.h"
#include "ui/framework/WizardPage.h"

#include <QChar>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>
#include <QWidget>

namespace korva {

// The widgets start without a parent; the dialog becomes their parent, and so their owner, once
// their layouts are part of outer.
WizardDialog::WizardDialog(QWidget* parent)
    : WizardBase(parent), m_panel(new QWidget), m_client(new QWidget),
      m_previous(new QPushButton(tr("<< &Previous"))), m_next(new QPushButton(tr("&Next >>"))),
      m_cancel(new QPushButton(tr("&Cancel")))
{
    setFixedSize(kWidth, kHeight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_panel->setFixedWidth(kPanelWidth);
    m_panel->setAccessibleName(tr("Description"));
    m_painter.SetPaintBox(m_panel);
    body->addWidget(m_panel);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    body->addWidget(divider);
    // The stretch gives the pages all the width left over: 600 less 153 for the panel and the
    // width of the divider.
    body->addWidget(m_client, 1);
    outer->addLayout(body, 1);

    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    outer->addWidget(rule);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 8, 10, 8);
    buttons->setSpacing(6);
    buttons->addStretch(1);
    for (QPushButton* button : {m_previous, m_next, m_cancel}) {
        // Enter belongs to the window (next or finish), not to a default button.
        button->setAutoDefault(false);
        // The accessible name drops the mnemonic mark: "<< &Previous" becomes "<< Previous".
        button->setAccessibleName(button->text().remove(u'&').trimmed());
        buttons->addWidget(button);
    }
    buttons->insertSpacing(buttons->indexOf(m_cancel), 10);
    outer->addLayout(buttons);

    connect(m_previous, &QPushButton::clicked, this, [this] { GoPrevious(); });
    connect(m_next, &QPushButton::clicked, this, [this] {
        // The page is asked at the click, so its answer decides, not the caption set earlier.
        if (!IsLastPage())
            GoNext();
        else if (Finish())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void WizardDialog::PageChanged(WizardPage* page)
{
    m_painter.SetTitle(page->GetPageTitle());
    // Descriptions break their lines as on Windows; the panel breaks at line separators.
    QString description = page->GetPageDescription();
    // The pair goes first; replacing the line feed alone would leave a stray carriage return
    // before each separator.
    description.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    description.replace(u'\n', QChar::LineSeparator);
    m_painter.SetDescription(description);
    const bool last = !page->HasNextPage();
    const QString next = last ? tr("&Finish") : tr("&Next >>");
    m_next->setText(next);
    m_next->setAccessibleName(QString(next).remove(u'&').trimmed());
    // Right only because GoNext and GoPrevious change the stack before they show the page.
    m_previous->setEnabled(!PageStack().isEmpty());
    // Pages are kept after their first show, so a last page reached again would otherwise still
    // hold its earlier values.
    if (last)
        page->LoadSettings();
}

} // namespace korva
