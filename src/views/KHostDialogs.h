#pragma once

// The dialogs that describe a host and pick a group: the host wizard (new host or the
// properties of one), quick connect, the connection test and the group picker.

#include "config/KHosts.h"
#include "views/KWizard.h"

#include <QTreeWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korva {

class TKClientThread;
class TKMultiViewGroupItem;

// A tree of the groups (and, unless groups only, the hosts) of a hosts or views tree, rebuilt
// on every change that tree announces. Read only: the pickers choose in it, they do not edit.
class TKGroupPickerTree : public QTreeWidget {
    Q_OBJECT
public:
    enum TKNodeKind { nkGroup = 0, nkHost = 1 };

    explicit TKGroupPickerTree(QWidget* parent = nullptr);

    void BindHosts(TKHostGroupItem* root, bool groupsOnly);
    // Groups only.
    void BindViews(TKMultiViewGroupItem* root);
    // Keeps the focused node when it is still there.
    void Rebuild();

    // The quoted names from the top level down to the focused node, separated by ","; empty
    // when nothing is focused.
    QString FocusedPath() const;
    bool FocusedIsGroup() const;
    // Selects and focuses the node of path; false when the path does not resolve.
    bool SelectPath(const QString& path);
    static TKNodeKind Kind(const QTreeWidgetItem* node);
    // A group node's entries as shown after its name; 0 when nothing is shown.
    static int Count(const QTreeWidgetItem* node);

private:
    void addHostGroup(QTreeWidgetItem* parent, TKHostGroupItem* group);
    void addViewGroup(QTreeWidgetItem* parent, TKMultiViewGroupItem* group);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& name, TKNodeKind kind,
                             int count);
    void unbind();

    TKHostGroupItem* m_hosts = nullptr;
    TKMultiViewGroupItem* m_views = nullptr;
    bool m_groupsOnly = false;
    QMetaObject::Connection m_following;
};

// --- the host wizard -----------------------------------------------------------------------------

class TKF_Host_Wizzard : public TKWizzardDialogBase {
    Q_OBJECT
public:
    // host: edit mode when given and not empty; groupPath: where a new host goes, or the group
    // of the edited one.
    TKF_Host_Wizzard(QWidget* parent, const TKHostItem* host, const QString& groupPath);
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

// The pages share a heading line at the top.
class TKHostWizzardPage : public TKWizzardPageFormBase {
    Q_OBJECT
public:
    TKHostWizzardPage(TKWizzardFormBase* wizard, QWidget* parent, const QString& caption,
                      const QString& heading);
    TKF_Host_Wizzard* HostWizzard() const { return static_cast<TKF_Host_Wizzard*>(Wizard()); }
    TKHostItem& WorkingCopy() const { return HostWizzard()->WorkingCopy(); }
    QLabel* Heading() const { return m_heading; }

protected:
    QLabel* m_heading;
};

class TKF_Host_Wizzard_TargetFolder : public TKHostWizzardPage {
    Q_OBJECT
public:
    TKF_Host_Wizzard_TargetFolder(TKWizzardFormBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return QStringLiteral("Target Group"); }
    QString GetPageDescription() override { return QStringLiteral("Select new host's group"); }
    const TKWizzardPageClass* NextPage() override;
    bool IsModified() override { return true; }
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    TKGroupPickerTree* Tree() const { return m_tree; }

private:
    TKGroupPickerTree* m_tree;
};

class TKF_Host_Wizzard_Display : public TKHostWizzardPage {
    Q_OBJECT
public:
    TKF_Host_Wizzard_Display(TKWizzardFormBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return QStringLiteral("Host Display"); }
    QString GetPageDescription() override { return QStringLiteral("Input host display"); }
    const TKWizzardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* DescriptionEdit() const { return m_description; }

private:
    QLineEdit* m_name;
    QLineEdit* m_description;
};

class TKF_Host_Wizzard_Connection : public TKHostWizzardPage {
    Q_OBJECT
public:
    TKF_Host_Wizzard_Connection(TKWizzardFormBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return QStringLiteral("Host Connection"); }
    QString GetPageDescription() override
    {
        return QStringLiteral("Input host connection information");
    }
    const TKWizzardPageClass* NextPage() override;
    // A change clears the test-passed mark.
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;

    // "Test Co&nnect": runs the connection test on the host the pages describe, unless a test
    // has passed already.
    void TestConnect();
    bool TestPassed() const { return m_testPassed; }
    QLineEdit* HostEdit() const { return m_address; }
    QLineEdit* PortEdit() const { return m_port; }
    QLineEdit* UsernameEdit() const { return m_username; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QPushButton* TestButton() const { return m_test; }
    QCheckBox* TlsBox() const { return m_tls; }
    QPushButton* ForgetButton() const { return m_forget; }
    // The pinned fingerprint the page holds; empty when none.
    QString Fingerprint() const { return m_fingerprint; }
    QString FingerprintText() const;

    // The test the button runs: the connection test window unless a test replaces it. It may
    // pin the agent's certificate in host.
    static std::function<bool(QWidget* parent, TKHostItem& host)> RunTest;

private:
    bool differs() const;
    void showFingerprint();
    QLineEdit* m_address;
    QLineEdit* m_port;
    QLineEdit* m_username;
    QLineEdit* m_password;
    QCheckBox* m_tls;
    QLabel* m_fingerprintText;
    QPushButton* m_forget;
    QString m_fingerprint;
    QPushButton* m_test;
    bool m_testPassed = false;
    // The user chose to go on without a test for these fields: leaving the page again, or
    // finishing, does not ask again.
    bool m_untestedConfirmed = false;
};

class TKF_Host_Wizzard_Monitor : public TKHostWizzardPage {
    Q_OBJECT
public:
    TKF_Host_Wizzard_Monitor(TKWizzardFormBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return QStringLiteral("Host Monitoring"); }
    QString GetPageDescription() override { return QStringLiteral("Select monitoring data"); }
    const TKWizzardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // Categories 1 to 6: "CPU", "Memory", "Disk", "Network", "Process", "System Log".
    QCheckBox* CategoryBox(int category) const { return m_boxes.at(category - 1); }
    QPushButton* SelectAllButton() const { return m_selectAll; }

private:
    uint8_t boxBits() const;
    QList<QCheckBox*> m_boxes;
    QPushButton* m_selectAll;
};

class TKF_Host_Wizzard_Finish : public TKHostWizzardPage {
    Q_OBJECT
public:
    TKF_Host_Wizzard_Finish(TKWizzardFormBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return QStringLiteral("Finish"); }
    QString GetPageDescription() override { return QStringLiteral("New host completed"); }
    const TKWizzardPageClass* NextPage() override { return nullptr; }
    bool IsModified() override { return false; }
    bool ValidateSettings() override { return true; }
    void LoadSettings() override;
    void SaveSettings() override {}
};

// --- quick connect -------------------------------------------------------------------------------

class TKF_Host_QuickConnect : public TKDialogFormBase {
    Q_OBJECT
public:
    explicit TKF_Host_QuickConnect(QWidget* parent = nullptr);
    // Every field must be filled in; the first empty one is named and takes the focus.
    bool CanAccept() override;
    // Sets Address, Port, Username and Password of host from the fields.
    void AssignTo(TKHostItem& host) const;

    // True on OK, with the connection fields of host set; its other fields stay as they were.
    static bool Run(QWidget* parent, TKHostItem& host);

    QLineEdit* HostEdit() const { return m_address; }
    QLineEdit* UserEdit() const { return m_username; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QLineEdit* PortEdit() const { return m_port; }
    QPushButton* OkButton() const { return m_ok; }

private:
    QLineEdit* m_address;
    QLineEdit* m_username;
    QLineEdit* m_password;
    QLineEdit* m_port;
    QPushButton* m_ok;
};

// --- connection test -----------------------------------------------------------------------------

// Logs in to a host's agent once on a worker of its own and says whether that worked. Closing
// the window at any time aborts the login and ends the connection.
class TKF_Host_TestConnect : public TKDialogFormBase {
    Q_OBJECT
public:
    TKF_Host_TestConnect(QWidget* parent, const TKHostItem& host);
    ~TKF_Host_TestConnect() override;
    // Writes the host's lines and starts the login.
    void InitializeForm() override;
    // Enter closes with OK only after a success.
    bool CanAccept() override { return m_finished && m_success; }
    void done(int result) override;

    // True when the login succeeded and the window was closed with "&Ok" or Enter. A
    // certificate the user trusted during the test is pinned in host.
    static bool Run(QWidget* parent, TKHostItem& host);
    const TKHostItem& Host() const { return m_host; }

    // The worker client's deadlines of connecting and of each reply, in milliseconds; 0 keeps
    // the client's own.
    static int ConnectTimeout;
    static int ReplyTimeout;

    bool Finished() const { return m_finished; }
    bool Succeeded() const { return m_success; }
    QStringList Lines() const;
    TKClientThread* Worker() const { return m_worker.get(); }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    void commandsFinished();
    void stopWorker();

    TKHostItem m_host;
    QPlainTextEdit* m_text;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    std::unique_ptr<TKClientThread> m_worker;
    bool m_finished = false;
    bool m_success = false;
};

// --- group picker --------------------------------------------------------------------------------

class TKF_BrowseGroup : public TKDialogFormBase {
    Q_OBJECT
public:
    explicit TKF_BrowseGroup(QWidget* parent = nullptr);

    // True on OK; path goes in as the group to start on and comes out as the group of the node
    // focused at OK (empty when none).
    static bool BrowseHostGroup(QWidget* parent, QString& path);
    static bool BrowseViewGroup(QWidget* parent, QString& path);

    TKGroupPickerTree* Tree() const { return m_tree; }
    QPushButton* OkButton() const { return m_ok; }

private:
    static bool browse(QWidget* parent, QString& path, bool views);
    TKGroupPickerTree* m_tree;
    QPushButton* m_ok;
};

} // namespace korva
