#pragma once

// The one hosts tree of the running console: loaded from DataDir/host.hst at start, announced to
// the tree views on every change and saved soon after it, saved at exit; and the host helpers
// other parts use.

#include "config/KHosts.h"
#include "config/StoreNotifier.h"

namespace korva {

TKHostGroupItem* HostRoot();
// Tells about every change of HostRoot()'s tree that reaches the root. The end of the policy
// lets go of every receiver: the tree they showed is gone.
StoreNotifier* HostsNotifier();

// Loads DataDir/host.hst (a "Hosts" group when the tree stays empty); logs failures. From then
// on every change the notifier announces is written soon after it (TKStoreSaver "host.hst").
void InitializeHostPolicy();
// Saves the tree to DataDir/host.hst now, in place of a pending save; logs failures.
void SaveHostPolicy();
// Saves the tree to DataDir/host.hst and frees it; logs failures.
void FinalizeHostPolicy();
QString HostsFileName();

// Export and import replace nothing but the chosen file, or the whole tree; failures raise.
void ExportHosts(const QString& fileName);
void ImportHosts(const QString& fileName);

// The first host SameHost with host: group's own hosts first, then each subgroup, depth first.
TKHostItem* FindEqualHost(const TKHostItem& host, TKHostGroupItem* group);
// Every host below group: its own hosts first, then each subgroup's, depth first.
QList<TKHostItem*> AllHosts(TKHostGroupItem* group);
// Copies host's options into its equal host of the tree, all but the encryption entries: those
// belong to the host's properties and its first connection, which write the tree themselves.
// A change of the tree is announced.
void UpdateHostOptions(const TKHostItem& host);

// Encryption of the connection to the agent ("tls"), and the SHA-256 fingerprint of the agent's
// certificate pinned for it ("tlsfingerprint"), kept among the host's options.
bool HostUsesTls(const TKHostItem& host);
void SetHostUsesTls(TKHostItem& host, bool on);
QString HostTlsFingerprint(const TKHostItem& host);
// An empty fingerprint forgets the pinned one.
void SetHostTlsFingerprint(TKHostItem& host, const QString& fingerprint);
// Pins fingerprint for host's equal host in the tree; a new pin is announced.
void PinHostCertificate(const TKHostItem& host, const QString& fingerprint);

// The remote log files of a host ("sysloglist"); "/var/log/messages" when none is set.
int GetSysLogFiles(const TKHostItem& host, QStringList& files);
bool AddSysLogFile(TKHostItem& host, const QString& path);
bool RemoveSysLogFile(TKHostItem& host, const QString& path);
QString GetSysLogOfView(const TKHostItem& host);
void SetSysLogOfView(TKHostItem& host, const QString& path);

// DataDir + Username@Address + "/", created when missing. "/" in the name is replaced, so a
// host record cannot point the folder anywhere else.
QString GetHostDataDir(const TKHostItem& host);

// A node of the tree: a group or a host.
struct TKHostNode {
    TKHostGroupItem* Group = nullptr;
    TKHostItem* Host = nullptr;
    bool IsValid() const { return Group || Host; }
};
// The quoted names from the top level down to the node, separated by ",".
QString GroupPath(const TKHostNode& node);
TKHostNode ResolveGroupPath(const QString& path, TKHostGroupItem* root);

// Editing a hosts tree (root: its top group, HostRoot() in the console). A node must lie below
// root. Each operation that changes the tree puts back every Locked flag it found and then
// announces one change through root, so every view of the tree follows and the tree is written
// soon after; a refused one changes and announces nothing.

// "New Group", or "New Group" and the smallest number no name below parent uses.
QString NewGroupName(const TKHostGroupItem* parent);
// A group named by NewGroupName, appended to parent's subgroups; none when parent is not in the
// tree.
TKHostGroupItem* AddHostGroup(TKHostGroupItem* root, TKHostGroupItem* parent);
// Deletes the host or the group with everything below it.
bool DeleteHostNode(TKHostGroupItem* root, const TKHostNode& node);
// A name that is empty or blank is refused and the old one stays; the name is trimmed.
bool RenameHostNode(TKHostGroupItem* root, const TKHostNode& node, const QString& name);
// Whether node may move into target: not into itself, not into its current group and, for a
// group, not into one of its own subgroups.
bool CanMoveHostNode(const TKHostNode& node, const TKHostGroupItem* target);
// Appends node to target's hosts or subgroups.
bool MoveHostNode(TKHostGroupItem* root, const TKHostNode& node, TKHostGroupItem* target);

} // namespace korva
