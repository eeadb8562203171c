#pragma once

#include "ui/framework/FormDialog.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

namespace korva {

// "Filtering Setting": the processes to give pages of their own (process mode) or one keyword
// with its options (message mode). Enter never closes it: the edits take their own Enter.
class SysLogFilterDialog : public FormDialog {
    Q_OBJECT
public:
    // mode: scProcess or scMessage.
    SysLogFilterDialog(QWidget* parent, int mode);
    bool CanAccept() override { return false; }

    int Mode() const { return m_mode; }
    void SetProcesses(const QStringList& known);
    void SetFilterList(const QStringList& chosen);
    QStringList FilterList() const;
    // As typed.
    QString Keyword() const;
    int Flags() const;

    QTabWidget* Tabs() const { return m_tabs; }
    QListWidget* ProcessList() const { return m_processList; }
    QLineEdit* InputEdit() const { return m_inputEdit; }
    QListWidget* FilterListBox() const { return m_filterList; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }
    QLineEdit* KeywordEdit() const { return m_keywordEdit; }
    QCheckBox* CaseSensitiveBox() const { return m_caseSensitive; }
    QCheckBox* WholeWordBox() const { return m_wholeWord; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    void addClicked();
    void addSelected();
    void addEntry(const QString& name);
    void deleteClicked();
    void okClicked();

    int m_mode;
    QTabWidget* m_tabs;
    QListWidget* m_processList;
    QLineEdit* m_inputEdit;
    QListWidget* m_filterList;
    QPushButton* m_add;
    QPushButton* m_delete;
    QLineEdit* m_keywordEdit;
    QCheckBox* m_caseSensitive;
    QCheckBox* m_wholeWord;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace korva
