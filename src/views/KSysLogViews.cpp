/*
 * Shows the lines of one log as pages: a default page with the log's tail, and filter pages opened
 * through a dialog. New lines reach dataChanged, which appends the batch to the filter pages and
 * then has showTail replace the default page with the tail kept in the data center. A page holds
 * its messages in arrival order, and Refresh turns them into rows, newest first, for the list
 * model. Rows are tied together by sequence number, which the model uses as key for the scroll
 * position and for the process number painted in its own colour. SetupLog must run before lines
 * can show, as it sets the path that incoming batches are matched with and adds the default page.
 * Two dialogs complete the views: one sets up filters, the other picks a log path.
 */
#include "views/KSysLogViews.h"

#include "views/KDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace korva {

namespace {

// The system's main log is the one whose lines are split into columns and filtered by process.
const QString kMainLog = QStringLiteral("/var/log/messages");

// Log lines are kept as raw bytes and decoded only for display and for names; bytes that are not
// valid UTF-8 turn into replacement characters instead of failing.
QString text(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

// Captions carry mnemonic marks and padding that a screen reader should not get: "&Ok" is named
// "Ok" and " Options " is named "Options".
void nameControl(QWidget* control, const QString& caption)
{
    control->setAccessibleName(QString(caption).remove(u'&').trimmed());
}

QPushButton* newButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    nameControl(button, caption);
    // Enter belongs to the dialog's own rule, never to a default button.
    button->setAutoDefault(false);
    return button;
}

QGroupBox* newGroup(const QString& caption, QWidget* parent)
{
    auto* group = new QGroupBox(caption, parent);
    nameControl(group, caption);
    return group;
}

// The comparison is case-sensitive, so "cron" and "CRON" can both stand in the same list.
bool containsExactly(const QListWidget* list, const QString& name)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == name)
            return true;
    return false;
}

} // namespace

// --- the list ------------------------------------------------------------------------------------

TKSysLogListModel::TKSysLogListModel(bool detailed)
    : TKListModel(detailed ? TKColumns{{QStringLiteral("Timestamp"), 120, true, false},
                                       {QStringLiteral("Hostname"), 100, true, false},
                                       {QStringLiteral("Process"), 150, true, false},
                                       {QStringLiteral("Message"), 500, true, false}}
                           : TKColumns{{QStringLiteral("Message"), 900, true, false}}),
      m_detailed(detailed)
{
    // Only the detailed model starts with a sort. The one-column model has nothing to sort by,
    // since its Compare calls any two rows equal.
    if (detailed) {
        HeaderClickRule = TKHeaderClickRule::KeepDirectionOnNewColumn;
        sort(0, Qt::DescendingOrder);
    }
}

// Maps each row's key to its stored place, so that data() can get from a shown row back to its
// record. Rows with Seq 7, 6 and 5 give "7" -> 0, "6" -> 1 and "5" -> 2. The map must be filled
// before the last line, which moves the rows away.
void TKSysLogListModel::SetMessages(QList<TKSysLogRow> rows)
{
    m_storedOfKey.clear();
    m_storedOfKey.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        m_storedOfKey.insert(Key(rows[i]), i);
    SetRowList(std::move(rows));
}

// The sequence number stays with a line while its row number shifts as newer lines arrive, so
// Refresh can find the same line again.
QString TKSysLogListModel::Key(const TKSysLogRow& row) const
{
    return QString::number(row.Seq);
}

// Text() appends this to the program name and the delegate cuts it off again by its length, so
// both must get the same string. Process number 812 gives "[812]"; a line without a valid number
// gives an empty string.
QString TKSysLogListModel::PidText(int stored) const
{
    const TKSysLogMsgPart& parts = m_rows[stored].Message.Parts;
    return parts.PidValid ? QStringLiteral("[%1]").arg(parts.Pid) : QString();
}

QString TKSysLogListModel::Text(int stored, int column) const
{
    const TKSysLogMessageItem& m = m_rows[stored].Message;
    if (!m_detailed)
        return text(m.RawLine);
    // Program "sshd" with process number 812 reads "sshd[812]" in column 2; without a valid number
    // it is just "sshd".
    switch (column) {
    case 0:
        return text(m.TimestampText);
    case 1:
        return text(m.Host);
    case 2:
        return text(m.Parts.Program) + PidText(stored);
    default:
        return text(m.Parts.Message);
    }
}

// Answers PidTextRole itself and leaves the other roles to the base. The role gives an empty
// string outside the process column, which tells the delegate to paint the cell the ordinary way.
QVariant TKSysLogListModel::data(const QModelIndex& index, int role) const
{
    if (role != PidTextRole)
        return TKListModel::data(index, role);
    if (!m_detailed || index.column() != 2)
        return QString();
    // index.row() counts shown rows, which sorting reorders, while PidText wants the stored place;
    // the row's key links the two. A key that is not in the map gives -1 and so an empty text.
    const int stored = m_storedOfKey.value(RowKey(index.row()), -1);
    return stored < 0 ? QString() : PidText(stored);
}

int TKSysLogListModel::Compare(int a, int b, int column) const
{
    // The raw lines keep their order: newest first.
    if (!m_detailed)
        return 0;
    const TKSysLogRow& x = m_rows[a];
    const TKSysLogRow& y = m_rows[b];
    const TKSysLogMessageItem& p = x.Message;
    const TKSysLogMessageItem& q = y.Message;
    switch (column) {
    case 0: {
        // The later message counts as smaller; within one second the later line of the stream.
        const int byTime = CompareValues(q.Time, p.Time);
        // Swapped arguments reverse the order. With equal times and sequence numbers 8 for a and 5
        // for b, the call compares 5 with 8, so a counts as smaller.
        return byTime != 0 ? byTime : CompareValues(y.Seq, x.Seq);
    }
    case 1:
        return CompareValues(p.Host, q.Host);
    case 2: {
        // Names decide first; process numbers matter only between rows of the same program, and
        // there they compare as values, not as text.
        if (const int byName = CompareValues(p.Parts.Program, q.Parts.Program); byName != 0)
            return byName;
        if (p.Parts.PidValid && q.Parts.PidValid)
            return CompareValues(p.Parts.Pid, q.Parts.Pid);
        // Under the same program name, a row with a process number counts as smaller than one
        // without.
        if (p.Parts.PidValid != q.Parts.PidValid)
            return p.Parts.PidValid ? -1 : 1;
        return 1;
    }
    default:
        return CompareValues(p.Parts.Message, q.Parts.Message);
    }
}

// Paints the cell in two passes: the style draws the item without text, then the program name and
// the process number are drawn side by side in their own colours. A cell without a process number
// takes the default painting.
void TKSysLogProcessDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QString pid = index.data(TKSysLogListModel::PidTextRole).toString();
    if (pid.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The cell text ends with the process number text, so cutting off its length leaves the name:
    // "sshd[812]" has 9 characters, "[812]" has 5, and the first 4 are "sshd".
    const QString program = opt.text.left(opt.text.size() - pid.size());
    // With the text emptied, the style still draws the background, selection and focus, but no
    // text that the two passes below would paint over.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // This is the inset Qt's common style gives item text; without it the text would not line up
    // with cells painted the default way.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    r.adjust(margin, 0, -margin, 0);
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor normal =
        opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QFontMetrics fm(opt.font);

    // The view uses the same painter for other cells, so the font and pen set here must not
    // outlast this call.
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(normal);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                      fm.elidedText(program, Qt::ElideRight, r.width()));
    const int used = fm.horizontalAdvance(program);
    // The number gets the width the name leaves over: in a text area 100 pixels wide, a name of 40
    // leaves 60, starting 40 further right. A name that fills the area is elided and the number is
    // not drawn.
    if (used < r.width()) {
        r.setLeft(r.left() + used);
        // On the selection colour blue would not read; there the whole cell takes its text colour.
        painter->setPen(selected ? normal : QColor(Qt::blue));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(pid, Qt::ElideRight, r.width()));
    }
    painter->restore();
}

// --- a page --------------------------------------------------------------------------------------

TKSysLogViewerList::TKSysLogViewerList(bool detailed, const QString& filterText, int filterColumn,
                                       int filterFlags)
    : m_page(TKSysLogFilter{filterText, filterColumn, filterFlags, detailed}), m_model(detailed)
{
}

// The list shows a model that is a member of this viewer, so both belong to the same page and are
// given up together in closePage.
void TKSysLogViewerList::Bind(TKListView* list)
{
    m_list = list;
    list->SetListModel(&m_model);
    if (Detailed()) {
        // A view does not own the delegates set for its columns; making the list the parent ties
        // the delegate's life to it.
        list->setItemDelegateForColumn(2, new TKSysLogProcessDelegate(list));
    } else {
        // The single column of raw lines needs no header, and stretching it lets a line use the
        // full width of the list.
        list->setHeaderHidden(true);
        list->header()->setStretchLastSection(true);
    }
}

// Adds a batch to what the page already holds. Null is ignored, and the rows are rebuilt only when
// Append reports true, so a batch that brings this page nothing does not disturb the list.
void TKSysLogViewerList::SetData(const TKSysLogMessageItems* messages)
{
    if (messages && m_page.Append(*messages))
        Refresh();
}

// Replaces the page instead of appending to it, because the tail handed in also contains lines
// that are already shown.
void TKSysLogViewerList::ShowPage(const TKSysLogPage& page)
{
    m_page = page;
    Refresh();
}

// Both copies must go: with only the model emptied, the next Refresh would bring the old rows back
// from the page.
void TKSysLogViewerList::Clear()
{
    m_page.Clear();
    m_model.ClearRows();
}

// Rebuilds the rows from the page and puts the scroll position back. The position is read before
// SetMessages, because the row numbers mean something else afterwards.
void TKSysLogViewerList::Refresh()
{
    // Where the user reads: the bottom of the list (following the newest lines there), or the
    // row at the top of the view; at the top the list simply shows what arrives first.
    QString anchor;
    bool atBottom = false;
    if (m_list) {
        const QScrollBar* bar = m_list->verticalScrollBar();
        // A list that fits its view has value 0 and maximum 0; without the test for a value above
        // 0 it would count as scrolled to the bottom.
        atBottom = bar->value() > 0 && bar->value() == bar->maximum();
        // The row is remembered by key, not by number: two new lines on top move the line in row
        // 10 to row 12, and its key still finds it.
        if (bar->value() > 0 && !atBottom)
            anchor = m_model.RowKey(m_list->indexAt(QPoint(0, 0)).row());
    }

    const TKSysLogMessageItems& messages = m_page.Messages();
    QList<TKSysLogRow> rows;
    rows.reserve(messages.Count());
    // Messages and sequence numbers run in parallel, oldest first. Walking backwards puts the
    // newest on top: numbers 5, 6, 7 become rows 7, 6, 5.
    for (int i = messages.Count() - 1; i >= 0; --i)
        rows.append({m_page.Seqs()[i], messages[i]});
    m_model.SetMessages(std::move(rows));

    if (atBottom) {
        m_list->scrollToBottom();
    } else if (!anchor.isEmpty()) {
        // The line may have left the page since; the lookup then finds no row and the list is not
        // scrolled. Here m_list is not null, since an anchor is only taken from an existing list.
        const int row = m_model.RowOfKey(anchor);
        if (row >= 0)
            m_list->scrollTo(m_model.index(row, 0), QAbstractItemView::PositionAtTop);
    }
}

// --- "System Log" --------------------------------------------------------------------------------

TKF_Monitor_SysLog::TKF_Monitor_SysLog(QWidget* parent)
    : TKViewerFormBase(parent), m_toolBar(new QToolBar(this)), m_pageBar(new QToolBar(this)),
      m_pageGroup(new QActionGroup(this)), m_stack(new QStackedWidget(this))
{
    setWindowTitle(QStringLiteral("System Log Messages"));

    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setAccessibleName(QStringLiteral("Tool Bar"));
    const auto newAction = [this](const QString& caption, const QString& hint, const char* icon) {
        QAction* action =
            m_toolBar->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), caption);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        if (QWidget* button = m_toolBar->widgetForAction(action))
            nameControl(button, caption);
        return action;
    };
    m_processFilter = newAction(QStringLiteral("Process Filter"),
                                QStringLiteral("Create new process filter"), "system-run");
    m_msgFilter = newAction(QStringLiteral("Msg Filter"),
                            QStringLiteral("Create new message filter"), "edit-find");
    m_closePage = newAction(QStringLiteral("Close"), QStringLiteral("Close selected filter tab"),
                            "tab-close");
    // There is nothing to close before the first page; showPage enables the action.
    m_closePage->setEnabled(false);
    connect(m_processFilter, &QAction::triggered, this, &TKF_Monitor_SysLog::newProcessFilter);
    connect(m_msgFilter, &QAction::triggered, this, &TKF_Monitor_SysLog::newMsgFilter);
    connect(m_closePage, &QAction::triggered, this, &TKF_Monitor_SysLog::closePage);

    m_pageBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pageBar->setAccessibleName(QStringLiteral("Pages"));
    // Exclusive means that checking one page's button unchecks the others, so the checked button
    // is the record of the current page that CurrentPage reads.
    m_pageGroup->setExclusive(true);
    // The page is looked up by its action at the time of the click, because closing a page shifts
    // the places of those after it. The signal comes from activating an action, not from
    // setChecked, so the setChecked in showPage does not lead back here.
    connect(m_pageGroup, &QActionGroup::triggered, this, [this](QAction* item) {
        for (size_t i = 0; i < m_pages.size(); ++i)
            if (m_pages[i].Item == item)
                showPage(int(i));
    });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(m_toolBar);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    top->addWidget(separator);
    top->addWidget(m_pageBar, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_stack, 1);
}

TKF_Monitor_SysLog::~TKF_Monitor_SysLog() = default;

// Connects the notifier before SetupLog binds it to a connection, provided the form is initialized
// first; dataChanged then handles news and showTail the moment of attaching.
void TKF_Monitor_SysLog::InitializeForm()
{
    TKViewerFormBase::InitializeForm();
    FollowNotifier(m_notifier, [this] { dataChanged(); });
    // A view opened later shows at once what the polls brought of its log.
    connect(&m_notifier, &TKDataNotifierBase::attached, this, &TKF_Monitor_SysLog::showTail);
}

// Only the main log gets the split columns and the process filter; another path gets a page of raw
// lines. The path and the default page come before BindConnection, since showTail needs both and
// does nothing while there is no page.
void TKF_Monitor_SysLog::SetupLog(const QString& path)
{
    m_path = path;
    const bool mainLog = path == kMainLog;
    m_processFilter->setVisible(mainLog);
    AddPage(path, mainLog, 0, scProcess, QString());
    BindConnection();
}

// Builds a page's list, viewer and button, and brings the page to the front. The returned viewer
// is owned by m_pages; it is held by pointer, so it stays valid when later pages make the vector
// grow.
TKSysLogViewerList* TKF_Monitor_SysLog::AddPage(const QString& title, bool detailed, int flags,
                                                int column, const QString& filterText)
{
    auto* list = new TKListView(m_stack);
    list->setAccessibleName(title);
    auto viewer = std::make_unique<TKSysLogViewerList>(detailed, filterText, column, flags);
    viewer->Bind(list);
    m_stack->addWidget(list);

    const char* icon = column == scProcess ? "system-run" : "edit-find";
    QAction* item = m_pageBar->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), title);
    item->setCheckable(true);
    item->setToolTip(title);
    m_pageGroup->addAction(item);
    if (QWidget* button = m_pageBar->widgetForAction(item))
        nameControl(button, title);

    // The pointer is taken here because the viewer is moved into m_pages below.
    TKSysLogViewerList* page = viewer.get();
    if (m_pages.empty()) {
        // The default page stands for the whole form.
        ShowTitle();
    }
    m_pages.push_back({std::move(viewer), list, item});
    showPage(int(m_pages.size()) - 1);
    return page;
}

// The place must be that of an existing page; at() throws otherwise. The button, the stack and the
// Close action change together here, so other code should switch pages through this method.
void TKF_Monitor_SysLog::showPage(int i)
{
    PageEntry& page = m_pages.at(size_t(i));
    page.Item->setChecked(true);
    m_stack->setCurrentWidget(page.List);
    m_closePage->setEnabled(true);
}

// Gives -1 when no button is checked, as before the first page is added.
int TKF_Monitor_SysLog::CurrentPage() const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].Item->isChecked())
            return int(i);
    return -1;
}

// Gives the newest raw line of the default page, which is the last one because messages are kept
// in arrival order. The result is empty while there is no page or no line.
QByteArray TKF_Monitor_SysLog::ResumeText() const
{
    const TKSysLogViewerList* page = DefaultPage();
    if (!page || page->Data().Count() == 0)
        return {};
    const TKSysLogMessageItems& messages = page->Data();
    return messages[messages.Count() - 1].RawLine;
}

// Handles one batch in three steps: append it to the filter pages, refresh the default page from
// the tail, and collect program names for the process filter dialog. The default page is left out
// of the appending because showTail replaces its content as a whole.
void TKF_Monitor_SysLog::dataChanged()
{
    const TKSysLogMessageItems* messages = m_notifier.Data();
    // Every followed file of the host shares one center: only this file's lines are ours.
    if (!messages || messages->FileName != m_path.toUtf8())
        return;
    // The default page is the log's tail, kept by the connection's data; the filter pages take
    // what passes their filters.
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (i > 0)
            m_pages[i].Viewer->SetData(messages);
    showTail();
    for (const TKSysLogMessageItem& m : *messages) {
        // Only lines whose Bracketed flag is set supply names to the dialog's list of known
        // processes.
        if (!m.Parts.Bracketed)
            continue;
        const QString program = text(m.Parts.Program);
        // The first spelling seen is kept: after "cron", a later "CRON" is not added. ClearView
        // leaves this list as it is.
        if (!m_knownProcesses.contains(program, Qt::CaseInsensitive))
            m_knownProcesses.append(program);
    }
}

// Does nothing without a data center, without a tail for this path or before the first page
// exists, so it can be called at any stage of the setup.
void TKF_Monitor_SysLog::showTail()
{
    const auto* center = static_cast<const TKSysLogMessageDataCenter*>(m_notifier.DataCenter());
    const TKSysLogPage* tail = center ? center->Tail(m_path) : nullptr;
    if (tail && !m_pages.empty())
        m_pages.front().Viewer->ShowPage(*tail);
}

// Column and text make a filter the same, upper and lower case alike. The matching options are not
// compared, so the keyword "error" gets one page whether or not whole words were asked for.
bool TKF_Monitor_SysLog::hasPage(int column, const QString& filterText) const
{
    for (const PageEntry& page : m_pages)
        if (page.Viewer->FilterColumn() == column &&
            page.Viewer->FilterText().compare(filterText, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// When the RunFilterDialog callback is set, it stands in for the modal exec() and its result
// decides whether the filter is accepted.
bool TKF_Monitor_SysLog::runFilterDialog(TKF_Monitor_SysLogFilterForm& dialog)
{
    if (RunFilterDialog)
        return RunFilterDialog(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void TKF_Monitor_SysLog::newProcessFilter()
{
    TKSysLogViewerList* defaultPage = DefaultPage();
    if (!defaultPage)
        return;
    auto* dialog = NewForm<TKF_Monitor_SysLogFilterForm>(this, int(scProcess));
    // The dialog would otherwise live as long as its parent form; the owner deletes it on every
    // way out of this method.
    std::unique_ptr<TKF_Monitor_SysLogFilterForm> owner(dialog);
    dialog->SetProcesses(m_knownProcesses);
    dialog->SetFilterList(m_chosenProcesses);
    if (!runFilterDialog(*dialog))
        return;
    // Remembered so that the next dialog starts with the same choice. A name taken out of the list
    // does not close its page; the loop below only adds pages.
    m_chosenProcesses = dialog->FilterList();
    for (const QString& name : std::as_const(m_chosenProcesses)) {
        // With "sshd" already open, choosing "sshd" and "cron" adds just the page for "cron".
        if (hasPage(scProcess, name))
            continue;
        TKSysLogViewerList* page =
            AddPage(name, defaultPage->Detailed(), sfWholeWord | sfCaseSensitive, scProcess, name);
        // Fills the new page from the lines the default page holds now; later lines reach it
        // through dataChanged.
        page->SetData(&defaultPage->Data());
    }
}

void TKF_Monitor_SysLog::newMsgFilter()
{
    TKSysLogViewerList* defaultPage = DefaultPage();
    if (!defaultPage)
        return;
    auto* dialog = NewForm<TKF_Monitor_SysLogFilterForm>(this, int(scMessage));
    std::unique_ptr<TKF_Monitor_SysLogFilterForm> owner(dialog);
    if (!runFilterDialog(*dialog))
        return;
    // The keyword serves as page title and filter text alike. okClicked has already turned down a
    // blank one.
    const QString keyword = dialog->Keyword();
    if (hasPage(scMessage, keyword))
        return;
    TKSysLogViewerList* page =
        AddPage(keyword, defaultPage->Detailed(), dialog->Flags(), scMessage, keyword);
    page->SetData(&defaultPage->Data());
}

// Closes the current filter page; the default page at place 0 stays, with a message instead.
void TKF_Monitor_SysLog::closePage()
{
    const int current = CurrentPage();
    if (current < 0)
        return;
    if (current == 0) {
        Dialogs().Information(this, QStringLiteral("Can not delete default tab"));
        return;
    }
    // The entry is moved out before the erase, because its action, viewer and list are still
    // needed for the cleanup below.
    PageEntry page = std::move(m_pages[size_t(current)]);
    m_pages.erase(m_pages.begin() + current);
    m_pageGroup->removeAction(page.Item);
    delete page.Item;
    page.Viewer.reset();
    // Taking a widget out of the stack does not delete it, so the list is deleted separately.
    m_stack->removeWidget(page.List);
    delete page.List;
    // The deleted button was the checked one, so a new page must be chosen. The left neighbour
    // always exists, as the place is at least 1 here: closing page 2 shows page 1.
    showPage(current - 1);
}

// Empties the pages but keeps them open, so the user's filters go on with the next lines.
void TKF_Monitor_SysLog::ClearView()
{
    for (PageEntry& page : m_pages)
        page.Viewer->Clear();
}

QString TKF_Monitor_SysLog::GetDescription()
{
    return QStringLiteral("You can monitor system log stats.");
}

QString TKF_Monitor_SysLog::GetTitle()
{
    return QStringLiteral("System Log");
}

void TKF_Monitor_SysLog::BindConnection()
{
    TKViewerFormBase::BindConnection();
    m_notifier.BindConnection(GetConnectionNotifier());
}

// --- "Filtering Setting" -------------------------------------------------------------------------

TKF_Monitor_SysLogFilterForm::TKF_Monitor_SysLogFilterForm(QWidget* parent, int mode)
    : TKDialogFormBase(parent), m_mode(mode == scMessage ? scMessage : scProcess),
      m_tabs(new QTabWidget(this))
{
    // A mode other than scMessage counts as scProcess. Both tabs are built in either mode, so the
    // setters and getters find their controls whichever tab is hidden.
    setWindowTitle(QStringLiteral("Filtering Setting"));

    // Process: the known processes on the left, the chosen ones on the right.
    auto* processTab = new QWidget;
    auto* current = newGroup(QStringLiteral(" Current Process "), processTab);
    m_processList = new QListWidget(current);
    m_processList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    nameControl(m_processList, QStringLiteral("Current Process"));
    (new QVBoxLayout(current))->addWidget(m_processList);

    auto* input = newGroup(QStringLiteral(" Input Process "), processTab);
    m_inputEdit = new QLineEdit(input);
    nameControl(m_inputEdit, QStringLiteral("Input Process"));
    (new QVBoxLayout(input))->addWidget(m_inputEdit);

    auto* filter = newGroup(QStringLiteral(" Filter Process "), processTab);
    m_filterList = new QListWidget(filter);
    m_filterList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    nameControl(m_filterList, QStringLiteral("Filter Process"));
    (new QVBoxLayout(filter))->addWidget(m_filterList);

    m_add = newButton(QStringLiteral("=>"), processTab);
    // The caption is only an arrow, so the description tells assistive tools what the button does.
    m_add->setAccessibleDescription(QStringLiteral("Add to the filter processes"));
    m_delete = newButton(QStringLiteral("<="), processTab);
    m_delete->setAccessibleDescription(QStringLiteral("Delete from the filter processes"));
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(current, 1);
    left->addWidget(input);
    auto* processLayout = new QHBoxLayout(processTab);
    processLayout->addLayout(left, 1);
    processLayout->addLayout(buttons);
    processLayout->addWidget(filter, 1);

    // Message: one keyword and how it is matched.
    auto* messageTab = new QWidget;
    auto* keywordLabel = new QLabel(QStringLiteral("Keyword:"), messageTab);
    m_keywordEdit = new QLineEdit(messageTab);
    keywordLabel->setBuddy(m_keywordEdit);
    nameControl(m_keywordEdit, QStringLiteral("Keyword:"));
    auto* options = newGroup(QStringLiteral(" Options "), messageTab);
    m_caseSensitive = new QCheckBox(QStringLiteral("Case sensitive"), options);
    nameControl(m_caseSensitive, m_caseSensitive->text());
    m_wholeWord = new QCheckBox(QStringLiteral("Whole word only"), options);
    nameControl(m_wholeWord, m_wholeWord->text());
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(m_caseSensitive);
    optionsLayout->addWidget(m_wholeWord);
    auto* keywordRow = new QHBoxLayout;
    keywordRow->addWidget(keywordLabel);
    keywordRow->addWidget(m_keywordEdit, 1);
    auto* messageLayout = new QVBoxLayout(messageTab);
    messageLayout->addLayout(keywordRow);
    messageLayout->addWidget(options);
    messageLayout->addStretch();

    m_tabs->addTab(processTab, QStringLiteral("Process"));
    m_tabs->addTab(messageTab, QStringLiteral("Message"));
    const int shown = m_mode == scProcess ? 0 : 1;
    // With two tabs, 1 - shown is the other one: process mode shows tab 0 and hides tab 1, message
    // mode the reverse.
    m_tabs->setTabVisible(1 - shown, false);
    m_tabs->setCurrentIndex(shown);

    m_ok = newButton(QStringLiteral("OK"), this);
    m_cancel = newButton(QStringLiteral("Cancel"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);
    resize(m_mode == scProcess ? QSize(520, 380) : QSize(380, 220));

    connect(m_add, &QPushButton::clicked, this, &TKF_Monitor_SysLogFilterForm::addClicked);
    connect(m_delete, &QPushButton::clicked, this, &TKF_Monitor_SysLogFilterForm::deleteClicked);
    connect(m_processList, &QListWidget::itemDoubleClicked, this,
            &TKF_Monitor_SysLogFilterForm::addSelected);
    connect(m_ok, &QPushButton::clicked, this, &TKF_Monitor_SysLogFilterForm::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TKF_Monitor_SysLogFilterForm::SetProcesses(const QStringList& known)
{
    m_processList->clear();
    m_processList->addItems(known);
}

void TKF_Monitor_SysLogFilterForm::SetFilterList(const QStringList& chosen)
{
    m_filterList->clear();
    m_filterList->addItems(chosen);
}

QStringList TKF_Monitor_SysLogFilterForm::FilterList() const
{
    QStringList names;
    for (int i = 0; i < m_filterList->count(); ++i)
        names.append(m_filterList->item(i)->text());
    return names;
}

// Returned as typed, with any spaces around it; only the blank check in okClicked trims.
QString TKF_Monitor_SysLogFilterForm::Keyword() const
{
    return m_keywordEdit->text();
}

// The options combine as bits: both boxes checked give sfCaseSensitive | sfWholeWord, none gives
// 0.
int TKF_Monitor_SysLogFilterForm::Flags() const
{
    return (m_caseSensitive->isChecked() ? sfCaseSensitive : 0) |
           (m_wholeWord->isChecked() ? sfWholeWord : 0);
}

void TKF_Monitor_SysLogFilterForm::addEntry(const QString& name)
{
    if (!containsExactly(m_filterList, name))
        m_filterList->addItem(name);
}

// Walks the list from top to bottom, so names are added in the order shown, not in the order they
// were selected. Names already chosen are skipped by addEntry.
void TKF_Monitor_SysLogFilterForm::addSelected()
{
    for (int i = 0; i < m_processList->count(); ++i)
        if (m_processList->item(i)->isSelected())
            addEntry(m_processList->item(i)->text());
}

// A typed name goes before the selection, which is used only when the input is blank. Clearing the
// input afterwards lets the next click add the selected names again.
void TKF_Monitor_SysLogFilterForm::addClicked()
{
    const QString input = m_inputEdit->text().trimmed();
    if (input.isEmpty()) {
        addSelected();
        return;
    }
    addEntry(input);
    m_inputEdit->clear();
}

void TKF_Monitor_SysLogFilterForm::deleteClicked()
{
    if (m_filterList->selectedItems().isEmpty())
        return;
    const auto answer = Dialogs().Question(
        this, QStringLiteral("Are you sure to delete selected filtered process?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // No, Cancel and closing the question all keep the entries.
    if (answer != QMessageBox::Yes)
        return;
    // Deleting an item also takes it out of its list widget. selectedItems() returns a separate
    // list of pointers, so the loop is not upset by the shrinking widget.
    qDeleteAll(m_filterList->selectedItems());
}

// Only message mode needs input. In process mode an empty list is accepted, and newProcessFilter
// then opens no page.
void TKF_Monitor_SysLogFilterForm::okClicked()
{
    if (m_mode == scMessage && m_keywordEdit->text().trimmed().isEmpty()) {
        Dialogs().Information(this, QStringLiteral("The keyword string can not be blank"));
        return;
    }
    accept();
}

// --- "System Log List" ---------------------------------------------------------------------------

TKF_SysLog_List::TKF_SysLog_List(QWidget* parent, const QStringList& paths)
    : TKDialogFormBase(parent), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("System Log List"));
    m_list->setAccessibleName(QStringLiteral("System Log List"));
    m_list->addItems(paths);
    // Selecting the first path at the start lets Enter accept it at once through the default
    // button.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);

    // Created without newButton because that helper turns off the automatic default, while this
    // dialog wants OK to answer Enter.
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    nameControl(m_ok, m_ok->text());
    m_ok->setDefault(true);
    m_cancel = newButton(QStringLiteral("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(360, 260);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (CanAccept())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps the dialog open with a message when nothing is selected, as with an empty list of paths.
bool TKF_SysLog_List::CanAccept()
{
    if (!m_list->selectedItems().isEmpty())
        return true;
    Dialogs().Information(this, QStringLiteral("Select once"));
    return false;
}

// Empty unless the dialog was accepted, so a path that was merely highlighted before Cancel is not
// taken for a choice.
QString TKF_SysLog_List::SelectedPath() const
{
    if (result() != QDialog::Accepted)
        return {};
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// An empty result means that nothing was chosen. The path is returned as a value, so it outlives
// the dialog that the owner deletes on return.
QString TKF_SysLog_List::Choose(QWidget* parent, const QStringList& paths)
{
    auto* dialog = NewForm<TKF_SysLog_List>(parent, paths);
    std::unique_ptr<TKF_SysLog_List> owner(dialog);
    return dialog->exec() == QDialog::Accepted ? dialog->SelectedPath() : QString();
}

} // namespace korva
