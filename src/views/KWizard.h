#pragma once

// The wizards of the console: a window that walks through pages, each page a settings form
// over the window's working copy. Pages are made on first show and kept, so going back shows
// what the user entered; nothing reaches the working copy before Finish.

#include "views/KDescriptionPainter.h"
#include "views/KFormBase.h"

#include <QList>

class QPushButton;

namespace korva {

class TKWizzardFormBase;
class TKWizzardPageFormBase;

// A page class as the window knows it: who it is and how to make one.
struct TKWizzardPageClass {
    const QMetaObject* Meta;
    TKWizzardPageFormBase* (*Create)(TKWizzardFormBase* wizard, QWidget* parent);
};

// The class entry of Page; the page is made with NewForm<Page>(wizard, parent).
template <typename Page> const TKWizzardPageClass* WizzardPageClass()
{
    static const TKWizzardPageClass entry{
        &Page::staticMetaObject,
        [](TKWizzardFormBase* wizard, QWidget* parent) -> TKWizzardPageFormBase* {
            return NewForm<Page>(wizard, parent);
        }};
    return &entry;
}

// One page. IsModified compares its controls with the working copy, ValidateSettings checks
// them (showing its message and focusing the control on failure), LoadSettings fills them from
// the working copy (also when the page is made), SaveSettings writes them into it.
class TKWizzardPageFormBase : public TKConfigFormBase {
    Q_OBJECT
public:
    // wizard: the owner, through which the page reaches the working copy; parent: where the
    // page is shown.
    TKWizzardPageFormBase(TKWizzardFormBase* wizard, QWidget* parent);

    bool HasNextPage() { return NextPage() != nullptr; }
    virtual QString GetPageDescription() { return {}; }
    // The page that follows; none on the last page.
    virtual const TKWizzardPageClass* NextPage() = 0;
    virtual QString GetPageTitle() { return FormClassName(*metaObject()); }

    TKWizzardFormBase* Wizard() const { return m_wizard; }

private:
    TKWizzardFormBase* m_wizard;
};

// The window: the current page and the stack of pages passed on the way to it. Enter goes to
// the next page or, on the last one, finishes with OK; Escape cancels. The window sees both
// keys before its controls.
class TKWizzardFormBase : public TKDialogFormBase {
    Q_OBJECT
public:
    explicit TKWizzardFormBase(QWidget* parent = nullptr);

    // The control the pages are placed in.
    virtual QWidget* GetPageParent() { return this; }
    // Shows the page of that class, made on first show and kept for the life of the window.
    virtual void ShowPage(const TKWizzardPageClass* page);
    // Succeeds when the current page is the last, every page on the way passes its check and
    // at least one of them is modified; then the modified ones save, in order. An error while
    // saving fails without a message.
    virtual bool Finish();
    // When the current page has a next page and passes its check.
    virtual void GoNext();
    virtual void PageChanged(TKWizzardPageFormBase* /*page*/) {}
    // Back to the page on top of the stack; nothing is checked or stored.
    virtual void GoPrevious();

    TKWizzardPageFormBase* CurrentPage() const { return m_current; }
    const QList<TKWizzardPageFormBase*>& PageStack() const { return m_stack; }
    bool IsLastPage() const { return m_current && !m_current->HasNextPage(); }
    // The page of that class made so far, or null.
    TKWizzardPageFormBase* FindPage(const TKWizzardPageClass* page) const;
    template <typename Page> Page* FindPage() const
    {
        return static_cast<Page*>(FindPage(WizzardPageClass<Page>()));
    }
    // Each stacked page, then the current one, that reports a modification saves itself.
    // Errors pass through.
    void SaveModifiedPages();
    // Enter: next page, or finish on the last one; true only when the window may close with OK.
    bool CanAccept() override;

private:
    QList<TKWizzardPageFormBase*> m_pages;
    QList<const TKWizzardPageClass*> m_classes; // of m_pages, one for one
    QList<TKWizzardPageFormBase*> m_stack;
    TKWizzardPageFormBase* m_current = nullptr;
};

// The wizard window the console's wizards share: a description panel at the left that shows
// each page's title and description, the pages beside it, and the buttons "<< &Previous",
// "&Next >>" (read "&Finish" on the last page) and "&Cancel" below.
class TKWizzardDialogBase : public TKWizzardFormBase {
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 450;
    static constexpr int kPanelWidth = 153;

    explicit TKWizzardDialogBase(QWidget* parent = nullptr);

    QWidget* GetPageParent() override { return m_client; }
    // Shows the page's title and description, recaptions the next button, and reloads the
    // last page so it reflects the pages before it.
    void PageChanged(TKWizzardPageFormBase* page) override;

    THelpDescriptionPainter& Painter() { return m_painter; }
    QWidget* DescriptionPanel() const { return m_panel; }
    QPushButton* PreviousButton() const { return m_previous; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    THelpDescriptionPainter m_painter;
    QWidget* m_panel;
    QWidget* m_client;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_cancel;
};

} // namespace korva
