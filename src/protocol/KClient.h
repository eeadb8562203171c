#pragma once

// One connection to an agent: greeting, login, one operation per agent command, the reply
// framing and the parsed result of every command.

#include "platform/Error.h"
#include "platform/TcpSocket.h"
#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "sessions/KSysLogMsg.h"

#include <QString>

#include <initializer_list>

namespace korva {

// A reply whose code the command does not accept; the message is every text line + CR LF.
class ReplyError : public Error {
public:
    ReplyError(int code, QString message) : Error(std::move(message)), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

struct TKReply {
    int Code = 0;
    TKLines Text;
};

// The most one reply may hold. Past it the command fails and the connection is dropped: the
// rest of the reply would otherwise be read as the answer to the next command.
struct ReplyLimits {
    std::size_t lines;
    std::size_t bytes; // every line as sent, with its CR LF
};

class TKClient {
public:
    static constexpr int kDefaultPort = 8888;
    static constexpr std::size_t kMaxLineLength = 16384;
    // Any reply but a report. The longest is the process list: 100,000 processes at a few
    // hundred bytes each take a fifth of it in lines and half of it in bytes.
    static constexpr ReplyLimits kReplyLimits{500000, std::size_t(64) << 20};
    // A report: the agent refuses to make one over 128 MiB, counted like this, so that much
    // and the framing around it must fit; lines of 30 bytes on average still do.
    static constexpr ReplyLimits kReportLimits{4000000, std::size_t(136) << 20};

    TKClient();
    // A connected client quits first.
    ~TKClient();
    TKClient(const TKClient&) = delete;
    TKClient& operator=(const TKClient&) = delete;

    QString Host() const { return m_host; }
    void SetHost(const QString& host) { m_host = host; }
    int Port() const { return m_port; }
    void SetPort(int port) { m_port = port; }

    // Keeps the stored credentials unless both are given. With TLS asked for, the connection is
    // encrypted and the agent's certificate checked before the credentials are sent.
    void Login(const QString& userName, const QString& password);
    // How the next Login encrypts; see TlsPolicy.
    void SetTls(const TlsPolicy& policy) { m_tls = policy; }
    const TlsPolicy& Tls() const { return m_tls; }
    bool Encrypted() const { return m_socket.isEncrypted(); }
    // The agent's certificate and the connection's protocol, while encrypted.
    const TlsPeer& TlsInfo() const { return m_socket.tlsPeer(); }
    // The fingerprint the user trusted at the last Login (trust on first use), for the caller to
    // pin; empty when nothing new was trusted.
    const QString& NewlyTrustedFingerprint() const { return m_newlyTrusted; }
    // Whether the last Login failed because the agent refused it (a wrong login) or its
    // encryption could not be trusted or agreed: trying again the same way cannot help. False
    // when the agent could not be reached or the connection broke.
    bool LoginRefused() const { return m_loginRefused; }
    bool Connected() const { return m_socket.isOpen(); }
    // Looks, without waiting, whether the agent has closed the connection; never raises.
    bool CheckConnection();
    // The one call allowed from another thread: a blocked exchange fails at once, and so does
    // every exchange after it until ClearAbort.
    void Abort() { m_socket.abort(); }
    void ClearAbort() { m_socket.clearAbort(); }
    // Deadlines of connecting and of every wait for a reply (TcpSocket's defaults: 10 s, 30 s).
    void SetTimeouts(int connectMs, int replyMs) { m_socket.setTimeouts(connectMs, replyMs); }
    // Bounds every reply, reports included, instead of the limits above (tests use small ones).
    void SetReplyLimits(ReplyLimits limits) { m_replyLimits = m_reportLimits = limits; }
    // Never raises.
    void Quit();

    QByteArray GetSystemInfo();
    double GetUptime();
    int View();
    void GetLoadAvg();
    void GetFloppyInfo();
    void GetInputDevices();
    void GetIoportDevices();
    void GetPciDevices();
    void GetModules();
    void GetCpuInfo();
    void GetCpuStat();
    void GetCpuStatP();
    void GetMemory();
    void GetPartitionList();
    void GetPartitionUsage();
    void GetPartitionStat();
    void GetPartitionInfo();
    void GetProcesses();
    // The full command lines of the processes pids, or of all when empty. An agent without the
    // command is no failure: CommandLines() is then not Known.
    void GetCommandLines(const QList<int32_t>& pids = {});
    void SignalProcess(int pid, const QByteArray& word);
    void ForkProcess(const QByteArray& word);
    int NiceProcess(int pid, const QByteArray& word);
    void SetProcessPriority(int pid, const QByteArray& word);
    void GetNetDevStat();
    // Dates are "yyyymmdd" (FormatReportDate).
    void GetReport(const QByteArray& kind, const QByteArray& from, const QByteArray& to);
    // By value: the resume text is often a line of the list this call empties.
    void GetSysLog(QByteArray file, QByteArray since);
    bool Exist(const QByteArray& path);
    void GetConf(const QByteArray& name, const QByteArray& second, const QString& localFile);
    void PutConf(const QByteArray& name, const QString& localFile, const QByteArray& second);

    static QByteArray FormatReportDate(const QDate& date);

    const QByteArray& Greeting() const { return m_greeting; }
    const QByteArray& SystemText() const { return m_systemText; }
    double UptimeSeconds() const { return m_uptimeSeconds; }
    bool ExistResult() const { return m_existResult; }
    const QByteArray& ExistPath() const { return m_existPath; }
    int TransferSize() const { return m_transferSize; }
    const QByteArray& SysLogFile() const { return m_sysLogFile; }
    const TKReply& LastReply() const { return m_lastReply; }

    const TKCpuInfoItems& CpuInfo() const { return m_cpuInfo; }
    const TKCpuStatItems& CpuStat() const { return m_cpuStat; }
    const TKCpuStatPItems& CpuStatP() const { return m_cpuStatP; }
    const TKDiskPartitionInfoItems& PartitionList() const { return m_partitionList; }
    const TKDiskPartitionItems& Partitions() const { return m_partitions; }
    const TKDiskPartitionStatItems& PartitionStat() const { return m_partitionStat; }
    const TKDiskPartitionUseItems& PartitionUsage() const { return m_partitionUsage; }
    const TKLoadAvg& LoadAvg() const { return m_loadAvg; }
    const TKMemoryStat& Memory() const { return m_memory; }
    const TKModuleItems& Modules() const { return m_modules; }
    const TKNetDeviceStatItems& NetDevStat() const { return m_netDevStat; }
    const TKPmdList& Report() const { return m_report; }
    const TKProcessStatItems& Processes() const { return m_processes; }
    const TKCommandLines& CommandLines() const { return m_commandLines; }
    const TKSysLogMessageItems& SysLog() const { return m_sysLog; }
    const TKFloppyDeviceInfo& FloppyInfo() const { return m_floppyInfo; }
    const TKInputDeviceInfoItems& InputDevices() const { return m_inputDevices; }
    const TKIoportDeviceInfoItems& IoportDevices() const { return m_ioportDevices; }
    const TKPciDeviceInfoItems& PciDevices() const { return m_pciDevices; }

private:
    struct AnyCode {};
    // Sends one command line and reads its reply into LastReply; codes outside accepted fail.
    // The deadline covers sending the command and its whole reply.
    const TKReply& SendCmd(const QByteArray& line, std::initializer_list<int> accepted);
    const TKReply& SendCmd(const QByteArray& line, AnyCode);
    const TKReply& SendCmd(const QByteArray& line, AnyCode, TcpSocket::Deadline deadline,
                           const ReplyLimits& limits);
    void ReadReply(TcpSocket::Deadline deadline, const ReplyLimits& limits);
    // Raises the last reply as a ReplyError unless its code is accepted.
    void RaiseUnless(std::initializer_list<int> accepted) const;
    std::string_view ReadLine(TcpSocket::Deadline deadline);
    void StartTls(const TlsPolicy& policy);

    TcpSocket m_socket;
    QString m_host;
    int m_port = kDefaultPort;
    QString m_userName;
    QString m_password;
    TlsPolicy m_tls;
    QString m_newlyTrusted;
    bool m_loginRefused = false;
    QByteArray m_greeting;
    QByteArray m_systemText;
    bool m_systemTextCached = false;
    double m_uptimeSeconds = 0;
    bool m_existResult = false;
    QByteArray m_existPath;
    int m_transferSize = -1;
    QByteArray m_sysLogFile;
    TKReply m_lastReply;
    ReplyLimits m_replyLimits = kReplyLimits;
    ReplyLimits m_reportLimits = kReportLimits;

    TKCpuInfoItems m_cpuInfo;
    TKCpuStatItems m_cpuStat;
    TKCpuStatPItems m_cpuStatP;
    TKDiskPartitionInfoItems m_partitionList;
    TKDiskPartitionItems m_partitions;
    TKDiskPartitionStatItems m_partitionStat;
    TKDiskPartitionUseItems m_partitionUsage;
    TKLoadAvg m_loadAvg;
    TKMemoryStat m_memory;
    TKModuleItems m_modules;
    TKNetDeviceStatItems m_netDevStat;
    TKPmdList m_report;
    TKProcessStatItems m_processes;
    TKCommandLines m_commandLines;
    TKSysLogMessageItems m_sysLog;
    TKFloppyDeviceInfo m_floppyInfo;
    TKInputDeviceInfoItems m_inputDevices;
    TKIoportDeviceInfoItems m_ioportDevices;
    TKPciDeviceInfoItems m_pciDevices;
};

} // namespace korva
