#pragma once

#include "config/KHosts.h"
#include "config/utHostPolicy.h"
#include "ui/framework/WizardDialog.h"

#include <QString>

class QWidget;

namespace korva {

class HostWizard : public WizardDialog {
    Q_OBJECT
public:
    // host: edit mode when given and not empty; groupPath: where a new host goes, or the group
    // of the edited one.
    HostWizard(QWidget* parent, const TKHostItem* host, const QString& groupPath);
    void InitializeForm() override;

    // True when finished with OK: host is assigned from the wizard (every field but Reserved)
    // and groupPath receives the chosen group. On Cancel nothing changes.
    static bool Run(QWidget* parent, TKHostItem& host, QString& groupPath);
    // "Create New Host": the wizard on a fresh host for the group of groupPath; when finished,
    // a copy is appended to that group (the root when the path no longer resolves) while the
    // group is locked, so nothing is broadcast. The new host, or null on Cancel.
    static TKHostItem* NewHost(QWidget* parent, const QString& groupPath);
    // "Properties": the wizard in edit mode on a host of the tree; a host moved to another
    // group is moved there while the tree is locked. True when finished with OK.
    static bool EditHost(QWidget* parent, TKHostItem& host);

    TKHostItem& WorkingCopy() { return m_host; }
    bool EditMode() const { return m_editMode; }
    QString GroupPath() const { return m_groupPath; }
    void SetGroupPath(const QString& path) { m_groupPath = path; }
    // The working copy as the pages describe it now, the working copy left as it was.
    TKHostItem PagesHost();

private:
    TKHostItem m_host;
    bool m_editMode;
    QString m_groupPath;
};

} // namespace korva
