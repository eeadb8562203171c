#include "utHostPolicy.h"

#include "config/KStoreSaver.h"
#include "config/KStoreWatcher.h"
#include "config/utNamedTree.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/StoreFile.h"
#include "platform/utLog.h"

#include <QCoreApplication>
#include <QFile>

#include <memory>

namespace korva {

namespace {

// The console is not the hosts file's only writer: korva-cli adds hosts to it while the console
// runs. So the console remembers the file as it last read or wrote it (base, and its bytes).
// Whenever the file changes on disk, and before each save, it reads the file under the file's
// lock; when the file is no longer what the console knows, another program wrote it, and its
// changes are merged into the console's tree (MergeHostTrees: the console's own unsaved edits
// win where both changed the same thing), which is then written. The console's own writes come
// back from the watcher as the bytes it knows and change nothing.
struct HostsState {
    std::unique_ptr<TKHostGroupItem> root;
    StoreNotifier notifier;
    std::unique_ptr<TKStoreSaver> saver;     // from the load to the end of the policy
    std::unique_ptr<TKStoreWatcher> watcher; // the same
    std::unique_ptr<TKHostGroupItem> base;   // the file as last read or written
    QByteArray known;                        // its bytes
};

HostsState& state()
{
    static HostsState s;
    return s;
}

const QString kSysLogList = QStringLiteral("sysloglist");
const QString kSysLogOfView = QStringLiteral("syslogofview");
const QString kTls = QStringLiteral("tls");
const QString kTlsFingerprint = QStringLiteral("tlsfingerprint");

// Whether group is root or lies below it.
bool inTree(const TKHostGroupItem* group, const TKHostGroupItem* root)
{
    for (; group; group = group->ParentGroup())
        if (group == root)
            return true;
    return false;
}

TKHostGroupItem* parentOf(const TKHostNode& node)
{
    return node.Host ? node.Host->ParentGroup() : node.Group ? node.Group->ParentGroup() : nullptr;
}

// A node of root's tree other than root itself.
bool belowRoot(const TKHostNode& node, const TKHostGroupItem* root)
{
    return root && node.IsValid() && inTree(parentOf(node), root);
}

bool nameBelow(const TKHostGroupItem* group, const QString& name)
{
    return NameBelow(group, name, &TKHostGroupItem::Hosts);
}

} // namespace

TKHostGroupItem* HostRoot()
{
    HostsState& s = state();
    if (!s.root) {
        s.root = std::make_unique<TKHostGroupItem>();
        s.root->OnChange = [] { emit state().notifier.listChanged(); };
    }
    return s.root.get();
}

StoreNotifier* HostsNotifier()
{
    return &state().notifier;
}

QString HostsFileName()
{
    return DataDir() + QStringLiteral("host.hst");
}

namespace {

// Merges what another program wrote into the tree, quietly: the caller announces it. False
// when the file cannot be read, which is then kept aside before it is written over.
bool mergeHosts(const QString& path, const QByteArray& data)
{
    HostsState& s = state();
    TKHostGroupItem theirs;
    try {
        TKStream stream(data);
        theirs.LoadFromStream(stream);
    } catch (const Error& e) {
        MarkUnreadable(path, e.message());
        throw;
    }
    return MergeHostTrees(*s.root, *s.base, theirs);
}

// Brings the file and the tree together: another program's changes merged in, then the tree
// written unless the file holds it already.
void writeHosts(const QString& failure)
{
    HostsState& s = state();
    bool merged = false;
    try {
        if (!ForceDirectories(DataDir()))
            throw Error(QStringLiteral("Unable to create directory"));
        const QString path = HostsFileName();
        const TKStoreLock lock(path);
        QByteArray disk;
        const bool exists = ReadStoreFile(path, disk);
        if (exists && disk != s.known && s.base) {
            try {
                merged = mergeHosts(path, disk);
            } catch (const Error& e) {
                WriteLog(QStringLiteral("utHostPolicy: reload: Fail to load host list"), e);
            }
        }
        TKStream stream;
        s.root->SaveToStream(stream);
        if (!exists || stream.Data() != disk)
            WriteStoreFile(path, stream.Data(), true);
        s.known = stream.Data();
        if (!s.base)
            s.base = std::make_unique<TKHostGroupItem>();
        s.base->Assign(*s.root);
    } catch (const Error& e) {
        WriteLog(failure, e);
    }
    // Outside the lock: the views follow at once, and the saver finds nothing left to write.
    if (merged)
        s.root->Changed();
}

// The watcher's call: the file changed on disk, by the console's own save or another program.
void hostsFileChanged()
{
    HostsState& s = state();
    QByteArray disk;
    try {
        if (!s.root || !ReadStoreFile(HostsFileName(), disk) || disk == s.known)
            return;
    } catch (const Error&) {
        return; // the next save tells
    }
    writeHosts(QStringLiteral("utHostPolicy: reload: Fail to save host list"));
}

} // namespace

void InitializeHostPolicy()
{
    TKHostGroupItem* root = HostRoot();
    HostsState& s = state();
    try {
        root->LoadFromFile(HostsFileName(), &s.known);
    } catch (const Error& e) {
        WriteLog(QStringLiteral("utHostPolicy: initialization: Fail to load host list"), e);
    }
    s.base = std::make_unique<TKHostGroupItem>();
    s.base->Assign(*root);
    if (root->EntryCount() == 0)
        root->Groups.Add()->Name = QStringLiteral("Hosts");
    // Every change announced from now on is written soon after it.
    s.saver = std::make_unique<TKStoreSaver>(QStringLiteral("host.hst"), [] {
        writeHosts(QStringLiteral("utHostPolicy: save: Fail to save host list"));
    });
    s.saver->Follow(&s.notifier);
    // And every change another program makes is merged in.
    if (ForceDirectories(DataDir()))
        s.watcher = std::make_unique<TKStoreWatcher>(HostsFileName(), &hostsFileChanged);
}

void SaveHostPolicy()
{
    HostsState& s = state();
    if (!s.root)
        return;
    if (s.saver)
        s.saver->Cancel();
    writeHosts(QStringLiteral("utHostPolicy: save: Fail to save host list"));
}

void FinalizeHostPolicy()
{
    HostsState& s = state();
    s.saver.reset();
    s.watcher.reset();
    if (!s.root)
        return;
    writeHosts(QStringLiteral("utHostPolicy: finalization: Fail to save host list"));
    s.root.reset();
    s.base.reset();
    s.known.clear();
    s.notifier.disconnect();
}

void ExportHosts(const QString& fileName)
{
    HostRoot()->SaveToFile(fileName);
}

void ImportHosts(const QString& fileName)
{
    if (QFile::exists(fileName))
        HostRoot()->LoadFromFile(fileName);
}

TKHostItem* FindEqualHost(const TKHostItem& host, TKHostGroupItem* group)
{
    if (!group)
        return nullptr;
    for (int i = 0; i < group->Hosts.Count(); ++i)
        if (SameHost(*group->Hosts.Items(i), host))
            return group->Hosts.Items(i);
    for (int i = 0; i < group->Groups.Count(); ++i)
        if (TKHostItem* found = FindEqualHost(host, group->Groups.Items(i)))
            return found;
    return nullptr;
}

QList<TKHostItem*> AllHosts(TKHostGroupItem* group)
{
    QList<TKHostItem*> hosts;
    for (int i = 0; i < group->Hosts.Count(); ++i)
        hosts.append(group->Hosts.Items(i));
    for (int i = 0; i < group->Groups.Count(); ++i)
        hosts.append(AllHosts(group->Groups.Items(i)));
    return hosts;
}

void UpdateHostOptions(const TKHostItem& host)
{
    TKHostItem* stored = FindEqualHost(host, HostRoot());
    if (!stored)
        return;
    TKHostOption options = host.Options;
    SetValue(options.Values, kTls, ValueOf(stored->Options.Values, kTls));
    SetValue(options.Values, kTlsFingerprint, ValueOf(stored->Options.Values, kTlsFingerprint));
    if (stored->Options == options)
        return;
    stored->Options = options;
    HostRoot()->Changed();
}

bool HostUsesTls(const TKHostItem& host)
{
    return ValueOf(host.Options.Values, kTls).trimmed() == QLatin1String("1");
}

void SetHostUsesTls(TKHostItem& host, bool on)
{
    SetValue(host.Options.Values, kTls, on ? QStringLiteral("1") : QString());
}

QString HostTlsFingerprint(const TKHostItem& host)
{
    return ValueOf(host.Options.Values, kTlsFingerprint).trimmed();
}

void SetHostTlsFingerprint(TKHostItem& host, const QString& fingerprint)
{
    SetValue(host.Options.Values, kTlsFingerprint, fingerprint.trimmed());
}

void PinHostCertificate(const TKHostItem& host, const QString& fingerprint)
{
    TKHostItem* stored = FindEqualHost(host, HostRoot());
    if (!stored || HostTlsFingerprint(*stored) == fingerprint.trimmed())
        return;
    SetHostTlsFingerprint(*stored, fingerprint);
    HostRoot()->Changed();
}

int GetSysLogFiles(const TKHostItem& host, QStringList& files)
{
    files = ParseCommaText(ValueOf(host.Options.Values, kSysLogList).trimmed());
    if (files.isEmpty())
        files = QStringList{QStringLiteral("/var/log/messages")};
    return int(files.size());
}

bool AddSysLogFile(TKHostItem& host, const QString& path)
{
    QStringList files;
    GetSysLogFiles(host, files);
    if (files.contains(path))
        return false;
    files.append(path);
    SetValue(host.Options.Values, kSysLogList, CommaText(files));
    return true;
}

bool RemoveSysLogFile(TKHostItem& host, const QString& path)
{
    QStringList files;
    GetSysLogFiles(host, files);
    if (!files.removeOne(path))
        return false;
    SetValue(host.Options.Values, kSysLogList, CommaText(files));
    return true;
}

QString GetSysLogOfView(const TKHostItem& host)
{
    return ValueOf(host.Options.Values, kSysLogOfView);
}

void SetSysLogOfView(TKHostItem& host, const QString& path)
{
    SetValue(host.Options.Values, kSysLogOfView, path);
}

QString GetHostDataDir(const TKHostItem& host)
{
    QString name = host.Username + QLatin1Char('@') + host.Address;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(0), QLatin1Char('_'));
    if (name == QLatin1String("..") || name == QLatin1String("."))
        name = QStringLiteral("_");
    const QString dir = DataDir() + name + QLatin1Char('/');
    if (!ForceDirectories(dir))
        throw Error(QCoreApplication::translate("Folders", "Unable to create directory"));
    return dir;
}

QString GroupPath(const TKHostNode& node)
{
    QStringList names;
    TKHostGroupItem* group = node.Group;
    if (node.Host) {
        names.prepend(node.Host->Name);
        group = node.Host->ParentGroup();
    }
    // The root has no collection and is not named.
    for (; group && group->Collection(); group = group->ParentGroup())
        names.prepend(group->Name);
    return QuotedPath(names);
}

TKHostNode ResolveGroupPath(const QString& path, TKHostGroupItem* root)
{
    return ResolveNamedPath(path, root, &TKHostGroupItem::Hosts, &TKHostNode::Host);
}

QString NewGroupName(const TKHostGroupItem* parent)
{
    const QString base = QStringLiteral("New Group");
    if (parent->EntryCount() == 0)
        return base;
    for (int n = 1;; ++n)
        if (!nameBelow(parent, base + QString::number(n)))
            return base + QString::number(n);
}

TKHostGroupItem* AddHostGroup(TKHostGroupItem* root, TKHostGroupItem* parent)
{
    if (!root || !inTree(parent, root))
        return nullptr;
    const QString name = NewGroupName(parent);
    TKHostGroupItem* group = nullptr;
    {
        QuietScope quiet(parent->Groups);
        group = parent->Groups.Add();
        group->Name = name;
    }
    root->Changed();
    return group;
}

bool DeleteHostNode(TKHostGroupItem* root, const TKHostNode& node)
{
    if (!belowRoot(node, root))
        return false;
    if (node.Host) {
        QuietScope quiet(*node.Host->Collection());
        delete node.Host;
    } else {
        QuietScope quiet(*node.Group->Collection());
        delete node.Group;
    }
    root->Changed();
    return true;
}

bool RenameHostNode(TKHostGroupItem* root, const TKHostNode& node, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !belowRoot(node, root))
        return false;
    if (node.Host)
        node.Host->Name = trimmed;
    else
        node.Group->Name = trimmed;
    root->Changed();
    return true;
}

bool CanMoveHostNode(const TKHostNode& node, const TKHostGroupItem* target)
{
    if (!node.IsValid() || !target || parentOf(node) == target)
        return false;
    // A group cannot go into itself or anything below it.
    return node.Host || !inTree(target, node.Group);
}

bool MoveHostNode(TKHostGroupItem* root, const TKHostNode& node, TKHostGroupItem* target)
{
    if (!belowRoot(node, root) || !inTree(target, root) || !CanMoveHostNode(node, target))
        return false;
    if (node.Host) {
        TKHostItems* from = node.Host->Collection();
        QuietScope quietFrom(*from);
        QuietScope quietTo(target->Hosts);
        from->Extract(node.Host);
        target->Hosts.Insert(node.Host);
    } else {
        TKHostGroupItems* from = node.Group->Collection();
        QuietScope quietFrom(*from);
        QuietScope quietTo(target->Groups);
        from->Extract(node.Group);
        target->Groups.Insert(node.Group);
    }
    root->Changed();
    return true;
}

} // namespace korva
