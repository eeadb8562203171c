#pragma once

// The command tool dialogs: "Tool Options" keeps the list of tools, "Tool Property" edits one
// tool. Both work on copies; the console's tool list changes only when "Tool Options" closes
// with a list that differs from it.

#include "config/KCommandTools.h"
#include "views/KFormBase.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace korva {

// "Tool Property": one tool's title, program, folder and parameters.
class TKF_Host_Tools_Property : public TKDialogFormBase {
    Q_OBJECT
public:
    explicit TKF_Host_Tools_Property(QWidget* parent = nullptr);

    // Edits a copy of tool in a modal run; when confirmed, tool takes the copy and the result
    // is true.
    static bool Edit(QWidget* parent, TKCommandTool& tool);

    // Fills the fields from a copy of tool.
    void SetTool(const TKCommandTool& tool);
    // The copy, as "Ok" last wrote it.
    const TKCommandTool& Tool() const { return m_tool; }
    // Checks the fields (the first blank one gets the focus and a message) and writes them to
    // the copy.
    bool CanAccept() override;

    // "Insert": the selected macro into the parameters.
    void InsertMacro();
    // "Browse": the program from a file dialog, and its folder as the working folder.
    void BrowseProgram();

    QLineEdit* TitleEdit() const { return m_title; }
    QLineEdit* ProgramEdit() const { return m_program; }
    QLineEdit* WorkingDirEdit() const { return m_workingDir; }
    QLineEdit* ParametersEdit() const { return m_parameters; }
    QCheckBox* PromptCheck() const { return m_prompt; }
    QListWidget* MacroList() const { return m_macros; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    TKCommandTool m_tool;
    QLineEdit* m_title;
    QLineEdit* m_program;
    QLineEdit* m_workingDir;
    QLineEdit* m_parameters;
    QCheckBox* m_prompt;
    QListWidget* m_macros;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// "Tool Options": the list of tools, one line per tool.
class TKF_Host_Tools : public TKDialogFormBase {
    Q_OBJECT
public:
    explicit TKF_Host_Tools(QWidget* parent = nullptr);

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
