#pragma once

#include "ui/framework/FormDialog.h"

class QPushButton;
class QString;
class QWidget;

namespace korva {

class GroupPickerTree;

class GroupPickerDialog : public FormDialog {
    Q_OBJECT
public:
    explicit GroupPickerDialog(QWidget* parent = nullptr);

    // True on OK; path goes in as the group to start on and comes out as the group of the node
    // focused at OK (empty when none).
    static bool BrowseHostGroup(QWidget* parent, QString& path);
    static bool BrowseViewGroup(QWidget* parent, QString& path);

    GroupPickerTree* Tree() const { return m_tree; }
    QPushButton* OkButton() const { return m_ok; }

private:
    static bool browse(QWidget* parent, QString& path, bool views);
    GroupPickerTree* m_tree;
    QPushButton* m_ok;
};

} // namespace korva
