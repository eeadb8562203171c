/*
 * Moves a wizard through pages that are made on demand and then kept. m_current is the page on
 * show and m_stack holds those passed on the way to it: GoNext pushes, GoPrevious pops, and both
 * switch through ShowPage. Finish checks and saves just the stacked pages and the current one, so
 * a page the user backed out of stays in m_pages but takes no part unless it is reached again.
 */
#include "ui/framework/WizardBase.h"

#include "ui/framework/FormDialog.h"
#include "ui/framework/WizardPage.h"
#include "ui/framework/WizardPageClass.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

namespace korva {

WizardBase::WizardBase(QWidget* parent) : FormDialog(parent) {}

WizardPage* WizardBase::FindPage(const WizardPageClass* page) const
{
    // The class must match exactly; a page of a derived class counts as a different page.
    for (WizardPage* made : m_pages)
        if (made->metaObject() == page->Meta)
            return made;
    return nullptr;
}

void WizardBase::ShowPage(const WizardPageClass* pageClass)
{
    if (!pageClass)
        return;
    QWidget* parent = GetPageParent();
    // The pages lie on top of each other, each filling the parent.
    auto* stack = qobject_cast<QStackedLayout*>(parent->layout());
    Q_ASSERT_X(stack || !parent->layout(), "WizardBase::ShowPage",
               "the page parent has a layout of its own");
    if (!stack) {
        stack = new QStackedLayout(parent);
        stack->setContentsMargins(0, 0, 0, 0);
    }
    WizardPage* page = FindPage(pageClass);
    if (!page) {
        page = pageClass->Create(this, parent);
        // Both lists grow together, so an index into one fits the other; GoPrevious relies on this
        // to find a page's class.
        m_pages.append(page);
        m_classes.append(pageClass);
        stack->addWidget(page);
    }
    // Set before PageChanged runs, so an override that asks for the current page gets the new one.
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

void WizardBase::GoNext()
{
    if (!m_current || !m_current->HasNextPage() || !m_current->ValidateSettings())
        return;
    const WizardPageClass* next = m_current->NextPage();
    // Pushed before the switch, so PageChanged already sees the page in the stack and can enable
    // the way back.
    m_stack.append(m_current);
    ShowPage(next);
}

void WizardBase::GoPrevious()
{
    if (m_stack.isEmpty())
        return;
    // With A and B stacked and C on show, this takes B and leaves A; C is not pushed anywhere.
    WizardPage* page = m_stack.takeLast();
    ShowPage(m_classes.at(m_pages.indexOf(page)));
}

void WizardBase::SaveModifiedPages()
{
    for (WizardPage* page : std::as_const(m_stack))
        if (page->IsModified())
            page->SaveSettings();
    if (m_current && m_current->IsModified())
        m_current->SaveSettings();
}

bool WizardBase::Finish()
{
    if (!m_current || m_current->HasNextPage())
        return false;
    for (WizardPage* page : std::as_const(m_stack))
        if (!page->ValidateSettings())
            return false;
    if (!m_current->ValidateSettings())
        return false;
    bool modified = m_current->IsModified();
    // Stops at the first modified page; one is enough to go on to saving.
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

bool WizardBase::CanAccept()
{
    if (!m_current)
        return false;
    // GoNext and Finish check the current page themselves: checking it here first would ask
    // a page's question twice.
    if (IsLastPage())
        return Finish();
    // Moving on must not close the window, so the answer is false whether or not the page changed.
    GoNext();
    return false;
}

} // namespace korva
