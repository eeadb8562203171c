#pragma once

#include "config/KCommandTools.h"
#include "ui/framework/FormDialog.h"

class QListWidget;
class QPushButton;
class QString;
class QWidget;

namespace korva {

// "Tool Options": the list of tools, one line per tool.
class ToolsDialog : public FormDialog {
    Q_OBJECT
public:
    explicit ToolsDialog(QWidget* parent = nullptr);

    // Runs the dialog modally on a copy of the console's tool list; true when it closed with
    // "Close" (which applied the copy when it differs).
    static bool Run(QWidget* parent = nullptr);

    // Closing with OK ("Close", Enter) applies the copy first.
    void accept() override;
    // Assigns the copy to the console's tool list when the two differ; true when it did.
    bool ApplyTools();

    // The dialog's copy.
    const TKCommandToolList& Tools() const { return m_tools; }
    QListWidget* ToolList() const { return m_list; }
    // "actTools_Add", "actTools_Delete", "actTools_Edit", "actTools_Up", "actTools_Down",
    // "actTools_Close".
    QPushButton* Button(const QString& action) const;

    void AddTool();
    void DeleteTool();
    void EditTool();
    void MoveTool(int by);

private:
    void updateButtons();
    TKCommandToolList m_tools;
    QListWidget* m_list;
};

} // namespace korva
