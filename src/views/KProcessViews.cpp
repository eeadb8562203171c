/*
 * Shows process records as a flat list, as a tree of parents and children, and as groups by
 * command name, each in its own viewer form. A form's notifier hands new records to the viewer,
 * and its refresh leads them to a model that formats, colours and compares rows. Both trees share
 * a base that handles opaque node pointers and leaves counts, links and texts to its subclasses.
 * New records can move or free nodes, so an update first removes a vanished row, then rebuilds
 * inside ChangeLayout, which finds the other rows again by key. Collapsed rows and the scroll
 * position use the same keys.
 */
#include "views/KProcessViews.h"

#include "config/utOptionPolicy.h"
#include "views/KChart.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace korva {

namespace {

// "%.2f" of a value, as the cells show it.
struct TFixed2 {
    explicit TFixed2(double value)
    {
        // to_chars ignores the locale, so the decimal sign is a point everywhere and from_chars
        // can read the text back.
        const auto result =
            std::to_chars(m_text, m_text + sizeof m_text, value, std::chars_format::fixed, 2);
        // In fixed notation 1e100 needs over a hundred characters and does not fit the buffer; the
        // size is then 0 and the cell stays empty.
        m_size = result.ec == std::errc() ? int(result.ptr - m_text) : 0;
    }
    QString Text() const { return QString::fromLatin1(m_text, m_size); }
    // The value the text reads as.
    double Value() const
    {
        // Stays 0 for an empty text, since from_chars leaves the value alone when it finds no
        // number.
        double value = 0;
        std::from_chars(m_text, m_text + m_size, value);
        return value;
    }

private:
    char m_text[64];
    int m_size;
};

QString stateText(char state)
{
    // Zero means no state. Without the test the text would hold a NUL character, and the list
    // model's data() looks for an empty text to tell that a row has no state.
    return state ? QString(QChar::fromLatin1(state)) : QString();
}

int textSign(const TKText& a, const TKText& b)
{
    // compare() may return any negative or positive number; it is cut down to -1, 0 or 1 so that a
    // caller can negate it.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int sign(double d)
{
    // A value that is not a number fails both tests and gives 0.
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// Round(a - b): values less than half apart compare as equal.
int roundedDifference(double a, double b)
{
    // Equality here does not carry over: 0 equals 0.4 and 0.4 equals 0.8, but 0.8 against 0 rounds
    // to 1. In the default rounding mode a difference of exactly 0.5 rounds to 0.
    return sign(std::nearbyint(a - b));
}

bool isTextColumn(int column)
{
    // These are the columns for which CompareProcesses ignores its two numbers. The two must
    // agree: a number column listed here would get no number table in the tree's SortNodes, and
    // all its rows would tie.
    return column == pcCommand || column == pcUser || column == pcState || column == pcTime;
}

// A stable merge sort that stays in bounds whatever the compare rule: rounded differences and
// values that are not numbers make rules that are no strict order.
template <typename T, typename Less> void mergeSort(std::vector<T>& v, const Less& less)
{
    if (v.size() < 2)
        return;
    // Each pass merges from v into this second vector, so T needs a default constructor.
    std::vector<T> buffer(v.size());
    // Before each pass, every run of width items is already in order; the pass joins neighbouring
    // runs and the width doubles.
    for (size_t width = 1; width < v.size(); width *= 2) {
        for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
            // Both ends are cut off at the size. With 5 items and width 2 the last round has lo 4,
            // mid 5 and hi 5: it merges one item with an empty run, which copies it to the buffer.
            // Without that copy the swap below would lose the item.
            const size_t mid = std::min(lo + width, v.size());
            const size_t hi = std::min(lo + 2 * width, v.size());
            // On a tie std::merge takes the item of the left run first, which is what keeps the
            // sort stable.
            std::merge(v.begin() + qsizetype(lo), v.begin() + qsizetype(mid),
                       v.begin() + qsizetype(mid), v.begin() + qsizetype(hi),
                       buffer.begin() + qsizetype(lo), less);
        }
        v.swap(buffer);
    }
}

// Descending order turns the test round, not the finished list, so items that compare equal keep
// their incoming order in both directions.
template <typename T, typename Compare>
void sortBy(std::vector<T>& v, Qt::SortOrder order, const Compare& compare)
{
    if (order == Qt::AscendingOrder)
        mergeSort(v, [&](const T& a, const T& b) { return compare(a, b) < 0; });
    else
        mergeSort(v, [&](const T& a, const T& b) { return compare(a, b) > 0; });
}

// Picks the readable text colour by the grey value of the background, in which green weighs most.
// Pure red has a grey of 87 and gets white text; yellow has 215 and gets black.
QColor textColorOn(const QColor& background)
{
    return qGray(background.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

QVariant alignment(const TKColumn& column)
{
    return column.AlignRight ? int(Qt::AlignRight | Qt::AlignVCenter)
                             : int(Qt::AlignLeft | Qt::AlignVCenter);
}

// Both the label of the process tree's top row and its key. It is no number, so it cannot clash
// with the keys of the other rows, which are process numbers.
const QString kInit = QStringLiteral("init");

// A byte-exact key for a command name (names need not be valid UTF-8).
QString nameKey(const TKText& name)
{
    // Latin-1 maps each byte to one character and back, so different names give different keys.
    // Decoding as UTF-8 could turn several invalid names into the same replacement characters.
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

} // namespace

// --- cells, colours and the compare rule ---------------------------------------------------------

TKColumns ProcessColumns()
{
    // The order must match the pc column constants: cell texts, sorting and the header all use
    // such a constant as the position in this list.
    return {{QStringLiteral("CMD"), 120, true, false}, {QStringLiteral("User"), 70, true, false},
            {QStringLiteral("PID"), 70, true, true},   {QStringLiteral("PRIORITY"), 70, true, true},
            {QStringLiteral("NICE"), 70, true, true},  {QStringLiteral("VIRT"), 70, true, true},
            {QStringLiteral("RES"), 70, true, true},   {QStringLiteral("SHR"), 70, true, true},
            {QStringLiteral("S"), 70, true, false},    {QStringLiteral("%CPU"), 70, true, true},
            {QStringLiteral("%MEM"), 70, true, true},  {QStringLiteral("TIME+"), 70, true, true}};
}

QString ProcessCellText(const TKProcessStatItem& r, int column)
{
    switch (column) {
    case pcCommand:
        return QString::fromStdString(r.Command);
    case pcUser:
        return QString::fromStdString(r.UserName);
    case pcPid:
        return QString::number(r.Pid);
    case pcPriority:
        return QString::number(r.Priority);
    case pcNice:
        return QString::number(r.NiceLevel);
    case pcVirt:
        return QString::number(r.Virt);
    case pcRes:
        return QString::number(r.Res);
    case pcShr:
        return QString::number(r.Shr);
    case pcState:
        return stateText(r.State);
    case pcCpu:
        return TFixed2(r.CpuPercent).Text();
    case pcMem:
        return TFixed2(r.MemPercent).Text();
    case pcTime:
        return QString::fromStdString(r.Time);
    default:
        return {};
    }
}

// The number a column sorts by. Percentages go through their displayed text, so 3.141 and 3.144,
// both shown as 3.14, count as equal. Columns compared as text give 0.
double ProcessCellNumber(const TKProcessStatItem& r, int column)
{
    // A decimal integer's text reads back as the integer's nearest double.
    switch (column) {
    case pcPid:
        return r.Pid;
    case pcPriority:
        return r.Priority;
    case pcNice:
        return r.NiceLevel;
    case pcVirt:
        return double(r.Virt);
    case pcRes:
        return double(r.Res);
    case pcShr:
        return double(r.Shr);
    case pcCpu:
        return TFixed2(r.CpuPercent).Value();
    case pcMem:
        return TFixed2(r.MemPercent).Value();
    default:
        return 0;
    }
}

// Text columns are negated, number columns are not. For bash against zsh the text sign is -1 and
// the result 1, so a descending sort puts bash first and the largest number first. The numbers a
// and b come from the caller, which can then work them out once per row rather than at each
// comparison.
int CompareProcesses(const TKProcessStatItem& x, double a, const TKProcessStatItem& y, double b,
                     int column)
{
    switch (column) {
    case pcCommand:
        return -textSign(x.Command, y.Command);
    case pcUser:
        return -textSign(x.UserName, y.UserName);
    case pcState:
        // The cast makes the letters compare as 0 to 255 even where char is signed.
        return -sign(double(uint8_t(x.State)) - double(uint8_t(y.State)));
    case pcTime:
        return -textSign(x.Time, y.Time);
    default:
        // If a or b is not a number the result is -1 whichever way round the two are passed. Such
        // a rule is no strict order, so it must go through mergeSort and not std::sort.
        if (a > b)
            return 1;
        return a != b ? -1 : 0;
    }
}

// The letter's place in kStates is its index in the configured colours: D is at 1 and takes the
// second one. Lower case counts as upper case, so t and T share a colour.
std::optional<QColor> ProcessStateColor(char state)
{
    static const char kStates[] = "RDTZSWX";
    // strchr also finds the closing NUL of the string, so a zero state would otherwise come out as
    // index 7.
    if (!state)
        return std::nullopt;
    const char* at = std::strchr(kStates, std::toupper(uint8_t(state)));
    if (!at)
        return std::nullopt;
    const TKColorList& colors = DisplayOptions()->Process.StateColors;
    const int i = int(at - kStates);
    // The configured list may be shorter than the string of letters; states past its end get no
    // colour.
    if (i >= colors.Count())
        return std::nullopt;
    return ColorFromRGB(colors.Get(i));
}

QIcon ProcessIcon()
{
    // Built at the first call, because a QPixmap needs a running GUI application, and kept for all
    // later rows.
    static const QIcon icon = [] {
        // A small program window, for desktops whose icon theme has no executable icon.
        QPixmap picture(16, 16);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0x40, 0x50, 0x60));
        p.setBrush(QColor(0xF4, 0xF6, 0xF8));
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
        p.fillRect(QRectF(2, 3, 12, 3), QColor(0x3A, 0x6E, 0xA5));
        // Painting has to end before the pixmap is copied into the icon.
        p.end();
        return QIcon::fromTheme(QStringLiteral("application-x-executable"), QIcon(picture));
    }();
    return icon;
}

// --- the list ------------------------------------------------------------------------------------

TKProcessRow::TKProcessRow(const TKProcessStatItem& r)
    : Process(r), Cpu(ProcessCellNumber(r, pcCpu)), Mem(ProcessCellNumber(r, pcMem))
{
}

TKProcessListModel::TKProcessListModel() : TKListModel(ProcessColumns())
{
    // The busiest processes come first until another column is chosen.
    sort(pcCpu, Qt::DescendingOrder);
}

QString TKProcessListModel::Key(const TKProcessRow& row) const
{
    return QString::number(row.Process.Pid);
}

QString TKProcessListModel::Text(int stored, int column) const
{
    return ProcessCellText(m_rows[stored].Process, column);
}

int TKProcessListModel::Compare(int a, int b, int column) const
{
    const TKProcessRow& x = m_rows[a];
    const TKProcessRow& y = m_rows[b];
    // The CPU and memory numbers were worked out when the row was built. Each takes a format and a
    // parse, too much to repeat at every comparison; the other number columns convert at no real
    // cost.
    if (column == pcCpu)
        return CompareProcesses(x.Process, x.Cpu, y.Process, y.Cpu, column);
    if (column == pcMem)
        return CompareProcesses(x.Process, x.Mem, y.Process, y.Mem, column);
    return CompareProcesses(x.Process, ProcessCellNumber(x.Process, column), y.Process,
                            ProcessCellNumber(y.Process, column), column);
}

QVariant TKProcessListModel::Foreground(int stored) const
{
    // The text colour is set just for rows that have a state colour behind them; the others keep
    // the view's own colour.
    if (const auto color = ProcessStateColor(m_rows[stored].Process.State))
        return textColorOn(*color);
    return {};
}

QVariant TKProcessListModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && role == Qt::BackgroundRole) {
        // The colour depends on the row's state cell and not on the column asked for, so the whole
        // row is painted alike.
        const QString state = CellText(index.row(), pcState);
        if (const auto color = ProcessStateColor(state.isEmpty() ? 0 : state[0].toLatin1()))
            return *color;
        return {};
    }
    // Answered here for every column, so cells outside the command column get an empty value and
    // no icon.
    if (index.isValid() && role == Qt::DecorationRole)
        return index.column() == pcCommand ? QVariant(ProcessIcon()) : QVariant();
    return TKListModel::data(index, role);
}

// --- the tree base -------------------------------------------------------------------------------

const void* TKProcessTreeModelBase::nodeOf(const QModelIndex& index) const
{
    // Null stands for the invisible root above the top-level rows. NodeRowCount and NodeChild
    // accept it in that sense.
    return index.isValid() ? index.internalPointer() : nullptr;
}

QModelIndex TKProcessTreeModelBase::index(int row, int column, const QModelIndex& parent) const
{
    // Only cells of column 0 have children, as Qt's tree views expect; rowCount() keeps the same
    // rule.
    if (column < 0 || column >= Columns().size() || row < 0 ||
        (parent.isValid() && parent.column() != 0))
        return {};
    const void* node = nodeOf(parent);
    // This check lets NodeChild use the row as an index without testing it again.
    if (row >= NodeRowCount(node))
        return {};
    return createIndex(row, column, const_cast<void*>(NodeChild(node, row)));
}

// A parent index is given in column 0 whatever the child's column, to match the rule in index(). A
// top-level node has a null parent and gives an invalid index.
QModelIndex TKProcessTreeModelBase::parent(const QModelIndex& child) const
{
    const void* node = nodeOf(child);
    const void* parent = node ? NodeParent(node) : nullptr;
    if (!parent)
        return {};
    return createIndex(NodeRow(parent), 0, const_cast<void*>(parent));
}

int TKProcessTreeModelBase::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return NodeRowCount(nodeOf(parent));
}

int TKProcessTreeModelBase::columnCount(const QModelIndex&) const
{
    return int(Columns().size());
}

QVariant TKProcessTreeModelBase::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const void* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return NodeText(node, index.column());
    case Qt::TextAlignmentRole:
        return alignment(Columns()[index.column()]);
    case Qt::BackgroundRole:
        if (const auto color = NodeColor(node))
            return *color;
        return {};
    case Qt::ForegroundRole:
        if (const auto color = NodeColor(node))
            return textColorOn(*color);
        return {};
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(ProcessIcon()) : QVariant();
    default:
        return {};
    }
}

void TKProcessTreeModelBase::sort(int column, Qt::SortOrder order)
{
    // Qt uses column -1 for an unsorted view; the order then stays as it is.
    if (column < 0 || column >= Columns().size())
        return;
    // The base records the column and the direction; its flat rows are empty.
    TKListModelBase::sort(column, order);
    // Runs after the base has stored the column and direction, because SortNodes reads them back
    // through SortColumn() and SortOrder().
    ChangeLayout([this] { SortNodes(); });
}

// Lists every row that has children, each parent before the rows below it. An explicit stack
// replaces recursion, so a deep chain of processes cannot exhaust the call stack.
QModelIndexList TKProcessTreeModelBase::ParentRows() const
{
    QModelIndexList parents;
    std::vector<QModelIndex> stack{QModelIndex()};
    while (!stack.empty()) {
        const QModelIndex at = stack.back();
        stack.pop_back();
        const void* node = nodeOf(at);
        const int rows = NodeRowCount(node);
        if (rows == 0)
            continue;
        if (at.isValid())
            parents.append(at);
        // Pushed from last to first, so that row 0 is popped first and the result follows the
        // order on screen.
        for (int row = rows - 1; row >= 0; --row) {
            const void* child = NodeChild(node, row);
            stack.push_back(createIndex(row, 0, const_cast<void*>(child)));
        }
    }
    return parents;
}

void TKProcessTreeModelBase::RemoveGoneRow(const std::function<bool(const void*)>& survives)
{
    // A view keeps what it holds of a row that just vanishes in a layout change (a tree view its
    // expanded rows) until some row is removed; then it lets go of every such row at once. A
    // removal walks every persistent index up to the top, so one is enough.
    for (const QModelIndex& i : persistentIndexList()) {
        // The index still points at a node of the old data, so this function has to run before the
        // records are replaced.
        const void* node = i.internalPointer();
        if (survives(node))
            continue;
        // Parent and row are read while the node is still in its place, since beginRemoveRows
        // needs the position from before the removal.
        const void* parent = NodeParent(node);
        const int row = NodeRow(node);
        beginRemoveRows(parent ? createIndex(NodeRow(parent), 0, const_cast<void*>(parent))
                               : QModelIndex(),
                        row, row);
        // Must take the row out of what NodeRowCount and NodeChild report, or the view and the
        // model disagree once endRemoveRows is called.
        EraseRows(parent, row, row);
        endRemoveRows();
        return;
    }
}

// Runs a change that may reorder, move or free nodes, and points the persistent indexes at the new
// nodes. The change must leave the rows sorted and numbered, because IndexOfKey reads the new row
// numbers straight after it.
void TKProcessTreeModelBase::ChangeLayout(const std::function<void()>& change)
{
    // Comes before the list of persistent indexes is read: views and selection models create some
    // of theirs in answer to this signal.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QStringList keys;
    // Keys are taken before the change, while the internal pointers still lead to the old nodes.
    keys.reserve(before.size());
    for (const QModelIndex& i : before)
        keys.append(KeyOf(i));
    change();
    // A selected row holds one persistent index per column: look each key up once.
    QHash<QString, QModelIndex> found;
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        auto at = found.find(keys[i]);
        if (at == found.end())
            at = found.insert(keys[i], IndexOfKey(keys[i]));
        // The key finds the row, and the column comes from the old index. A key that is no longer
        // found gives an invalid index, which drops that persistent index.
        const QModelIndex row = *at;
        after.append(row.isValid()
                         ? createIndex(row.row(), before[i].column(), row.internalPointer())
                         : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// --- the process tree ----------------------------------------------------------------------------

namespace {

// The tree a build gives, breadth first: each node's children follow one another in record order.
struct TPlanNode {
    // A position in the record list.
    int Record;
    // A position in the plan, not a process number; -1 for the root.
    int Parent;
    // The children fill the plan from ChildBegin up to, but not including, ChildBegin +
    // ChildCount.
    int ChildBegin = 0;
    int ChildCount = 0;
};

// The root is the first record with the smallest parent number (the first record of a copy
// sorted stably by parent number); a node's children are the records whose parent number is its
// number, in record order, save a record that is its own parent. A stable sort by parent number
// moves no record before another of the same parent, so the children's order is the records'.
std::vector<TPlanNode> planTree(const TKProcessStatItems& records)
{
    // There must be at least one record, as the root is taken from the front of the sorted list.
    // SetRecords returns early on an empty one.
    const int n = records.Count();
    std::vector<std::pair<int32_t, int>> byParent(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        byParent[size_t(i)] = {records[i].PPid, i};
    // The record's position is the second half of the pair, so equal parent numbers stay in record
    // order although std::sort is not stable.
    std::sort(byParent.begin(), byParent.end());

    // A reply with repeated numbers could make a tree far larger than the reply, or an endless
    // one through a loop of parent numbers: a loop stops where a number repeats on the path, and
    // the tree stops growing at a size no reply of distinct numbers comes near.
    const size_t cap = size_t(n) * 4 + 1024;
    std::vector<TPlanNode> plan;
    // Repeated numbers can take the plan past this reserve, with 5 records up to a cap of 1044
    // nodes. A push may therefore move the nodes, and the loop reaches them by position and holds
    // no reference.
    plan.reserve(size_t(n) + 1);
    plan.push_back({byParent.front().second, -1});
    for (size_t i = 0; i < plan.size(); ++i) {
        const int32_t pid = records[plan[i].Record].Pid;
        // Set before the loop test, so a node that stops there has a valid, empty range of
        // children.
        plan[i].ChildBegin = int(plan.size());
        bool loop = false;
        for (int a = plan[i].Parent; a >= 0 && !loop; a = plan[size_t(a)].Parent)
            loop = records[plan[size_t(a)].Record].Pid == pid;
        if (loop)
            continue;
        // Record positions start at 0, so a pair with -1 sorts before every real one. For process
        // 1 and the pairs (0,0), (1,1), (1,2) the search lands on (1,1), the first child.
        auto it =
            std::lower_bound(byParent.begin(), byParent.end(), std::pair<int32_t, int>{pid, -1});
        for (; it != byParent.end() && it->first == pid && plan.size() < cap; ++it)
            if (records[it->second].Pid != pid)
                plan.push_back({it->second, int(i)});
        // Counted from what was really added, so it is right also when the cap cut the children
        // short or a record that is its own parent was passed over.
        plan[i].ChildCount = int(plan.size()) - plan[i].ChildBegin;
    }
    return plan;
}

// The parent of a row, as a key: the top-level row or a process number.
constexpr int64_t kTopRow = INT64_MIN;

} // namespace

TKProcessTreeModel::TKProcessTreeModel() : TKProcessTreeModelBase(ProcessColumns())
{
    // Calls the base's sort directly, as there are no nodes to arrange yet; the first SetRecords
    // sorts by what is stored here.
    TKListModelBase::sort(pcCpu, Qt::DescendingOrder);
}

void TKProcessTreeModel::SetRecords(const TKProcessStatItems& records)
{
    // The top row is inserted once, at the first call and even for an empty list. It is never
    // replaced, so what a view holds of it lasts.
    if (!m_root) {
        beginInsertRows({}, 0, 0);
        m_root = std::make_unique<TKProcessTreeNode>();
        m_nodeCount = 1;
        endInsertRows();
    }
    // An empty list leaves the tree as it was.
    if (records.IsEmpty())
        return;
    const std::vector<TPlanNode> plan = planTree(records);

    // A row whose process is gone or has another parent now goes; the rest follow their process
    // number to their new place.
    std::unordered_map<int32_t, int64_t> parentOf;
    // Maps each process number to its parent's number, leaving out the root itself. Children of
    // the root carry kTopRow, which lies outside the 32-bit range of process numbers, so they
    // match even if another process becomes the root. A repeated number keeps its first place.
    parentOf.reserve(plan.size());
    for (size_t i = 1; i < plan.size(); ++i) {
        const int parent = plan[i].Parent;
        parentOf.emplace(records[plan[i].Record].Pid,
                         parent == 0 ? kTopRow : records[plan[size_t(parent)].Record].Pid);
    }
    // Compares a node's parent in the old tree with the one in the new plan, so m_records must
    // still hold the old records here.
    RemoveGoneRow([&](const void* n) {
        const auto* node = static_cast<const TKProcessTreeNode*>(n);
        if (node == m_root.get())
            return true;
        const auto it = parentOf.find(processOf(node).Pid);
        const int64_t parent = node->Parent == m_root.get() ? kTopRow : processOf(node->Parent).Pid;
        return it != parentOf.end() && it->second == parent;
    });

    ChangeLayout([&] {
        m_records = records;
        // Nodes are reused: every node's child list is resized, surplus children freed from the
        // end, missing ones appended.
        std::vector<TKProcessTreeNode*> nodes(plan.size());
        // The plan is breadth first: a node's children stand after it, so each entry of nodes is
        // filled before the loop reaches it.
        nodes[0] = m_root.get();
        for (size_t i = 0; i < plan.size(); ++i) {
            TKProcessTreeNode* node = nodes[i];
            node->Process = plan[i].Record;
            // Nodes are matched by place and not by process, so a reused node may now stand for
            // another process. The old Shown lists may also point at nodes freed here until
            // SortNodes rebuilds them.
            node->Children.resize(size_t(plan[i].ChildCount));
            for (int k = 0; k < plan[i].ChildCount; ++k) {
                auto& child = node->Children[size_t(k)];
                if (!child)
                    child = std::make_unique<TKProcessTreeNode>();
                child->Parent = node;
                nodes[size_t(plan[i].ChildBegin + k)] = child.get();
            }
        }
        m_nodeCount = int(plan.size());
        // Filled anew in breadth-first order. For a repeated process number emplace keeps the
        // first node, the one nearest the root.
        m_nodeOfPid.clear();
        m_nodeOfPid.reserve(plan.size());
        for (TKProcessTreeNode* node : nodes)
            m_nodeOfPid.emplace(processOf(node).Pid, node);
        SortNodes();
    });
}

void TKProcessTreeModel::SortNodes()
{
    if (!m_root)
        return;
    const int column = SortColumn();
    std::vector<double> numbers;
    // One number per record, worked out once for the whole sort. For text columns the table stays
    // empty and the comparison gets 0, which it ignores.
    if (!isTextColumn(column)) {
        numbers.resize(size_t(m_records.Count()));
        for (int i = 0; i < m_records.Count(); ++i)
            numbers[size_t(i)] = ProcessCellNumber(m_records[i], column);
    }
    auto number = [&](const TKProcessTreeNode* n) {
        return numbers.empty() ? 0.0 : numbers[size_t(n->Process)];
    };
    const auto compare = [&](const TKProcessTreeNode* a, const TKProcessTreeNode* b) {
        return CompareProcesses(processOf(a), number(a), processOf(b), number(b), column);
    };
    std::vector<TKProcessTreeNode*> stack{m_root.get()};
    while (!stack.empty()) {
        TKProcessTreeNode* node = stack.back();
        stack.pop_back();
        // Shown starts again from Children, which is in record order. Ties therefore fall back to
        // the record order and not to the previous sort.
        node->Shown.clear();
        for (const auto& child : node->Children)
            node->Shown.push_back(child.get());
        sortBy(node->Shown, SortOrder(), compare);
        // Row is the reverse of Shown: it lets parent() and IndexOfPid give a node's position
        // without a search.
        for (size_t row = 0; row < node->Shown.size(); ++row) {
            node->Shown[row]->Row = int(row);
            stack.push_back(node->Shown[row]);
        }
    }
}

// Null for an index without a node and for a node that has no record, which is marked by a
// negative Process.
const TKProcessStatItem* TKProcessTreeModel::ProcessOf(const QModelIndex& index) const
{
    const auto* node = static_cast<const TKProcessTreeNode*>(index.internalPointer());
    return node && node->Process >= 0 ? &processOf(node) : nullptr;
}

QModelIndex TKProcessTreeModel::IndexOfPid(int pid, int column) const
{
    const auto it = m_nodeOfPid.find(pid);
    if (it == m_nodeOfPid.end())
        return {};
    return createIndex(it->second->Row, column, it->second);
}

QString TKProcessTreeModel::KeyOf(const QModelIndex& index) const
{
    const auto* node = static_cast<const TKProcessTreeNode*>(index.internalPointer());
    if (!node)
        return {};
    return node == m_root.get() ? kInit : QString::number(processOf(node).Pid);
}

QModelIndex TKProcessTreeModel::IndexOfKey(const QString& key) const
{
    if (key == kInit)
        return m_root ? createIndex(0, 0, m_root.get()) : QModelIndex();
    // A text that is not a number names no row here.
    bool ok = false;
    const int pid = key.toInt(&ok);
    return ok ? IndexOfPid(pid) : QModelIndex();
}

int TKProcessTreeModel::NodeRowCount(const void* node) const
{
    // The invisible root has one child, the top row, and none before the first SetRecords.
    if (!node)
        return m_root ? 1 : 0;
    return int(static_cast<const TKProcessTreeNode*>(node)->Shown.size());
}

const void* TKProcessTreeModel::NodeChild(const void* node, int row) const
{
    if (!node)
        return m_root.get();
    return static_cast<const TKProcessTreeNode*>(node)->Shown[size_t(row)];
}

const void* TKProcessTreeModel::NodeParent(const void* node) const
{
    return static_cast<const TKProcessTreeNode*>(node)->Parent;
}

int TKProcessTreeModel::NodeRow(const void* node) const
{
    // SortNodes numbers only children, so the top row's position is fixed here.
    return node == m_root.get() ? 0 : static_cast<const TKProcessTreeNode*>(node)->Row;
}

QString TKProcessTreeModel::NodeText(const void* node, int column) const
{
    const auto* n = static_cast<const TKProcessTreeNode*>(node);
    // The top row shows its label in place of its process's name and leaves the other cells blank,
    // though NodeColor still colours it by that process's state.
    if (n == m_root.get())
        return column == pcCommand ? kInit : QString();
    return ProcessCellText(processOf(n), column);
}

std::optional<QColor> TKProcessTreeModel::NodeColor(const void* node) const
{
    const auto* n = static_cast<const TKProcessTreeNode*>(node);
    if (n->Process < 0)
        return std::nullopt;
    return ProcessStateColor(processOf(n).State);
}

void TKProcessTreeModel::EraseRows(const void* parent, int first, int last)
{
    // The parent is never null: the one top-level row is the root, and SetRecords lets it survive.
    // The node leaves Shown but stays in Children, so it lives on until the rebuild that follows.
    auto* node = static_cast<TKProcessTreeNode*>(const_cast<void*>(parent));
    node->Shown.erase(node->Shown.begin() + first, node->Shown.begin() + last + 1);
    for (size_t row = size_t(first); row < node->Shown.size(); ++row)
        node->Shown[row]->Row = int(row);
}

// --- the statistics ------------------------------------------------------------------------------

void TKProcessStatisticsItem::Add(const TKProcessStatItem& r, int record)
{
    // The sums in record order, as a recount after every addition gives them.
    State = Processes.empty() ? r.State : (State == r.State ? State : '?');
    // Appended after the state is worked out, because an empty list marks the first record. For
    // states S, S, R the group's state goes S, S, ? and then stays at the question mark.
    Processes.push_back(record);
    CpuSum += r.CpuPercent;
    MemSum += r.MemPercent;
}

TKProcessStatisticsModel::TKProcessStatisticsModel()
    : TKProcessTreeModelBase({{QStringLiteral("Process Name"), 150, true, false},
                              {QStringLiteral("Status"), 50, true, false},
                              {QStringLiteral("Count"), 60, true, true},
                              {QStringLiteral("Total CPU%"), 80, true, true},
                              {QStringLiteral("Total Mem%"), 80, true, true}})
{
    HeaderClickRule = TKHeaderClickRule::KeepDirectionOnNewColumn;
    // Column 3 is the CPU total; the switches over columns in this model use the same bare
    // numbers.
    TKListModelBase::sort(3, Qt::DescendingOrder);
}

void TKProcessStatisticsModel::SetRecords(const TKProcessStatItems& records)
{
    // The new groups are built beside the old ones, since the removal test below needs both.
    // Commands sh, vi, sh give group 0 with records 0 and 2, and group 1 with record 1.
    std::vector<TKProcessStatisticsItem> groups;
    std::unordered_map<TKText, int> groupOfName;
    std::unordered_map<int32_t, int> groupOfPid;
    groupOfName.reserve(size_t(records.Count()));
    groupOfPid.reserve(size_t(records.Count()));
    for (int i = 0; i < records.Count(); ++i) {
        const TKProcessStatItem& r = records[i];
        // groups.size() is the position the new group will get. If the name is already known,
        // try_emplace changes nothing and returns the entry it has.
        const auto [at, added] = groupOfName.try_emplace(r.Command, int(groups.size()));
        if (added)
            groups.emplace_back().Name = r.Command;
        groups[size_t(at->second)].Add(r, i);
        groupOfPid.emplace(r.Pid, at->second);
    }

    // Groups that are gone and process rows that are gone (or whose group no longer shows them)
    // go; the rest follow their name and number.
    RemoveGoneRow([&](const void* n) {
        // The node and its group belong to the old data; the name is what links them to the new
        // groups.
        const Node& node = *static_cast<const Node*>(n);
        const TKProcessStatisticsItem& old = m_groups[size_t(node.Group)];
        const auto it = groupOfName.find(old.Name);
        if (it == groupOfName.end())
            return false;
        if (node.Process < 0)
            return true;
        // A group of one process has no rows below it, so when a group shrinks to one its last
        // process row goes too.
        if (groups[size_t(it->second)].Processes.size() < 2)
            return false;
        // The process must still run under the same command: a number that now belongs to another
        // group counts as gone.
        const auto pid = groupOfPid.find(process(old.Processes[size_t(node.Process)]).Pid);
        return pid != groupOfPid.end() && pid->second == it->second;
    });

    ChangeLayout([&] {
        m_records = records;
        m_groups = std::move(groups);
        m_groupOfName = std::move(groupOfName);
        // Model indexes point straight into these vectors, and resizing may move the nodes. That
        // may happen only inside ChangeLayout, which replaces the persistent indexes afterwards.
        m_groupNodes.resize(m_groups.size());
        m_processNodes.assign(m_groups.size(), {});
        m_placeOfPid.clear();
        for (size_t g = 0; g < m_groups.size(); ++g) {
            // A Process of -1 marks a group's own node. The row of 0 is a placeholder until
            // SortNodes runs.
            m_groupNodes[g] = {int(g), -1, 0};
            const std::vector<int>& processes = m_groups[g].Processes;
            if (processes.size() < 2)
                continue;
            m_processNodes[g].resize(processes.size());
            for (size_t k = 0; k < processes.size(); ++k) {
                // Process holds the place within the group's list, not a record position, so
                // reading a process takes two steps: the group's Processes entry, then the record.
                m_processNodes[g][k] = {int(g), int(k), 0};
                // Only processes that have a row get an entry, so a member of a one-process group
                // cannot be found by its key.
                m_placeOfPid.emplace(process(processes[k]).Pid, std::pair{int(g), int(k)});
            }
        }
        SortNodes();
    });
}

void TKProcessStatisticsModel::SortNodes()
{
    const int column = SortColumn();
    // Unlike CompareProcesses this does not negate texts, so an ascending sort puts names from A
    // to Z.
    const auto compareGroups = [&](int a, int b) {
        const TKProcessStatisticsItem& x = m_groups[size_t(a)];
        const TKProcessStatisticsItem& y = m_groups[size_t(b)];
        switch (column) {
        case 0:
            return textSign(x.Name, y.Name);
        case 1:
            return sign(double(uint8_t(x.State)) - double(uint8_t(y.State)));
        case 2:
            return sign(double(x.Processes.size()) - double(y.Processes.size()));
        case 3:
            // Totals of 10.2 and 10.6 round to no difference, so these groups keep the order in
            // which their names first occur in the records.
            return roundedDifference(x.CpuSum, y.CpuSum);
        default:
            return roundedDifference(x.MemSum, y.MemSum);
        }
    };
    m_shown.resize(m_groups.size());
    for (size_t g = 0; g < m_groups.size(); ++g)
        m_shown[g] = int(g);
    sortBy(m_shown, SortOrder(), compareGroups);
    // m_shown leads from row to group and Row from group to row. With m_shown 2, 0, 1 group 2 gets
    // row 0, group 0 row 1 and group 1 row 2.
    for (size_t row = 0; row < m_shown.size(); ++row)
        m_groupNodes[size_t(m_shown[row])].Row = int(row);

    for (size_t g = 0; g < m_groups.size(); ++g) {
        TKProcessStatisticsItem& group = m_groups[g];
        group.Shown.clear();
        if (group.Processes.size() < 2)
            continue;
        for (size_t k = 0; k < group.Processes.size(); ++k)
            group.Shown.push_back(int(k));
        const auto compareProcesses = [&](int a, int b) {
            const TKProcessStatItem& x = process(group.Processes[size_t(a)]);
            const TKProcessStatItem& y = process(group.Processes[size_t(b)]);
            switch (column) {
            case 0:
                return textSign(x.Command, y.Command);
            case 1:
                return sign(double(uint8_t(x.State)) - double(uint8_t(y.State)));
            // Each process row counts as 1, so sorting by count leaves the processes in record
            // order.
            case 2:
                return 0;
            case 3:
                return roundedDifference(x.CpuPercent, y.CpuPercent);
            default:
                return roundedDifference(x.MemPercent, y.MemPercent);
            }
        };
        sortBy(group.Shown, SortOrder(), compareProcesses);
        for (size_t row = 0; row < group.Shown.size(); ++row)
            m_processNodes[g][size_t(group.Shown[row])].Row = int(row);
    }
}

// A process row gives the group it belongs to.
const TKProcessStatisticsItem* TKProcessStatisticsModel::GroupOf(const QModelIndex& index) const
{
    const auto* node = static_cast<const Node*>(index.internalPointer());
    return node ? &m_groups[size_t(node->Group)] : nullptr;
}

const TKProcessStatItem* TKProcessStatisticsModel::ProcessOf(const QModelIndex& index) const
{
    const auto* node = static_cast<const Node*>(index.internalPointer());
    // A group row gives null, also when the group has just one process.
    if (!node || node->Process < 0)
        return nullptr;
    return &process(m_groups[size_t(node->Group)].Processes[size_t(node->Process)]);
}

QModelIndex TKProcessStatisticsModel::IndexOfGroup(const QString& name, int column) const
{
    const auto it = m_groupOfName.find(name.toStdString());
    if (it == m_groupOfName.end())
        return {};
    const Node& node = m_groupNodes[size_t(it->second)];
    // createIndex wants a pointer that is not const; the models only read through it, except for
    // EraseRows.
    return createIndex(node.Row, column, const_cast<Node*>(&node));
}

// A group of bash has the key Gbash and process 812 in it P812:bash. The name is part of a process
// key, so a number taken over by another command is not mistaken for the old row.
QString TKProcessStatisticsModel::KeyOf(const QModelIndex& index) const
{
    const auto* node = static_cast<const Node*>(index.internalPointer());
    if (!node)
        return {};
    const TKProcessStatisticsItem& group = m_groups[size_t(node->Group)];
    if (node->Process < 0)
        return QLatin1Char('G') + nameKey(group.Name);
    return QLatin1Char('P') + QString::number(process(group.Processes[size_t(node->Process)]).Pid) +
           QLatin1Char(':') + nameKey(group.Name);
}

QModelIndex TKProcessStatisticsModel::IndexOfKey(const QString& key) const
{
    if (key.startsWith(QLatin1Char('G'))) {
        // Turns the characters back into the bytes nameKey started from.
        const QByteArray name = key.mid(1).toLatin1();
        const auto it = m_groupOfName.find(TKText(name.constData(), size_t(name.size())));
        if (it == m_groupOfName.end())
            return {};
        const Node& node = m_groupNodes[size_t(it->second)];
        return createIndex(node.Row, 0, const_cast<Node*>(&node));
    }
    // The first colon ends the number, as digits contain none; a command name may hold more of
    // them. In P812:bash it is at 4, so the number is the 3 characters from position 1.
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    if (!key.startsWith(QLatin1Char('P')) || colon < 0)
        return {};
    const auto place = m_placeOfPid.find(key.mid(1, colon - 1).toInt());
    if (place == m_placeOfPid.end() ||
        nameKey(m_groups[size_t(place->second.first)].Name) != key.mid(colon + 1))
        return {};
    const Node& node = m_processNodes[size_t(place->second.first)][size_t(place->second.second)];
    return createIndex(node.Row, 0, const_cast<Node*>(&node));
}

int TKProcessStatisticsModel::NodeRowCount(const void* node) const
{
    if (!node)
        return int(m_shown.size());
    const Node& n = *static_cast<const Node*>(node);
    // Process rows have no children, so the tree is two levels deep.
    return n.Process < 0 ? int(m_groups[size_t(n.Group)].Shown.size()) : 0;
}

const void* TKProcessStatisticsModel::NodeChild(const void* node, int row) const
{
    if (!node)
        return &m_groupNodes[size_t(m_shown[size_t(row)])];
    const Node& n = *static_cast<const Node*>(node);
    // Shown turns the row into a place in the group, and that place picks the node.
    return &m_processNodes[size_t(n.Group)][size_t(m_groups[size_t(n.Group)].Shown[size_t(row)])];
}

const void* TKProcessStatisticsModel::NodeParent(const void* node) const
{
    const Node& n = *static_cast<const Node*>(node);
    return n.Process < 0 ? nullptr : &m_groupNodes[size_t(n.Group)];
}

int TKProcessStatisticsModel::NodeRow(const void* node) const
{
    return static_cast<const Node*>(node)->Row;
}

QString TKProcessStatisticsModel::NodeText(const void* node, int column) const
{
    const Node& n = *static_cast<const Node*>(node);
    const TKProcessStatisticsItem& group = m_groups[size_t(n.Group)];
    if (n.Process < 0) {
        switch (column) {
        case 0:
            return QString::fromStdString(group.Name);
        case 1:
            return stateText(group.State);
        case 2:
            return QString::number(group.Processes.size());
        case 3:
            return TFixed2(group.CpuSum).Text();
        default:
            return TFixed2(group.MemSum).Text();
        }
    }
    const TKProcessStatItem& r = process(group.Processes[size_t(n.Process)]);
    switch (column) {
    case 0:
        return QString::fromStdString(r.Command);
    case 1:
        return stateText(r.State);
    case 2:
        return QStringLiteral("1");
    case 3:
        return TFixed2(r.CpuPercent).Text();
    default:
        return TFixed2(r.MemPercent).Text();
    }
}

std::optional<QColor> TKProcessStatisticsModel::NodeColor(const void* node) const
{
    const Node& n = *static_cast<const Node*>(node);
    const TKProcessStatisticsItem& group = m_groups[size_t(n.Group)];
    // A group of mixed states has the question mark as its state, which is not among the coloured
    // letters, so its row stays plain.
    return ProcessStateColor(n.Process < 0 ? group.State
                                           : process(group.Processes[size_t(n.Process)]).State);
}

void TKProcessStatisticsModel::EraseRows(const void* parent, int first, int last)
{
    // Without a parent the rows are groups. Only m_shown shrinks; m_groups keeps its size, so the
    // group numbers held in the other nodes still fit when their keys are read.
    if (!parent) {
        m_shown.erase(m_shown.begin() + first, m_shown.begin() + last + 1);
        for (size_t row = size_t(first); row < m_shown.size(); ++row)
            m_groupNodes[size_t(m_shown[row])].Row = int(row);
        return;
    }
    const int g = static_cast<const Node*>(parent)->Group;
    std::vector<int>& shown = m_groups[size_t(g)].Shown;
    shown.erase(shown.begin() + first, shown.begin() + last + 1);
    for (size_t row = size_t(first); row < shown.size(); ++row)
        m_processNodes[size_t(g)][size_t(shown[row])].Row = int(row);
}

// --- the viewers ---------------------------------------------------------------------------------

void TKProcessViewerVSTBase::Bind(TKListView* list)
{
    // Stored first, because SetupColumns works on m_list.
    m_list = list;
    SetupColumns();
}

void TKProcessViewerList::SetupColumns()
{
    m_list->SetListModel(&m_model);
    m_list->VerticalGrid = false;
}

void TKProcessViewerList::Refresh()
{
    m_model.SetRows(m_data);
}

TKProcessTreeViewerBase::~TKProcessTreeViewerBase()
{
    // The handlers use this viewer, but their connections last as long as the list. In a form the
    // list is a child widget and is deleted after the form's members, so it outlives the viewer.
    QObject::disconnect(m_onCollapsed);
    QObject::disconnect(m_onExpanded);
}

void TKProcessTreeViewerBase::SetupTree(bool rootDecorated)
{
    m_list->SetListModel(&TreeModel());
    m_list->setRootIsDecorated(rootDecorated);
    m_list->setItemsExpandable(true);
    // What the user collapses stays collapsed through refreshes, by the row's key.
    m_onCollapsed =
        QObject::connect(m_list, &QTreeView::collapsed, m_list, [this](const QModelIndex& index) {
            m_collapsed.insert(TreeModel().KeyOf(index));
        });
    m_onExpanded =
        QObject::connect(m_list, &QTreeView::expanded, m_list, [this](const QModelIndex& index) {
            m_collapsed.remove(TreeModel().KeyOf(index));
        });
}

void TKProcessTreeViewerBase::Refresh()
{
    TKProcessTreeModelBase& model = TreeModel();
    // The row at the top of a scrolled list stays at the top.
    QString top;
    // The key is read before the rebuild, while the index is still good. An unscrolled list is
    // left alone, so rows that move to the top come into view.
    if (m_list && m_list->isVisible() && m_list->verticalScrollBar()->value() > 0)
        top = model.KeyOf(m_list->indexAt(QPoint(0, 0)));
    // The model is brought up to date even when no list is bound; only the steps below need the
    // view.
    Rebuild();
    if (!m_list)
        return;
    // Forgets keys that lead to no row, so the set does not grow without end and a process that
    // later gets the same number does not start out collapsed.
    for (auto it = m_collapsed.begin(); it != m_collapsed.end();)
        it = model.IndexOfKey(*it).isValid() ? std::next(it) : m_collapsed.erase(it);
    // Only collapsed rows are remembered, so a parent that is new in this refresh opens by itself.
    for (const QModelIndex& parent : model.ParentRows())
        if (!m_collapsed.contains(model.KeyOf(parent)))
            m_list->expand(parent);
    // Comes last because expanding rows moves the ones below them.
    if (!top.isEmpty())
        if (const QModelIndex at = model.IndexOfKey(top); at.isValid())
            m_list->scrollTo(at, QAbstractItemView::PositionAtTop);
}

void TKProcessViewerTree::SetupColumns()
{
    // Has to come first: the header has no sections to resize until the model is set. With an
    // indentation of 20 the column becomes 120 + 6 * 20 = 240 wide.
    SetupTree(true);
    // Room for the indentation of a few levels, or every command of a service is cut short.
    m_list->header()->resizeSection(pcCommand,
                                    m_model.Columns()[pcCommand].Width + 6 * m_list->indentation());
}

void TKProcessViewerStatistics::SetupColumns()
{
    SetupTree(true);
}

// --- the viewer forms ----------------------------------------------------------------------------

template <typename Viewer>
TKProcessViewerForm<Viewer>::TKProcessViewerForm(QWidget* parent)
    : TKViewerFormBase(parent), m_list(new TKListView)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list was made without a parent; adding it to the layout makes it a child of the form,
    // which then deletes it.
    layout->addWidget(m_list);
}

template <typename Viewer> TKProcessViewerForm<Viewer>::~TKProcessViewerForm() = default;

template <typename Viewer> void TKProcessViewerForm<Viewer>::InitializeForm()
{
    TKViewerFormBase::InitializeForm();
    // Binding sets the model and the columns up before the notifier is followed.
    m_viewer.Bind(m_list);
    // GetTitle() comes from the concrete form, so this cannot be done in the constructor, where a
    // virtual call does not reach a derived class yet.
    m_list->setAccessibleName(GetTitle());
    // The data is read from the notifier when the callback runs, so the viewer gets what is
    // current at that time.
    FollowNotifier(m_notifier, [this] { m_viewer.SetData(m_notifier.Data()); });
}

template <typename Viewer> void TKProcessViewerForm<Viewer>::ApplyOptions()
{
    // The state colours are read as rows are painted.
    m_list->viewport()->update();
}

template <typename Viewer> void TKProcessViewerForm<Viewer>::BindConnection()
{
    TKViewerFormBase::BindConnection();
    m_notifier.BindConnection(GetConnectionNotifier());
}

// The template's member functions are defined in this source file, so each viewer type used with
// the form needs a line here, or the program will not link.
template class TKProcessViewerForm<TKProcessViewerStatistics>;
template class TKProcessViewerForm<TKProcessViewerList>;
template class TKProcessViewerForm<TKProcessViewerTree>;

// The code of the forms from here on is a constructor and two fixed texts each; the list, the
// layout and the flow of data come from TKProcessViewerForm.
TKF_Monitor_Process::TKF_Monitor_Process(QWidget* parent) : TKProcessViewerForm(parent) {}

QString TKF_Monitor_Process::GetDescription()
{
    return QStringLiteral("You can monitor process statistics.");
}

QString TKF_Monitor_Process::GetTitle()
{
    return QStringLiteral("Process Statistics");
}

TKF_Monitor_Process_List::TKF_Monitor_Process_List(QWidget* parent) : TKProcessViewerForm(parent) {}

QString TKF_Monitor_Process_List::GetDescription()
{
    return QStringLiteral("You can monitor process stats.");
}

QString TKF_Monitor_Process_List::GetTitle()
{
    return QStringLiteral("Process List");
}

TKF_Monitor_Process_Tree::TKF_Monitor_Process_Tree(QWidget* parent) : TKProcessViewerForm(parent) {}

QString TKF_Monitor_Process_Tree::GetDescription()
{
    return QStringLiteral("You can monitor process stats.");
}

QString TKF_Monitor_Process_Tree::GetTitle()
{
    return QStringLiteral("Process Tree");
}

} // namespace korva
