#pragma once

#include "config/KCommandTools.h"
#include "ui/framework/FormDialog.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace korva {

// "Tool Property": one tool's title, program, folder and parameters.
class ToolPropertiesDialog : public FormDialog {
    Q_OBJECT
public:
    explicit ToolPropertiesDialog(QWidget* parent = nullptr);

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

} // namespace korva
