#pragma once

// The processes of one host three ways: a flat list in the manner of "top", a tree by parent
// process, and statistics that group the processes of one command. Rows are coloured by process
// state with the colours of the display options. Every refresh keeps what the user selected,
// expanded and scrolled to, by process number (by command name for the statistics groups).

#include "sessions/KDataNotifiers.h"
#include "views/KFormBase.h"
#include "views/KListView.h"
#include "views/KViewerBase.h"

#include <QColor>
#include <QIcon>
#include <QSet>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korva {

// The twelve process columns of the list and the tree.
enum TKProcessColumn {
    pcCommand,
    pcUser,
    pcPid,
    pcPriority,
    pcNice,
    pcVirt,
    pcRes,
    pcShr,
    pcState,
    pcCpu,
    pcMem,
    pcTime,
    pcCount
};

TKColumns ProcessColumns();
QString ProcessCellText(const TKProcessStatItem& r, int column);
// What a numeric cell reads as: the cell text's value ("%CPU" 9.504 shows and sorts as 9.50).
double ProcessCellNumber(const TKProcessStatItem& r, int column);
// The process compare rule of the list and the tree: the text columns ("CMD", "User", "S",
// "TIME+") compare reversed, so a text that sorts later is the smaller; the others by value.
// a and b are ProcessCellNumber of the two records in numeric columns.
int CompareProcesses(const TKProcessStatItem& x, double a, const TKProcessStatItem& y, double b,
                     int column);
// The display options' colour of a state letter (R D T Z S W X, either case), or none.
std::optional<QColor> ProcessStateColor(char state);
// The first column's picture.
QIcon ProcessIcon();

// --- the list ------------------------------------------------------------------------------------

struct TKProcessRow {
    explicit TKProcessRow(const TKProcessStatItem& r);
    TKProcessStatItem Process;
    // The values the "%CPU" and "%MEM" cells show, read once per refresh for the sort.
    double Cpu;
    double Mem;
};

class TKProcessListModel : public TKListModel<TKProcessRow> {
public:
    TKProcessListModel();
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    QString Key(const TKProcessRow& row) const override;
    QString Text(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
    QVariant Foreground(int stored) const override;
};

// --- the trees -----------------------------------------------------------------------------------

// A tree over the list base, which keeps the column table, the sort column and direction and the
// header-click rule (so the list view binds it like any list); the base's flat rows stay empty.
// A refresh is one layout change in which every persistent index (selection, current row,
// expanded rows) follows its row's key to the row's new place, or becomes invalid when the row is
// gone; before it, one gone row a view holds leaves as a removed row (see RemoveGoneRow).
class TKProcessTreeModelBase : public TKListModelBase {
public:
    using TKListModelBase::TKListModelBase;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The key of a shown row, and the row of a key (column 0) or none.
    virtual QString KeyOf(const QModelIndex& index) const = 0;
    virtual QModelIndex IndexOfKey(const QString& key) const = 0;
    // Every row that has children, parents before their children.
    QModelIndexList ParentRows() const;

protected:
    // A row is an opaque node: the subclass says what it shows and where it sits.
    virtual int NodeRowCount(const void* node) const = 0; // node null: top level
    virtual const void* NodeChild(const void* node, int row) const = 0;
    virtual const void* NodeParent(const void* node) const = 0; // null: top level
    virtual int NodeRow(const void* node) const = 0;
    virtual QString NodeText(const void* node, int column) const = 0;
    virtual std::optional<QColor> NodeColor(const void* node) const = 0;
    virtual void SortNodes() = 0;
    // Takes the shown rows first to last below node (null: top level) out of the shown tree.
    virtual void EraseRows(const void* node, int first, int last) = 0;

    // Before a layout change: removes, as a removed row, one row that will not survive and that
    // a view holds (selected, current, expanded), if there is one.
    void RemoveGoneRow(const std::function<bool(const void*)>& survives);
    // Runs change between layoutAboutToBeChanged and layoutChanged; every persistent index
    // follows its row's key.
    void ChangeLayout(const std::function<void()>& change);

    // Nothing is stored in the base's flat rows.
    int StoredCount() const override { return 0; }
    QString Text(int, int) const override { return {}; }
    int Compare(int, int, int) const override { return 0; }
    void ClearStored() override {}

private:
    const void* nodeOf(const QModelIndex& index) const;
};

struct TKProcessTreeNode {
    // Into the model's copy of the records; -1 before the first records.
    int Process = -1;
    TKProcessTreeNode* Parent = nullptr;
    // In record order; reused from one build to the next.
    std::vector<std::unique_ptr<TKProcessTreeNode>> Children;
    // The children in the sort order, and this node's place in its parent's.
    std::vector<TKProcessTreeNode*> Shown;
    int Row = 0;
};

class TKProcessTreeModel : public TKProcessTreeModelBase {
public:
    TKProcessTreeModel();
    // Rebuilds the nodes from the records; no records keep the previous nodes. The top-level row
    // ("init") is there from the first call on.
    void SetRecords(const TKProcessStatItems& records);
    const TKProcessTreeNode* Root() const { return m_root.get(); }
    const TKProcessStatItem* ProcessOf(const QModelIndex& index) const;
    QModelIndex IndexOfPid(int pid, int column = 0) const;
    // Each node of the tree; the top-level row's too.
    int NodeCount() const { return m_nodeCount; }

    QString KeyOf(const QModelIndex& index) const override;
    QModelIndex IndexOfKey(const QString& key) const override;

protected:
    int NodeRowCount(const void* node) const override;
    const void* NodeChild(const void* node, int row) const override;
    const void* NodeParent(const void* node) const override;
    int NodeRow(const void* node) const override;
    QString NodeText(const void* node, int column) const override;
    std::optional<QColor> NodeColor(const void* node) const override;
    void SortNodes() override;
    void EraseRows(const void* node, int first, int last) override;

private:
    const TKProcessStatItem& processOf(const TKProcessTreeNode* node) const
    {
        return m_records[node->Process];
    }

    TKProcessStatItems m_records;
    std::unique_ptr<TKProcessTreeNode> m_root;
    std::unordered_map<int32_t, TKProcessTreeNode*> m_nodeOfPid;
    int m_nodeCount = 0;
};

// The processes of one command.
struct TKProcessStatisticsItem {
    TKText Name;
    // Into the model's copy of the records, in record order.
    std::vector<int> Processes;
    double CpuSum = 0;
    double MemSum = 0;
    // A space without processes; the common state, or '?' as soon as two differ.
    char State = ' ';
    // The shown child rows in the sort order, as places in Processes (child rows only with
    // more than one process).
    std::vector<int> Shown;

    // Adds record r, the record-th of the model's copy, and recounts.
    void Add(const TKProcessStatItem& r, int record);
};

class TKProcessStatisticsModel : public TKProcessTreeModelBase {
public:
    TKProcessStatisticsModel();
    // Regroups the records: one group per command, in order of first appearance.
    void SetRecords(const TKProcessStatItems& records);
    const std::vector<TKProcessStatisticsItem>& Groups() const { return m_groups; }
    // The group of a row (a process row's group too), or null.
    const TKProcessStatisticsItem* GroupOf(const QModelIndex& index) const;
    // The process of a process row, or null.
    const TKProcessStatItem* ProcessOf(const QModelIndex& index) const;
    QModelIndex IndexOfGroup(const QString& name, int column = 0) const;

    QString KeyOf(const QModelIndex& index) const override;
    QModelIndex IndexOfKey(const QString& key) const override;

protected:
    int NodeRowCount(const void* node) const override;
    const void* NodeChild(const void* node, int row) const override;
    const void* NodeParent(const void* node) const override;
    int NodeRow(const void* node) const override;
    QString NodeText(const void* node, int column) const override;
    std::optional<QColor> NodeColor(const void* node) const override;
    void SortNodes() override;
    void EraseRows(const void* node, int first, int last) override;

private:
    // A group row or one process row of a group.
    struct Node {
        int Group;
        int Process; // the place in the group's Processes; -1: the group row
        int Row;     // among the shown rows beside it
    };
    const TKProcessStatItem& process(int record) const { return m_records[record]; }

    TKProcessStatItems m_records;
    std::vector<TKProcessStatisticsItem> m_groups;
    std::unordered_map<TKText, int> m_groupOfName;
    // The groups in the sort order.
    std::vector<int> m_shown;
    // What the model indexes point at: one per group row and per process row.
    std::vector<Node> m_groupNodes;
    std::vector<std::vector<Node>> m_processNodes;
    // Process number -> (group, place in its Processes), for the process rows.
    std::unordered_map<int32_t, std::pair<int, int>> m_placeOfPid;
};

// --- the viewers ---------------------------------------------------------------------------------

// A process viewer bound to a list control.
class TKProcessViewerVSTBase : public TKProcessViewerBase {
public:
    void Bind(TKListView* list);
    TKListView* List() const { return m_list; }

protected:
    virtual void SetupColumns() = 0;
    TKListView* m_list = nullptr;
};

class TKProcessViewerList : public TKProcessViewerVSTBase {
public:
    void Refresh() override;
    TKProcessListModel& Model() { return m_model; }

protected:
    void SetupColumns() override;

private:
    TKProcessListModel m_model;
};

// The tree viewers expand every row that gains children, except those the user collapsed, and
// keep the row at the top of the list at the top.
class TKProcessTreeViewerBase : public TKProcessViewerVSTBase {
public:
    ~TKProcessTreeViewerBase() override;
    void Refresh() override;

protected:
    virtual TKProcessTreeModelBase& TreeModel() = 0;
    virtual void Rebuild() = 0;
    void SetupTree(bool rootDecorated);

private:
    QSet<QString> m_collapsed;
    QMetaObject::Connection m_onCollapsed;
    QMetaObject::Connection m_onExpanded;
};

class TKProcessViewerTree : public TKProcessTreeViewerBase {
public:
    TKProcessTreeModel& Model() { return m_model; }

protected:
    void SetupColumns() override;
    TKProcessTreeModelBase& TreeModel() override { return m_model; }
    void Rebuild() override { m_model.SetRecords(m_data); }

private:
    TKProcessTreeModel m_model;
};

class TKProcessViewerStatistics : public TKProcessTreeViewerBase {
public:
    TKProcessStatisticsModel& Model() { return m_model; }

protected:
    void SetupColumns() override;
    TKProcessTreeModelBase& TreeModel() override { return m_model; }
    void Rebuild() override { m_model.SetRecords(m_data); }

private:
    TKProcessStatisticsModel m_model;
};

// --- the viewer forms ----------------------------------------------------------------------------

// A viewer form whose one list fills it and shows the live process records.
template <typename Viewer> class TKProcessViewerForm : public TKViewerFormBase {
public:
    explicit TKProcessViewerForm(QWidget* parent);
    ~TKProcessViewerForm() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    // The list keeps its rows until the next records: nothing to clear.
    void ClearView() override {}
    void BindConnection() override;

    TKListView* List() const { return m_list; }
    Viewer& ListViewer() { return m_viewer; }
    TKProcessStatDataNotifier& Notifier() { return m_notifier; }

private:
    TKListView* m_list;
    Viewer m_viewer;
    TKProcessStatDataNotifier m_notifier;
};

// "Process Statistics".
class TKF_Monitor_Process : public TKProcessViewerForm<TKProcessViewerStatistics> {
    Q_OBJECT
public:
    explicit TKF_Monitor_Process(QWidget* parent = nullptr);
    QString GetDescription() override;
    QString GetTitle() override;
};

// "Process List".
class TKF_Monitor_Process_List : public TKProcessViewerForm<TKProcessViewerList> {
    Q_OBJECT
public:
    explicit TKF_Monitor_Process_List(QWidget* parent = nullptr);
    QString GetDescription() override;
    QString GetTitle() override;
};

// "Process Tree".
class TKF_Monitor_Process_Tree : public TKProcessViewerForm<TKProcessViewerTree> {
    Q_OBJECT
public:
    explicit TKF_Monitor_Process_Tree(QWidget* parent = nullptr);
    QString GetDescription() override;
    QString GetTitle() override;
};

} // namespace korva
