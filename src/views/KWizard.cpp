#include "views/KWizard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace korva {

// --- pages ---------------------------------------------------------------------------------------

TKWizzardPageFormBase::TKWizzardPageFormBase(TKWizzardFormBase* wizard, QWidget* parent)
    : TKConfigFormBase(parent), m_wizard(wizard)
{
}

// --- the window ----------------------------------------------------------------------------------

TKWizzardFormBase::TKWizzardFormBase(QWidget* parent) : TKDialogFormBase(parent) {}

TKWizzardPageFormBase* TKWizzardFormBase::FindPage(const TKWizzardPageClass* page) const
{
    for (TKWizzardPageFormBase* made : m_pages)
        if (made->metaObject() == page->Meta)
            return made;
    return nullptr;
}

void TKWizzardFormBase::ShowPage(const TKWizzardPageClass* pageClass)
{
    if (!pageClass)
        return;
    QWidget* parent = GetPageParent();
    // The pages lie on top of each other, each filling the parent.
    auto* stack = qobject_cast<QStackedLayout*>(parent->layout());
    Q_ASSERT_X(stack || !parent->layout(), "TKWizzardFormBase::ShowPage",
               "the page parent has a layout of its own");
    if (!stack) {
        stack = new QStackedLayout(parent);
        stack->setContentsMargins(0, 0, 0, 0);
    }
    TKWizzardPageFormBase* page = FindPage(pageClass);
    if (!page) {
        page = pageClass->Create(this, parent);
        m_pages.append(page);
        m_classes.append(pageClass);
        stack->addWidget(page);
    }
    m_current = page;
    stack->setCurrentWidget(page);
    page->raise();
    // The keyboard follows the page: its first control that takes the focus gets it.
    for (QWidget* w = page->nextInFocusChain(); w != page && page->isAncestorOf(w);
         w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page)) {
            w->setFocus();
            break;
        }
    PageChanged(page);
}

void TKWizzardFormBase::GoNext()
{
    if (!m_current || !m_current->HasNextPage() || !m_current->ValidateSettings())
        return;
    const TKWizzardPageClass* next = m_current->NextPage();
    m_stack.append(m_current);
    ShowPage(next);
}

void TKWizzardFormBase::GoPrevious()
{
    if (m_stack.isEmpty())
        return;
    TKWizzardPageFormBase* page = m_stack.takeLast();
    ShowPage(m_classes.at(m_pages.indexOf(page)));
}

void TKWizzardFormBase::SaveModifiedPages()
{
    for (TKWizzardPageFormBase* page : std::as_const(m_stack))
        if (page->IsModified())
            page->SaveSettings();
    if (m_current && m_current->IsModified())
        m_current->SaveSettings();
}

bool TKWizzardFormBase::Finish()
{
    if (!m_current || m_current->HasNextPage())
        return false;
    for (TKWizzardPageFormBase* page : std::as_const(m_stack))
        if (!page->ValidateSettings())
            return false;
    if (!m_current->ValidateSettings())
        return false;
    bool modified = m_current->IsModified();
    for (qsizetype i = 0; i < m_stack.size() && !modified; ++i)
        modified = m_stack.at(i)->IsModified();
    if (!modified)
        return false;
    try {
        SaveModifiedPages();
    } catch (...) {
        return false;
    }
    return true;
}

bool TKWizzardFormBase::CanAccept()
{
    if (!m_current)
        return false;
    // GoNext and Finish check the current page themselves: checking it here first would ask
    // a page's question twice.
    if (IsLastPage())
        return Finish();
    GoNext();
    return false;
}

// --- the shared window ---------------------------------------------------------------------------

TKWizzardDialogBase::TKWizzardDialogBase(QWidget* parent)
    : TKWizzardFormBase(parent), m_panel(new QWidget), m_client(new QWidget),
      m_previous(new QPushButton(QStringLiteral("<< &Previous"))),
      m_next(new QPushButton(QStringLiteral("&Next >>"))),
      m_cancel(new QPushButton(QStringLiteral("&Cancel")))
{
    setFixedSize(kWidth, kHeight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_panel->setFixedWidth(kPanelWidth);
    m_panel->setAccessibleName(QStringLiteral("Description"));
    m_painter.SetPaintBox(m_panel);
    body->addWidget(m_panel);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    body->addWidget(divider);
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
        button->setAccessibleName(button->text().remove(u'&').trimmed());
        buttons->addWidget(button);
    }
    buttons->insertSpacing(buttons->indexOf(m_cancel), 10);
    outer->addLayout(buttons);

    connect(m_previous, &QPushButton::clicked, this, [this] { GoPrevious(); });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (!IsLastPage())
            GoNext();
        else if (Finish())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TKWizzardDialogBase::PageChanged(TKWizzardPageFormBase* page)
{
    m_painter.SetTitle(page->GetPageTitle());
    // Descriptions break their lines as on Windows; the panel breaks at line separators.
    QString description = page->GetPageDescription();
    description.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    description.replace(u'\n', QChar::LineSeparator);
    m_painter.SetDescription(description);
    const bool last = !page->HasNextPage();
    const QString next = last ? QStringLiteral("&Finish") : QStringLiteral("&Next >>");
    m_next->setText(next);
    m_next->setAccessibleName(QString(next).remove(u'&').trimmed());
    m_previous->setEnabled(!PageStack().isEmpty());
    if (last)
        page->LoadSettings();
}

} // namespace korva
