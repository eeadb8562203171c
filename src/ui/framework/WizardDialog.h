#pragma once

#include "ui/framework/DescriptionPainter.h"
#include "ui/framework/WizardBase.h"

class QPushButton;
class QWidget;

namespace korva {

class WizardPage;

// The wizard window the console's wizards share: a description panel at the left that shows
// each page's title and description, the pages beside it, and the buttons "<< &Previous",
// "&Next >>" (read "&Finish" on the last page) and "&Cancel" below.
class WizardDialog : public WizardBase {
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 450;
    static constexpr int kPanelWidth = 153;

    explicit WizardDialog(QWidget* parent = nullptr);

    QWidget* GetPageParent() override { return m_client; }
    // Shows the page's title and description, recaptions the next button, and reloads the
    // last page so it reflects the pages before it.
    void PageChanged(WizardPage* page) override;

    DescriptionPainter& Painter() { return m_painter; }
    QWidget* DescriptionPanel() const { return m_panel; }
    QPushButton* PreviousButton() const { return m_previous; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    DescriptionPainter m_painter;
    QWidget* m_panel;
    QWidget* m_client;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_cancel;
};

} // namespace korva
