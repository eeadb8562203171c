#include "utHostPolicy.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utLog.h"

#include <QFile>

#include <memory>

namespace korva {

namespace {

struct HostsState {
    std::unique_ptr<TKHostGroupItem> root;
    TKNotifyEventBroadCast broadcast;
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

} // namespace

TKHostGroupItem* HostRoot()
{
    HostsState& s = state();
    if (!s.root) {
        s.root = std::make_unique<TKHostGroupItem>();
        s.root->OnChange = [] { state().broadcast.Broadcast(state().root.get()); };
    }
    return s.root.get();
}

void SubscribeHosts(const void* target, std::function<void(TKHostGroupItem*)> callback)
{
    state().broadcast.Subscribe(
        target, [callback](void* sender) { callback(static_cast<TKHostGroupItem*>(sender)); });
}

void UnsubscribeHosts(const void* target)
{
    state().broadcast.Unsubscribe(target);
}

QString HostsFileName()
{
    return DataDir() + QStringLiteral("host.hst");
}

void InitializeHostPolicy()
{
    TKHostGroupItem* root = HostRoot();
    try {
        root->LoadFromFile(HostsFileName());
    } catch (const Error& e) {
        WriteLog(QStringLiteral("utHostPolicy: initialization: Fail to load host list"), e);
    }
    if (root->EntryCount() == 0)
        root->Groups.Add()->Name = QStringLiteral("Hosts");
}

void FinalizeHostPolicy()
{
    HostsState& s = state();
    if (!s.root)
        return;
    try {
        if (ForceDirectories(DataDir()))
            s.root->SaveToFile(HostsFileName());
        else
            throw Error(QStringLiteral("Unable to create directory"));
    } catch (const Error& e) {
        WriteLog(QStringLiteral("utHostPolicy: finalization: Fail to save host list"), e);
    }
    s.root.reset();
    s.broadcast.Clear();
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
    const QString tls = ValueOf(stored->Options.Values, kTls);
    const QString fingerprint = ValueOf(stored->Options.Values, kTlsFingerprint);
    stored->Options = host.Options;
    SetValue(stored->Options.Values, kTls, tls);
    SetValue(stored->Options.Values, kTlsFingerprint, fingerprint);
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
    if (TKHostItem* stored = FindEqualHost(host, HostRoot()))
        SetHostTlsFingerprint(*stored, fingerprint);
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
        throw Error(QStringLiteral("Unable to create directory"));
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
    for (QString& name : names)
        name = QLatin1Char('"') + name + QLatin1Char('"');
    return names.join(QLatin1Char(','));
}

TKHostNode ResolveGroupPath(const QString& path, TKHostGroupItem* root)
{
    TKHostNode node{root, nullptr};
    bool any = false;
    for (const QString& name : ParseCommaText(path)) {
        if (name.isEmpty())
            continue;
        if (!node.Group)
            return {};
        TKHostNode next;
        for (int i = 0; i < node.Group->Groups.Count() && !next.IsValid(); ++i)
            if (node.Group->Groups.Items(i)->Name == name)
                next.Group = node.Group->Groups.Items(i);
        for (int i = 0; i < node.Group->Hosts.Count() && !next.IsValid(); ++i)
            if (node.Group->Hosts.Items(i)->Name == name)
                next.Host = node.Group->Hosts.Items(i);
        if (!next.IsValid())
            return {};
        node = next;
        any = true;
    }
    return any ? node : TKHostNode{};
}

} // namespace korva
