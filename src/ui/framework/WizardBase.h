#pragma once

#include "ui/framework/FormDialog.h"
#include "ui/framework/WizardPage.h"
#include "ui/framework/WizardPageClass.h"

#include <QList>

class QWidget;

namespace korva {

struct WizardPageClass;

// The window: the current page and the stack of pages passed on the way to it. Enter goes to
// the next page or, on the last one, finishes with OK; Escape cancels. The window sees both
// keys before its controls.
class WizardBase : public FormDialog {
    Q_OBJECT
public:
    explicit WizardBase(QWidget* parent = nullptr);

    // The control the pages are placed in.
    virtual QWidget* GetPageParent() { return this; }
    // Shows the page of that class, made on first show and kept for the life of the window.
    virtual void ShowPage(const WizardPageClass* page);
    // Succeeds when the current page is the last, every page on the way passes its check and
    // at least one of them is modified; then the modified ones save, in order. An error while
    // saving fails without a message.
    virtual bool Finish();
    // When the current page has a next page and passes its check.
    virtual void GoNext();
    virtual void PageChanged(WizardPage* /*page*/) {}
    // Back to the page on top of the stack; nothing is checked or stored.
    virtual void GoPrevious();

    WizardPage* CurrentPage() const { return m_current; }
    const QList<WizardPage*>& PageStack() const { return m_stack; }
    bool IsLastPage() const { return m_current && !m_current->HasNextPage(); }
    // The page of that class made so far, or null.
    WizardPage* FindPage(const WizardPageClass* page) const;
    template <typename Page> Page* FindPage() const
    {
        return static_cast<Page*>(FindPage(WizardPageClassOf<Page>()));
    }
    // Each stacked page, then the current one, that reports a modification saves itself.
    // Errors pass through.
    void SaveModifiedPages();
    // Enter: next page, or finish on the last one; true only when the window may close with OK.
    bool CanAccept() override;

private:
    QList<WizardPage*> m_pages;
    QList<const WizardPageClass*> m_classes; // of m_pages, one for one
    QList<WizardPage*> m_stack;
    WizardPage* m_current = nullptr;
};

} // namespace korva
