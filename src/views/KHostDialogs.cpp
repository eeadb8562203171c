/*
 * Builds the dialogs through which hosts and their groups are created, edited, tested and picked.
 * The wizard edits a working copy: its pages load from it and save back to it, and the caller's
 * host is written only once the dialog is accepted. The connection test logs in through a worker
 * on its own copy of the host, and passes back the outcome and a pinned fingerprint. Group trees
 * follow the stored hosts or views by rebuilding on each change notice. Modal dialogs run through
 * execAndFree(), which lets results be copied out before the form is deleted.
 */
#include "views/KHostDialogs.h"

#include "views/KHostConnecting.h"

#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utSerializer.h"
#include "platform/TcpSocket.h"
#include "protocol/KClientThread.h"
#include "views/KDialogs.h"
#include "views/KHostConnecting.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace korva {

namespace {

// Column 0 of a tree node carries its kind and its count under these roles. Host nodes store a
// count of 0, which the delegate takes as nothing to draw.
constexpr int kKindRole = Qt::UserRole;
constexpr int kCountRole = Qt::UserRole + 1;

const QString kBlankSpace = QStringLiteral("There is blank space");

// Turns a visible caption into the name a screen reader speaks: "&Target Group:" becomes "Target
// Group". The second trim removes a blank that stood before the colon.
QString accessibleText(const QString& caption)
{
    QString text = QString(caption).remove(u'&').trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// A caption over or beside its control: the caption's key focuses the control, and the control
// carries the caption as its accessible name.
QLabel* captionFor(const QString& caption, QWidget* control)
{
    auto* label = new QLabel(caption);
    label->setBuddy(control);
    control->setAccessibleName(accessibleText(caption));
    return label;
}

QPushButton* button(const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setAccessibleName(accessibleText(caption));
    return b;
}

// Keeps only digits and backspace of what is typed; keys that type nothing (arrows, Tab) pass.
class TKDigitKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key press before the edit sees it. Backspace, Enter and Ctrl
    // combinations either carry no text or a control character, which is not printable, so they go
    // through. Pasted text does not arrive as printable key presses and is therefore not filtered.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

QLineEdit* portEdit()
{
    // The starting text is what quick connect offers; the wizard's page replaces it with the
    // host's port when it loads. The filter is a child of the edit and is freed with it.
    auto* edit = new QLineEdit(QStringLiteral("8888"));
    edit->installEventFilter(new TKDigitKeys(edit));
    return edit;
}

QLineEdit* passwordEdit()
{
    auto* edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The first of edits that is empty after trimming, or null.
QLineEdit* firstBlank(std::initializer_list<QLineEdit*> edits)
{
    for (QLineEdit* edit : edits)
        if (edit->text().trimmed().isEmpty())
            return edit;
    return nullptr;
}

void refuse(QWidget* parent, const QString& message, QWidget* focus)
{
    // The focus is moved after the message, so that the user lands on the control to correct.
    Dialogs().Information(parent, message);
    if (focus)
        focus->setFocus();
}

// Runs a dialog modally and frees it; the parent may free it first.
template <typename Form> int execAndFree(Form* form, const std::function<void(Form*)>& onAccept)
{
    // exec() runs a nested event loop, in which the parent can be destroyed and take the form with
    // it. The guard is then null and form dangles, so neither onAccept nor delete may touch it,
    // and the outcome counts as a rejection. Otherwise onAccept runs before the delete, because it
    // reads the results from the form.
    QPointer<Form> guard(form);
    const int result = form->exec();
    if (!guard)
        return QDialog::Rejected;
    if (result == QDialog::Accepted && onAccept)
        onAccept(form);
    delete form;
    return result;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // would press one of them.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    return row;
}

// The entry count of a group node, after its name and in blue.
class TKCountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The base class draws the icon and name first; the count is then added to the right of
        // them.
        QStyledItemDelegate::paint(painter, option, index);
        const int count = index.data(kCountRole).toInt();
        if (count <= 0)
            return;
        // The option passed in lacks the item's own text and font until initStyleOption() fills
        // them in. The copy is needed because option is const, and the position below is measured
        // from that text.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget* widget = item.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        // Finds the end of the name as the style draws it, plus a gap of 4 pixels. With
        // text.left() at 20, a focus frame margin of 2 and a name 50 pixels wide, left is 20 + 3 +
        // 50 + 4 = 77.
        const int left = text.left() + margin + item.fontMetrics.horizontalAdvance(item.text) + 4;
        const bool selected = item.state & QStyle::State_Selected;
        // The view uses the same painter for the following items, so font and pen have to be put
        // back.
        painter->save();
        painter->setFont(item.font);
        painter->setPen(selected ? item.palette.color(QPalette::HighlightedText)
                                 : QColor(Qt::blue));
        painter->drawText(
            QRect(left, item.rect.top(), item.rect.right() - left, item.rect.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, countText(count));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class knows nothing of the count, so its width is added here under the same
        // condition as in paint(). Without it, a column sized to its contents would cut the count
        // off.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int count = index.data(kCountRole).toInt();
        if (count > 0)
            size.rwidth() += option.fontMetrics.horizontalAdvance(countText(count)) + 6;
        return size;
    }

private:
    static QString countText(int count) { return QStringLiteral("(%1)").arg(count); }
};

QIcon nodeIcon(TKGroupPickerTree::TKNodeKind kind)
{
    // Desktops without an icon theme, or with one that lacks the name, get the style's standard
    // icon instead.
    const QStyle* style = QApplication::style();
    if (kind == TKGroupPickerTree::nkHost)
        return QIcon::fromTheme(QStringLiteral("computer"),
                                style->standardIcon(QStyle::SP_ComputerIcon));
    return QIcon::fromTheme(QStringLiteral("folder"), style->standardIcon(QStyle::SP_DirIcon));
}

// The system's short date and long time, without the zone the long form may carry.
QString localDateTime(const QDateTime& moment)
{
    // The long time format may end in a zone specifier, and a plain QTime has no zone to show. A
    // format of "HH:mm:ss t" loses its t, and simplified() then removes the blank left behind,
    // giving "HH:mm:ss".
    const QLocale locale = QLocale::system();
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(u't');
    return locale.toString(moment.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(moment.time(), time.simplified());
}

} // namespace

// --- the group tree ------------------------------------------------------------------------------

TKGroupPickerTree::TKGroupPickerTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of its delegate, so the tree is made its parent to free it.
    setItemDelegate(new TKCountDelegate(this));
}

void TKGroupPickerTree::unbind()
{
    // Without this, a tree bound a second time would still follow its first list as well. Clearing
    // both roots keeps at most one of them set, which is what Rebuild() chooses by.
    disconnect(m_following);
    m_hosts = nullptr;
    m_views = nullptr;
}

void TKGroupPickerTree::BindHosts(TKHostGroupItem* root, bool groupsOnly)
{
    unbind();
    // The root is only pointed to, so it must outlive the binding. It and m_groupsOnly are set
    // before Rebuild(), which reads both.
    m_hosts = root;
    m_groupsOnly = groupsOnly;
    m_following =
        connect(HostsNotifier(), &StoreNotifier::listChanged, this, &TKGroupPickerTree::Rebuild);
    Rebuild();
}

void TKGroupPickerTree::BindViews(TKMultiViewGroupItem* root)
{
    unbind();
    m_views = root;
    m_groupsOnly = true;
    m_following =
        connect(ViewsNotifier(), &StoreNotifier::listChanged, this, &TKGroupPickerTree::Rebuild);
    Rebuild();
}

void TKGroupPickerTree::Rebuild()
{
    // The path has to be taken before clear(), which destroys the nodes. Selection is restored by
    // names, so it survives new node objects but not a rename or removal of the node or of a group
    // above it; then nothing is reselected. Branches the user had collapsed come back expanded.
    // With no root bound the tree stays empty.
    const QString focused = FocusedPath();
    clear();
    if (m_hosts)
        addHostGroup(nullptr, m_hosts);
    else if (m_views)
        addViewGroup(nullptr, m_views);
    expandAll();
    if (!focused.isEmpty())
        SelectPath(focused);
}

QTreeWidgetItem* TKGroupPickerTree::addNode(QTreeWidgetItem* parent, const QString& name,
                                            TKNodeKind kind, int count)
{
    // Either constructor attaches the node at once, to its parent node or to the top level of the
    // tree, and that owner frees it.
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, name);
    node->setIcon(0, nodeIcon(kind));
    node->setData(0, kKindRole, int(kind));
    node->setData(0, kCountRole, count);
    return node;
}

void TKGroupPickerTree::addHostGroup(QTreeWidgetItem* parent, TKHostGroupItem* group)
{
    // The group passed in gets no node itself, so the children of the root become the top level.
    // Subgroups are added before hosts, an order SelectPath() depends on when a group and a host
    // share a name.
    for (int i = 0; i < group->Groups.Count(); ++i) {
        TKHostGroupItem* sub = group->Groups.Items(i);
        // With groups only, the count covers direct subgroups: a group holding 2 subgroups and 5
        // hosts shows (2), as its hosts are not listed.
        const int count = m_groupsOnly ? sub->Groups.Count() : sub->EntryCount();
        addHostGroup(addNode(parent, sub->Name, nkGroup, count), sub);
    }
    if (m_groupsOnly)
        return;
    for (int i = 0; i < group->Hosts.Count(); ++i) {
        const TKHostItem* host = group->Hosts.Items(i);
        QTreeWidgetItem* node = addNode(parent, host->Name, nkHost, 0);
        node->setToolTip(0, QStringLiteral("%1@%2:%3\n\n%4")
                                .arg(host->Username, host->Address)
                                .arg(host->Port)
                                .arg(host->Description));
    }
}

void TKGroupPickerTree::addViewGroup(QTreeWidgetItem* parent, TKMultiViewGroupItem* group)
{
    // Only groups are listed here, never the views in them, and the count is again that of the
    // direct subgroups.
    for (int i = 0; i < group->Groups.Count(); ++i) {
        TKMultiViewGroupItem* sub = group->Groups.Items(i);
        addViewGroup(addNode(parent, sub->Name, nkGroup, sub->Groups.Count()), sub);
    }
}

TKGroupPickerTree::TKNodeKind TKGroupPickerTree::Kind(const QTreeWidgetItem* node)
{
    return TKNodeKind(node->data(0, kKindRole).toInt());
}

int TKGroupPickerTree::Count(const QTreeWidgetItem* node)
{
    return node->data(0, kCountRole).toInt();
}

QString TKGroupPickerTree::FocusedPath() const
{
    // Walks from the current node up to the top, putting each name in front. For "Web 1" inside
    // "Servers" the result is "Servers","Web 1"; the quotes keep names with blanks or commas whole
    // when SelectPath() parses them. Without a current node the path is empty. A current host adds
    // its own name as the last part.
    QStringList names;
    for (const QTreeWidgetItem* node = currentItem(); node; node = node->parent())
        names.prepend(QLatin1Char('"') + node->text(0) + QLatin1Char('"'));
    return names.join(QLatin1Char(','));
}

bool TKGroupPickerTree::FocusedIsGroup() const
{
    const QTreeWidgetItem* node = currentItem();
    return node && Kind(node) == nkGroup;
}

bool TKGroupPickerTree::SelectPath(const QString& path)
{
    // As the models resolve paths: at each level the first entry of that name, groups before
    // hosts (the order of the nodes).
    QTreeWidgetItem* node = nullptr;
    // The path must match down to its last name. If a level is missing, the function returns false
    // before touching the selection, so the earlier current node stays. Empty names are skipped,
    // and a path with nothing else in it also gives false.
    for (const QString& name : ParseCommaText(path)) {
        if (name.isEmpty())
            continue;
        QTreeWidgetItem* next = nullptr;
        const int count = node ? node->childCount() : topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* child = node ? node->child(i) : topLevelItem(i);
            if (child->text(0) == name)
                next = child;
        }
        if (!next)
            return false;
        node = next;
    }
    if (!node)
        return false;
    setCurrentItem(node);
    node->setSelected(true);
    scrollToItem(node);
    return true;
}

// --- the host wizard -----------------------------------------------------------------------------

TKF_Host_Wizzard::TKF_Host_Wizzard(QWidget* parent, const TKHostItem* host,
                                   const QString& groupPath)
    : TKWizzardDialogBase(parent), m_editMode(host && !host->IsEmpty()), m_groupPath(groupPath)
{
    // A non-null pointer is not enough for edit mode: a host that reports itself empty is treated
    // as a new one, and the working copy stays at its defaults.
    if (m_editMode)
        m_host = *host;
    setWindowTitle(QStringLiteral("Host Wizard"));
    Painter().SetTitle(windowTitle());
}

void TKF_Host_Wizzard::InitializeForm()
{
    TKWizzardDialogBase::InitializeForm();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Editing starts with the folder page, where the host can be moved to another group. A new
    // host starts with its name, its group being the path the caller gave.
    if (m_editMode)
        ShowPage(WizzardPageClass<TKF_Host_Wizzard_TargetFolder>());
    else
        ShowPage(WizzardPageClass<TKF_Host_Wizzard_Display>());
}

bool TKF_Host_Wizzard::Run(QWidget* parent, TKHostItem& host, QString& groupPath)
{
    // host and groupPath are written only when the wizard is accepted. After a cancel both still
    // hold what the caller passed in.
    auto* wizard = NewForm<TKF_Host_Wizzard>(parent, &host, groupPath);
    return execAndFree<TKF_Host_Wizzard>(wizard, [&](TKF_Host_Wizzard* done) {
               host = done->WorkingCopy();
               groupPath = done->GroupPath();
           }) == QDialog::Accepted;
}

TKHostItem* TKF_Host_Wizzard::NewHost(QWidget* parent, const QString& groupPath)
{
    TKHostItem host;
    QString path = groupPath;
    if (!Run(parent, host, path))
        return nullptr;
    const TKHostNode node = ResolveGroupPath(path, HostRoot());
    // A path that leads nowhere or ends at a host names no usable group, and the new host then
    // goes to the root.
    TKHostGroupItem* group = node.Group && !node.Host ? node.Group : HostRoot();
    // The lock covers both the adding and the copying of the fields, so the half-filled entry
    // exists only while the group is locked. The former value is put back instead of false, so
    // that a lock set by the caller survives.
    const bool locked = group->Locked;
    group->Locked = true;
    TKHostItem* added = group->Hosts.Add();
    *added = host;
    group->Locked = locked;
    return added;
}

bool TKF_Host_Wizzard::EditHost(QWidget* parent, TKHostItem& host)
{
    TKHostGroupItem* old = host.ParentGroup();
    const QString oldPath = old ? korva::GroupPath({old, nullptr}) : QString();
    QString path = oldPath;
    if (!Run(parent, host, path))
        return false;
    // By now Run() has written the edited fields into host, so the remaining steps only concern a
    // move. An unchanged path, or a host that belongs to no collection, needs none.
    if (path == oldPath || !host.Collection())
        return true;
    const TKHostNode node = ResolveGroupPath(path, HostRoot());
    // A path that no longer leads to a group, or one that leads back to the old group, leaves the
    // host where it is. The edit itself still counts as done, hence true.
    if (!node.Group || node.Host || node.Group == old)
        return true;
    TKHostGroupItem* root = HostRoot();
    const bool locked = root->Locked;
    root->Locked = true;
    // The same object changes collections instead of being copied, so pointers to it stay valid.
    // It must leave the old collection before the new one takes it. The root stays locked over
    // both steps, during which the host is in neither.
    host.Collection()->Extract(&host);
    node.Group->Hosts.Insert(&host);
    root->Locked = locked;
    return true;
}

TKHostItem TKF_Host_Wizzard::PagesHost()
{
    // Lets a page try out what has been entered without committing it. SaveModifiedPages() writes
    // into the working copy, so that copy and the group path are remembered, the result is taken,
    // and both are put back. The same happens when saving throws, before the exception goes on to
    // the caller.
    const TKHostItem kept = m_host;
    const QString keptPath = m_groupPath;
    TKHostItem pages;
    try {
        SaveModifiedPages();
        pages = m_host;
    } catch (...) {
        m_host = kept;
        m_groupPath = keptPath;
        throw;
    }
    m_host = kept;
    m_groupPath = keptPath;
    return pages;
}

// --- its pages -----------------------------------------------------------------------------------

TKHostWizzardPage::TKHostWizzardPage(TKWizzardFormBase* wizard, QWidget* parent,
                                     const QString& caption, const QString& heading)
    : TKWizzardPageFormBase(wizard, parent), m_heading(new QLabel(heading))
{
    setWindowTitle(caption);
    QFont font = m_heading->font();
    font.setBold(true);
    // A font of 10 points gives a heading of 12.5.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    m_heading->setFont(font);
    m_heading->setAccessibleName(heading);
}

TKF_Host_Wizzard_TargetFolder::TKF_Host_Wizzard_TargetFolder(TKWizzardFormBase* wizard,
                                                             QWidget* parent)
    : TKHostWizzardPage(wizard, parent, QStringLiteral("Target Folder"),
                        QStringLiteral("Welcome to Host Wizard")),
      m_tree(new TKGroupPickerTree)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addSpacing(8);
    layout->addWidget(captionFor(QStringLiteral("&Target Group:"), m_tree));
    layout->addWidget(m_tree, 1);
    // False lists the hosts too, so a host can be the current node; ValidateSettings() accepts
    // nothing but a group.
    m_tree->BindHosts(HostRoot(), false);
}

const TKWizzardPageClass* TKF_Host_Wizzard_TargetFolder::NextPage()
{
    return WizzardPageClass<TKF_Host_Wizzard_Display>();
}

bool TKF_Host_Wizzard_TargetFolder::ValidateSettings()
{
    if (m_tree->FocusedIsGroup())
        return true;
    refuse(this, QStringLiteral("Select group folder"), m_tree);
    return false;
}

void TKF_Host_Wizzard_TargetFolder::LoadSettings()
{
    // An empty path, or one whose group is gone, selects nothing here.
    const QString path = HostWizzard()->GroupPath();
    if (!path.isEmpty() && m_tree->SelectPath(path))
        m_tree->setFocus();
}

void TKF_Host_Wizzard_TargetFolder::SaveSettings()
{
    HostWizzard()->SetGroupPath(m_tree->FocusedPath());
}

TKF_Host_Wizzard_Display::TKF_Host_Wizzard_Display(TKWizzardFormBase* wizard, QWidget* parent)
    : TKHostWizzardPage(wizard, parent, QStringLiteral("Host Display"),
                        QStringLiteral("Input Host Display")),
      m_name(new QLineEdit), m_description(new QLineEdit)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addSpacing(12);
    auto* form = new QFormLayout;
    form->addRow(captionFor(QStringLiteral("Display &Name:"), m_name), m_name);
    form->addRow(captionFor(QStringLiteral("&Description:"), m_description), m_description);
    layout->addLayout(form);
    layout->addStretch(1);
}

const TKWizzardPageClass* TKF_Host_Wizzard_Display::NextPage()
{
    return WizzardPageClass<TKF_Host_Wizzard_Connection>();
}

bool TKF_Host_Wizzard_Display::IsModified()
{
    return m_name->text() != WorkingCopy().Name ||
           m_description->text() != WorkingCopy().Description;
}

bool TKF_Host_Wizzard_Display::ValidateSettings()
{
    // Trimming serves the check alone: a name of blanks is refused, but an accepted name is saved
    // exactly as typed.
    if (!m_name->text().trimmed().isEmpty())
        return true;
    refuse(this, kBlankSpace, m_name);
    return false;
}

void TKF_Host_Wizzard_Display::LoadSettings()
{
    m_name->setText(WorkingCopy().Name);
    m_description->setText(WorkingCopy().Description);
}

void TKF_Host_Wizzard_Display::SaveSettings()
{
    WorkingCopy().Name = m_name->text();
    WorkingCopy().Description = m_description->text();
}

// The page calls the test through this replaceable function instead of opening the dialog
// directly. If it is empty, TestConnect() counts the test as not passed.
std::function<bool(QWidget*, TKHostItem&)> TKF_Host_Wizzard_Connection::RunTest =
    [](QWidget* parent, TKHostItem& host) { return TKF_Host_TestConnect::Run(parent, host); };

TKF_Host_Wizzard_Connection::TKF_Host_Wizzard_Connection(TKWizzardFormBase* wizard, QWidget* parent)
    : TKHostWizzardPage(wizard, parent, QStringLiteral("Host Connection"),
                        QStringLiteral("Input Host Connection")),
      m_address(new QLineEdit), m_port(portEdit()), m_username(new QLineEdit),
      m_password(passwordEdit()),
      m_tls(new QCheckBox(QStringLiteral("&Encrypt the connection (TLS)"))),
      m_fingerprintText(new QLabel), m_forget(button(QStringLiteral("F&orget"))),
      m_test(button(QStringLiteral("Test Co&nnect")))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addSpacing(12);
    auto* form = new QFormLayout;
    m_port->setMaximumWidth(80);
    form->addRow(captionFor(QStringLiteral("&Host:"), m_address), m_address);
    form->addRow(captionFor(QStringLiteral("Por&t:"), m_port), m_port);
    form->addRow(captionFor(QStringLiteral("&Username:"), m_username), m_username);
    form->addRow(captionFor(QStringLiteral("&Password:"), m_password), m_password);
    m_tls->setAccessibleName(QStringLiteral("Encrypt the connection (TLS)"));
    form->addRow(QStringLiteral("Encryption:"), m_tls);
    // The fingerprint is long: a fixed-pitch font keeps its pairs in columns to compare.
    m_fingerprintText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_fingerprintText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fingerprintText->setAccessibleName(QStringLiteral("Pinned certificate"));
    m_forget->setAutoDefault(false);
    m_forget->setToolTip(QStringLiteral("Forget the pinned certificate: the next connection asks "
                                        "again whether to trust the agent's certificate"));
    auto* certificateRow = new QHBoxLayout;
    certificateRow->addWidget(m_fingerprintText, 1);
    certificateRow->addWidget(m_forget, 0, Qt::AlignTop);
    auto* certificate = new QLabel(QStringLiteral("Certificate:"));
    certificate->setBuddy(m_forget);
    form->addRow(certificate, certificateRow);
    auto* test = new QLabel(QStringLiteral("Test Connect:"));
    test->setBuddy(m_test);
    m_test->setAutoDefault(false);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(m_test);
    testRow->addStretch(1);
    form->addRow(test, testRow);
    layout->addLayout(form);
    layout->addStretch(1);

    // Consent to go on without a test holds only for the values it was given for, so a change to
    // any of them withdraws it. The encryption box and the Forget button do the same below.
    for (QLineEdit* edit : {m_address, m_port, m_username, m_password})
        connect(edit, &QLineEdit::textChanged, this, [this] { m_untestedConfirmed = false; });
    connect(m_tls, &QCheckBox::toggled, this, [this] {
        m_untestedConfirmed = false;
        showFingerprint();
    });
    connect(m_forget, &QPushButton::clicked, this, [this] {
        // Only the page's own copy of the pin is dropped. The working copy keeps its fingerprint
        // until SaveSettings() runs.
        m_fingerprint.clear();
        m_untestedConfirmed = false;
        showFingerprint();
    });
    connect(m_test, &QPushButton::clicked, this, [this] { TestConnect(); });
    showFingerprint();
}

QString TKF_Host_Wizzard_Connection::FingerprintText() const
{
    return m_fingerprintText->text();
}

void TKF_Host_Wizzard_Connection::showFingerprint()
{
    // Three cases are shown: a pin, no pin with TLS, and no encryption. A pin is shown and can be
    // forgotten even while TLS is off. Wrapping is on for the explanatory texts alone, since a
    // fingerprint already comes as a formatted block that wrapping could break up.
    const bool tls = m_tls->isChecked();
    const QString text = FingerprintBlock(m_fingerprint);
    m_fingerprintText->setWordWrap(m_fingerprint.isEmpty());
    m_fingerprintText->setText(
        !m_fingerprint.isEmpty() ? text
        : tls ? QStringLiteral("None pinned: a certificate no authority vouches for is shown at "
                               "the first connection, to trust or refuse")
              : QStringLiteral("Not encrypted"));
    m_fingerprintText->setEnabled(tls || !m_fingerprint.isEmpty());
    m_forget->setEnabled(!m_fingerprint.isEmpty());
}

const TKWizzardPageClass* TKF_Host_Wizzard_Connection::NextPage()
{
    return WizzardPageClass<TKF_Host_Wizzard_Monitor>();
}

bool TKF_Host_Wizzard_Connection::differs() const
{
    const TKHostItem& host = WorkingCopy();
    // The port is compared as a number, so " 8888" or "08888" does not differ from 8888. Text that
    // is not a number reads as 0.
    return m_address->text() != host.Address || m_port->text().trimmed().toInt() != host.Port ||
           m_username->text() != host.Username || m_password->text() != host.Password ||
           m_tls->isChecked() != HostUsesTls(host) || m_fingerprint != HostTlsFingerprint(host);
}

bool TKF_Host_Wizzard_Connection::IsModified()
{
    // This query has a side effect: whenever the page differs from the working copy, an earlier
    // test result is discarded. Calls to it therefore cannot be added or moved freely.
    const bool modified = differs();
    if (modified)
        m_testPassed = false;
    return modified;
}

bool TKF_Host_Wizzard_Connection::ValidateSettings()
{
    // Blanks are looked for first, so an empty port is reported as blank and not as a wrong
    // number. The first blank field in the order of the list gets the focus.
    if (QLineEdit* blank = firstBlank({m_address, m_port, m_username, m_password})) {
        refuse(this, kBlankSpace, blank);
        return false;
    }
    bool number = false;
    m_port->text().trimmed().toInt(&number);
    if (!number) {
        refuse(this, QStringLiteral("Port number is digit"), m_port);
        return false;
    }
    // A host being edited may be saved without a test. A new one needs a passed test or the user's
    // earlier consent.
    if (HostWizzard()->EditMode() || m_testPassed || m_untestedConfirmed)
        return true;
    // Yes alone continues; No, Cancel and closing the question all keep the user on the page.
    if (Dialogs().Question(this, QStringLiteral("Test not try or succeeded!! Continue?"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
        QMessageBox::Yes)
        return false;
    // Remembered so that the question is not repeated when the page is validated again with the
    // same values.
    m_untestedConfirmed = true;
    return true;
}

void TKF_Host_Wizzard_Connection::LoadSettings()
{
    const TKHostItem& host = WorkingCopy();
    m_address->setText(host.Address);
    m_port->setText(QString::number(host.Port));
    m_username->setText(host.Username);
    m_password->setText(host.Password);
    m_tls->setChecked(HostUsesTls(host));
    m_fingerprint = HostTlsFingerprint(host);
    // Needed although the encryption box has a handler that does the same: toggled is not emitted
    // when the state stays as it was, and when it is emitted, the handler still sees the previous
    // m_fingerprint.
    showFingerprint();
}

void TKF_Host_Wizzard_Connection::SaveSettings()
{
    TKHostItem& host = WorkingCopy();
    host.Address = m_address->text();
    host.Port = m_port->text().trimmed().toInt();
    host.Username = m_username->text();
    host.Password = m_password->text();
    SetHostUsesTls(host, m_tls->isChecked());
    SetHostTlsFingerprint(host, m_fingerprint);
}

void TKF_Host_Wizzard_Connection::TestConnect()
{
    // After a passed test the button does nothing until IsModified() finds a difference and resets
    // the flag.
    if (m_testPassed)
        return;
    // The test gets its own copy, filled with what the pages show now. If collecting it throws, no
    // test runs, and PagesHost() has already restored the wizard's data.
    TKHostItem host;
    try {
        host = HostWizzard()->PagesHost();
    } catch (...) {
        return;
    }
    m_testPassed = RunTest && RunTest(this, host);
    // A certificate trusted during the test is the page's pin from now on.
    if (const QString pinned = HostTlsFingerprint(host);
        !pinned.isEmpty() && pinned != m_fingerprint) {
        // The tested copy is dropped at the end of this function, so the pin has to be taken over
        // here to reach the host through SaveSettings(). This does not depend on the test having
        // passed.
        m_fingerprint = pinned;
        showFingerprint();
    }
}

TKF_Host_Wizzard_Monitor::TKF_Host_Wizzard_Monitor(TKWizzardFormBase* wizard, QWidget* parent)
    : TKHostWizzardPage(wizard, parent, QStringLiteral("Host Monitor"),
                        QStringLiteral("Select Host Monitoring Data")),
      m_selectAll(button(QStringLiteral("Select &All")))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addSpacing(12);
    auto* group = new QGroupBox(QStringLiteral(" &Monitor Data "));
    group->setAccessibleName(accessibleText(group->title()));
    auto* grid = new QGridLayout(group);
    // The order matters: the box at index i stands for bit i + 1 of the categories. Reordering the
    // captions would change what stored values mean.
    const QStringList texts = {QStringLiteral("CPU"),     QStringLiteral("Memory"),
                               QStringLiteral("Disk"),    QStringLiteral("Network"),
                               QStringLiteral("Process"), QStringLiteral("System Log")};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* box = new QCheckBox(texts.at(i));
        box->setAccessibleName(texts.at(i));
        m_boxes.append(box);
        // Fills the grid column by column, three boxes to a column: "Process" at index 4 goes to
        // row 1, column 1.
        grid->addWidget(box, int(i % 3), int(i / 3));
    }
    m_selectAll->setAutoDefault(false);
    grid->addWidget(m_selectAll, 3, 0, Qt::AlignLeft);
    layout->addWidget(group);
    layout->addStretch(1);
    connect(m_selectAll, &QPushButton::clicked, this, [this] {
        for (QCheckBox* box : std::as_const(m_boxes))
            box->setChecked(true);
    });
}

const TKWizzardPageClass* TKF_Host_Wizzard_Monitor::NextPage()
{
    return WizzardPageClass<TKF_Host_Wizzard_Finish>();
}

uint8_t TKF_Host_Wizzard_Monitor::boxBits() const
{
    // "CPU" at index 0 gives 2 and "Disk" at index 2 gives 8, so these two together make 10. All
    // six boxes make 126, or 0x7E.
    uint8_t bits = 0;
    for (qsizetype i = 0; i < m_boxes.size(); ++i)
        if (m_boxes.at(i)->isChecked())
            bits |= uint8_t(1u << (i + 1));
    return bits;
}

bool TKF_Host_Wizzard_Monitor::IsModified()
{
    // The mask leaves out bits 0 and 7, which have no box; otherwise a host with one of them set
    // would always seem modified.
    return boxBits() != (WorkingCopy().Options.Categories & 0x7E);
}

bool TKF_Host_Wizzard_Monitor::ValidateSettings()
{
    if (boxBits() != 0)
        return true;
    refuse(this, QStringLiteral("Empty selection"), m_boxes.first());
    return false;
}

void TKF_Host_Wizzard_Monitor::LoadSettings()
{
    for (qsizetype i = 0; i < m_boxes.size(); ++i)
        m_boxes.at(i)->setChecked(WorkingCopy().Options.Categories & (1u << (i + 1)));
}

void TKF_Host_Wizzard_Monitor::SaveSettings()
{
    uint8_t& categories = WorkingCopy().Options.Categories;
    // Bit 0 has no box and is carried over, while the other bits come from the boxes. Categories
    // of 0x03 with only "Memory" ticked become 0x01 | 0x04 = 0x05.
    categories = uint8_t((categories & 1u) | boxBits());
}

TKF_Host_Wizzard_Finish::TKF_Host_Wizzard_Finish(TKWizzardFormBase* wizard, QWidget* parent)
    : TKHostWizzardPage(wizard, parent, QStringLiteral("Host Finish"), QString())
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addStretch(1);
}

void TKF_Host_Wizzard_Finish::LoadSettings()
{
    // The base constructor was given an empty heading, so the text is set here, once the mode is
    // known from the wizard. The accessible name was set from that empty heading too and does not
    // follow the label, so it is set again.
    const QString text = HostWizzard()->EditMode() ? QStringLiteral("Host edit completed")
                                                   : QStringLiteral("New host regist completed");
    m_heading->setText(text);
    m_heading->setAccessibleName(text);
}

// --- quick connect -------------------------------------------------------------------------------

TKF_Host_QuickConnect::TKF_Host_QuickConnect(QWidget* parent)
    : TKDialogFormBase(parent), m_address(new QLineEdit), m_username(new QLineEdit),
      m_password(passwordEdit()), m_port(portEdit()), m_ok(button(QStringLiteral("&Ok")))
{
    setWindowTitle(QStringLiteral("Quick Connect"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Host Information "));
    group->setAccessibleName(accessibleText(group->title()));
    auto* grid = new QGridLayout(group);
    m_port->setMaximumWidth(70);
    grid->addWidget(captionFor(QStringLiteral("Host:"), m_address), 0, 0);
    grid->addWidget(m_address, 0, 1);
    grid->addWidget(captionFor(QStringLiteral("Port:"), m_port), 0, 2);
    grid->addWidget(m_port, 0, 3);
    grid->addWidget(captionFor(QStringLiteral("User:"), m_username), 1, 0);
    grid->addWidget(m_username, 1, 1, 1, 3);
    grid->addWidget(captionFor(QStringLiteral("Password:"), m_password), 2, 0);
    grid->addWidget(m_password, 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    QPushButton* cancel = button(QStringLiteral("&Cancel"));
    layout->addLayout(buttonRow({m_ok, cancel}));
    // expandedTo() takes the larger value in each direction: a size hint of 390 by 210 gives 430
    // by 210. Large fonts can therefore enlarge the dialog but not cut off its contents.
    setFixedSize(QSize(430, 180).expandedTo(sizeHint()));

    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (CanAccept())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TKF_Host_QuickConnect::CanAccept()
{
    if (QLineEdit* blank = firstBlank({m_address, m_port, m_username, m_password})) {
        refuse(this, QStringLiteral("Input host information correctly"), blank);
        return false;
    }
    return true;
}

void TKF_Host_QuickConnect::AssignTo(TKHostItem& host) const
{
    // Only these four fields are written; whatever else the caller's host holds, such as its name,
    // stays.
    host.Address = m_address->text();
    // Only a paste brings anything but digits here; such a port reads as 0.
    host.Port = m_port->text().trimmed().toInt();
    host.Username = m_username->text();
    host.Password = m_password->text();
}

bool TKF_Host_QuickConnect::Run(QWidget* parent, TKHostItem& host)
{
    return execAndFree<TKF_Host_QuickConnect>(
               NewForm<TKF_Host_QuickConnect>(parent),
               [&](TKF_Host_QuickConnect* done) { done->AssignTo(host); }) == QDialog::Accepted;
}

// --- connection test -----------------------------------------------------------------------------

int TKF_Host_TestConnect::ConnectTimeout = 0;
int TKF_Host_TestConnect::ReplyTimeout = 0;

TKF_Host_TestConnect::TKF_Host_TestConnect(QWidget* parent, const TKHostItem& host)
    : TKDialogFormBase(parent), m_host(host), m_text(new QPlainTextEdit),
      m_ok(button(QStringLiteral("&Ok"))), m_cancel(button(QStringLiteral("&Cancel")))
{
    setWindowTitle(QStringLiteral("Test Connect"));
    resize(500, 450);
    auto* layout = new QVBoxLayout(this);
    m_text->setReadOnly(true);
    m_text->setAccessibleName(QStringLiteral("Test Connect"));
    layout->addWidget(m_text, 1);
    layout->addLayout(buttonRow({m_ok, m_cancel}));
    // Disabled until the login has ended, so that until then the dialog can only be cancelled.
    m_ok->setEnabled(false);
    // After a failed test, Ok closes the dialog as a rejection, so Run() does not take its result
    // over.
    connect(m_ok, &QPushButton::clicked, this, [this] { m_success ? accept() : reject(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TKF_Host_TestConnect::~TKF_Host_TestConnect()
{
    // Covers a dialog destroyed without being closed, for example by its parent. After done() the
    // worker is already gone and this does nothing.
    stopWorker();
}

void TKF_Host_TestConnect::InitializeForm()
{
    TKDialogFormBase::InitializeForm();
    m_text->appendPlainText(QStringLiteral("Connect to: %1 (%2)")
                                .arg(m_host.Name, localDateTime(QDateTime::currentDateTime())));
    m_text->appendPlainText(QStringLiteral("Host: ") + m_host.Address);
    m_text->appendPlainText(QStringLiteral("Port: ") + QString::number(m_host.Port));
    m_text->appendPlainText(QStringLiteral("Username: ") + m_host.Username);
    m_text->appendPlainText(QStringLiteral("Password: ") + QString(m_host.Password.size(), u'*'));
    m_text->appendPlainText(QStringLiteral("TLS: ") +
                            (HostUsesTls(m_host) ? QStringLiteral("Yes") : QStringLiteral("No")));
    m_text->appendPlainText(QString());

    m_worker = std::make_unique<TKClientThread>();
    m_worker->SetHostItem(m_host);
    // With both timeouts at 0 the client keeps its own. If just one is set, the other is passed as
    // the socket default, because SetTimeouts() takes the two together.
    if (ConnectTimeout > 0 || ReplyTimeout > 0)
        m_worker->Client()->SetTimeouts(
            ConnectTimeout > 0 ? ConnectTimeout : TcpSocket::kDefaultConnectTimeoutMs,
            ReplyTimeout > 0 ? ReplyTimeout : TcpSocket::kDefaultReplyTimeoutMs);
    // The callbacks capture this dialog and are set before the login is queued, so that neither
    // its end nor a certificate question can be missed.
    m_worker->OnCommandsFinished = [this](TKClientThread*) { commandsFinished(); };
    m_worker->OnTrustCertificate = [this](TKClientThread*, const TlsPeer& peer) {
        if (!AskTrustCertificate(this, m_host, peer))
            return false;
        // Written to the dialog's copy of the host. It reaches the caller's host only if the
        // dialog is then accepted, in Run().
        SetHostTlsFingerprint(m_host, peer.fingerprint);
        m_text->appendPlainText(QStringLiteral("Certificate: trusted, fingerprint pinned"));
        return true;
    };
    // A single login command is the whole test; its end calls commandsFinished().
    m_worker->ExecuteCommands({TKClientCommandItem{TKClientCommand::Login, false, {}}});
}

void TKF_Host_TestConnect::commandsFinished()
{
    m_success = !m_worker->LastCommandFailed();
    m_finished = true;
    if (m_success) {
        const TKClient& client = *m_worker->Client();
        m_text->appendPlainText(
            QStringLiteral("Encryption: ") +
            (client.Encrypted() ? TlsDescription(client.TlsInfo()) : QStringLiteral("None")));
    } else if (!m_worker->ErrorText().isEmpty()) {
        m_text->appendPlainText(m_worker->ErrorText().trimmed());
    }
    m_text->appendPlainText(m_success ? QStringLiteral("Result: Succeeded")
                                      : QStringLiteral("Result: Failed"));
    // Enabled after a failure too, so that the user can read the report before leaving. What Ok
    // then does depends on m_success.
    m_ok->setEnabled(true);
    m_ok->setFocus();
}

void TKF_Host_TestConnect::stopWorker()
{
    if (!m_worker)
        return;
    // Cleared before aborting, so that the end of the aborted login does not write a result into a
    // dialog that is closing.
    m_worker->OnCommandsFinished = nullptr;
    const TKClientState state = m_worker->State();
    if (state == TKClientState::Connecting || state == TKClientState::Executing)
        m_worker->Abort();
    // Ends the thread, waiting for it, and the agent connection with it.
    m_worker.reset();
}

void TKF_Host_TestConnect::done(int result)
{
    // QDialog sends accept(), reject() and the closing of a visible dialog through done(), so the
    // worker is gone before exec() returns. The outcome and the host copy are members of the
    // dialog and can still be read afterwards.
    stopWorker();
    TKDialogFormBase::done(result);
}

QStringList TKF_Host_TestConnect::Lines() const
{
    return m_text->toPlainText().split(u'\n');
}

bool TKF_Host_TestConnect::Run(QWidget* parent, TKHostItem& host)
{
    bool passed = false;
    // The return value can be ignored, because passed is set only when the dialog is accepted. A
    // fingerprint trusted in a test that is then cancelled, or that fails, is not copied to host.
    execAndFree<TKF_Host_TestConnect>(
        NewForm<TKF_Host_TestConnect>(parent, host), [&](TKF_Host_TestConnect* done) {
            passed = done->Succeeded();
            SetHostTlsFingerprint(host, HostTlsFingerprint(done->Host()));
        });
    return passed;
}

// --- group picker --------------------------------------------------------------------------------

TKF_BrowseGroup::TKF_BrowseGroup(QWidget* parent)
    : TKDialogFormBase(parent), m_tree(new TKGroupPickerTree), m_ok(button(QStringLiteral("&Ok")))
{
    setWindowTitle(QStringLiteral("Browse Group"));
    resize(400, 400);
    auto* layout = new QVBoxLayout(this);
    m_tree->setAccessibleName(QStringLiteral("Groups"));
    layout->addWidget(m_tree, 1);
    QPushButton* cancel = button(QStringLiteral("&Cancel"));
    layout->addLayout(buttonRow({m_ok, cancel}));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TKF_BrowseGroup::browse(QWidget* parent, QString& path, bool views)
{
    auto* dialog = NewForm<TKF_BrowseGroup>(parent);
    if (views)
        dialog->Tree()->BindViews(ViewRoot());
    else
        dialog->Tree()->BindHosts(HostRoot(), true);
    // Comes after the binding, since it searches the nodes the binding has just built. An unknown
    // path leaves nothing preselected.
    dialog->Tree()->SelectPath(path);
    return execAndFree<TKF_BrowseGroup>(dialog, [&](TKF_BrowseGroup* done) {
               // Accepting without a current group gives an empty path; cancelling leaves path as
               // it was.
               path = done->Tree()->FocusedPath();
           }) == QDialog::Accepted;
}

bool TKF_BrowseGroup::BrowseHostGroup(QWidget* parent, QString& path)
{
    return browse(parent, path, false);
}

bool TKF_BrowseGroup::BrowseViewGroup(QWidget* parent, QString& path)
{
    return browse(parent, path, true);
}

} // namespace korva
