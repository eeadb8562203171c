/*
 * Speaks a line protocol with an agent over one socket: a command goes out, its whole reply is
 * read into m_lastReply, and the caller's method parses that text into the member for its data.
 * Login comes first, since it opens the connection, starts TLS if asked and authenticates; the
 * other commands raise "Not connected." without it. SendCmd returns a reference to the shared
 * m_lastReply, so a reply must be used before the next command overwrites it. Commands and replies
 * must stay in step, which is why several failures close the connection.
 */
#include "KClient.h"

#include <QDate>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace korva {

namespace {

bool isBlank(char c)
{
    // The cast matters: where char is signed, bytes from 0x80 up would be negative and count as
    // blanks, eating UTF-8 text at the ends of a line. Control characters count as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A reply ends at a line shorter than four characters or whose fourth is a blank.
bool isEndLine(std::string_view line)
{
    return line.size() < 4 || line[3] == ' ';
}

std::string_view textOf(std::string_view line)
{
    // Skips the three digits and the separator: "200 OK" gives "OK", and a bare "200" gives an
    // empty text.
    return line.size() > 4 ? line.substr(4) : std::string_view();
}

QByteArray joined(std::initializer_list<QByteArray> parts)
{
    QByteArray line;
    for (const QByteArray& part : parts) {
        // An empty part after the first still adds its blank, so {"getconf", name, ""} ends in a
        // blank.
        if (!line.isEmpty())
            line.append(' ');
        line.append(part);
    }
    return line;
}

QString sizeText(std::size_t bytes)
{
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    return bytes % kMiB == 0 ? QStringLiteral("%1 MiB").arg(bytes / kMiB)
                             : QStringLiteral("%1 bytes").arg(bytes);
}

[[noreturn]] void raiseFileError(const QFile& file)
{
    throw Error(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
}

} // namespace

TKClient::TKClient() = default;

TKClient::~TKClient()
{
    Quit();
}

QByteArray TKClient::FormatReportDate(const QDate& date)
{
    char buf[24];
    const int n =
        std::snprintf(buf, sizeof buf, "%4d%.2d%.2d", date.year(), date.month(), date.day());
    return QByteArray(buf, n);
}

std::string_view TKClient::ReadLine(TcpSocket::Deadline deadline)
{
    // The error is recognised by its exact text. If that wording changes where it is raised, this
    // test must change too, or the connection stays open with the tail of the line unread.
    try {
        return m_socket.readLine(kMaxLineLength, deadline);
    } catch (const Error& e) {
        // The rest of an over-long line would be read as the next reply: drop the connection.
        if (e.message() == QLatin1String("Max line length exceeded."))
            m_socket.close();
        throw;
    }
}

void TKClient::ReadReply(TcpSocket::Deadline deadline, const ReplyLimits& limits)
{
    // Reset first, so that a failure while reading leaves code 0 and not the previous command's
    // result.
    m_lastReply.Code = 0;
    m_lastReply.Text.clear();

    // An agent that never ends its reply must not take all the memory there is. What it sent
    // beyond the limit would be read as the next reply: the connection goes.
    std::size_t lineCount = 0;
    std::size_t byteCount = 0;
    const auto nextLine = [&] {
        const std::string_view line = ReadLine(deadline);
        ++lineCount;
        // The two added bytes stand for the line ending that readLine strips. Skipped blank lines
        // are counted as well, so an agent sending nothing else still reaches a limit.
        byteCount += line.size() + 2;
        if (lineCount > limits.lines || byteCount > limits.bytes) {
            m_socket.close();
            m_lastReply.Text = TKLines();
            throw Error(
                lineCount > limits.lines
                    ? QStringLiteral("The agent's reply exceeds %1 lines.").arg(limits.lines)
                    : QStringLiteral("The agent's reply exceeds %1.").arg(sizeText(limits.bytes)));
        }
        return line;
    };

    std::string_view line;
    do {
        // Only this first line is trimmed; later ones keep their blanks as data. A first line "200
        // " shrinks to "200", which still ends the reply because it is shorter than four
        // characters.
        line = trimmed(nextLine());
    } while (line.empty());

    // Taken before the loop, because line points into the socket's read buffer and the next read
    // invalidates it.
    const QByteArray codeText = bytes(trimmed(line.substr(0, 3)));
    bool end = isEndLine(line);
    m_lastReply.Text.append(textOf(line));
    // The closing line's text is stored too: "200-one", "200-two", "200 end" gives the texts
    // "one", "two" and "end". The codes on later lines are not looked at.
    while (!end) {
        line = nextLine();
        end = isEndLine(line);
        m_lastReply.Text.append(textOf(line));
    }

    int code = 0;
    // Checked only once the whole reply has been read, so a bad code raises with the connection
    // still in step. The code stays 0 then.
    if (!codeText.isEmpty() && (!toInteger(view(codeText), code) || code < 100 || code > 999))
        throw Error(
            QStringLiteral("Reply Code is not valid: %1").arg(QString::fromLocal8Bit(codeText)));
    m_lastReply.Code = code;
}

const TKReply& TKClient::SendCmd(const QByteArray& line, AnyCode)
{
    return SendCmd(line, AnyCode{}, m_socket.replyDeadline(), m_replyLimits);
}

const TKReply& TKClient::SendCmd(const QByteArray& line, AnyCode, TcpSocket::Deadline deadline,
                                 const ReplyLimits& limits)
{
    if (!m_socket.isOpen())
        throw Error(QStringLiteral("Not connected."));
    // A line break inside an argument would make the agent run a second command.
    if (line.contains('\n'))
        throw Error(QStringLiteral("A command argument must not contain a line break."));
    try {
        m_socket.write(view(line + "\r\n"), deadline);
        ReadReply(deadline, limits);
    } catch (const Error&) {
        // Needs no close here: ReadLine and ReadReply have already closed the connection where
        // they left part of a reply unread.
        throw;
    } catch (...) {
        // Out of memory or the like, halfway through the reply: the rest of it is still coming.
        m_socket.close();
        m_lastReply.Text = TKLines();
        throw;
    }
    return m_lastReply;
}

const TKReply& TKClient::SendCmd(const QByteArray& line, std::initializer_list<int> accepted)
{
    SendCmd(line, AnyCode{});
    RaiseUnless(accepted);
    return m_lastReply;
}

void TKClient::RaiseUnless(std::initializer_list<int> accepted) const
{
    // Judges whatever reply came last, so it has to run before another command is sent. The error
    // raised carries all the reply's lines, not just the first.
    if (std::find(accepted.begin(), accepted.end(), m_lastReply.Code) != accepted.end())
        return;
    QByteArray message;
    for (qsizetype i = 0; i < m_lastReply.Text.size(); ++i)
        message += m_lastReply.Text.at(i) + "\r\n";
    throw ReplyError(m_lastReply.Code, QString::fromLocal8Bit(message));
}

void TKClient::Login(const QString& userName, const QString& password)
{
    // Unless both are given, the name and password of the previous login are used again.
    if (!userName.isEmpty() && !password.isEmpty()) {
        m_userName = userName;
        m_password = password;
    }
    m_newlyTrusted.clear();
    m_loginRefused = false;
    for (;;) {
        // Outside the try: a failed connect goes straight to the caller and leaves m_loginRefused
        // false.
        m_socket.connectTo(m_host, m_port);
        try {
            // The greeting arrives unasked. Left unread, it would be taken for the reply to the
            // first command.
            m_greeting = bytes(ReadLine(m_socket.replyDeadline()));
            if (m_tls.enabled) {
                // Must come before "auth", which carries the password. StartTls raises unless
                // encryption has started, so with TLS enabled the password is not sent in the
                // clear.
                StartTls(m_tls);
                if (m_socket.tlsPeer().trust == TlsTrust::FirstUse) {
                    // The question may have taken longer than the agent waits for a login:
                    // connect again, now holding the agent to the fingerprint just trusted.
                    m_newlyTrusted = m_socket.tlsPeer().fingerprint;
                    // The pin stays in m_tls, so later logins through this object are held to the
                    // same certificate, and the next pass has no reason to ask the user again.
                    m_tls.pinnedFingerprint = m_newlyTrusted;
                    m_socket.close();
                    continue;
                }
            }
            const TKReply& reply =
                SendCmd(joined({"auth", m_userName.toUtf8(), m_password.toUtf8()}), AnyCode{});
            if (reply.Code == 530 && !m_socket.isEncrypted() && !reply.Text.isEmpty() &&
                reply.Text.at(0).startsWith("Encryption required"))
                throw TlsError(
                    QStringLiteral("The agent at %1:%2 accepts only encrypted "
                                   "connections: turn on encryption (TLS) for this host.")
                        .arg(m_host.trimmed())
                        .arg(m_port));
            // Set before RaiseUnless throws, so that the caller can tell the cases apart: 530
            // raises and counts as refused, 421 raises but does not, 200 goes on.
            m_loginRefused = reply.Code != 200 && reply.Code != 421;
            RaiseUnless({200});
            // Asked once per object. An empty answer, which GetSystemInfo gives for any code but
            // 200, is kept as well and not asked for again.
            if (!m_systemTextCached) {
                m_systemText = GetSystemInfo();
                m_systemTextCached = true;
            }
            // The returned code is ignored, so a refused "view" does not fail the login; a broken
            // connection still does.
            View();
            // The TlsError handler must stand before the general one, or an encryption failure
            // would not be marked as refused. Both close the socket, so a failed login leaves no
            // half-open session behind.
            return;
        } catch (const TlsError&) {
            m_loginRefused = true;
            m_socket.close();
            throw;
        } catch (...) {
            m_socket.close();
            throw;
        }
    }
}

void TKClient::StartTls(const TlsPolicy& policy)
{
    const TKReply& reply = SendCmd("starttls", AnyCode{});
    if (reply.Code == 502)
        throw TlsError(QStringLiteral("The agent at %1:%2 does not offer encrypted connections: it "
                                      "has no TLS certificate set up.")
                           .arg(m_host.trimmed())
                           .arg(m_port));
    if (reply.Code != 220) {
        // Not the agent's "Unknown command" or "OK" as if it were the answer to something else:
        // whoever answered, encryption did not start, and no password goes out in the clear.
        const QByteArray said = reply.Text.isEmpty() ? QByteArray() : reply.Text.at(0);
        throw TlsError(QStringLiteral("The agent at %1:%2, or something between, refused to "
                                      "start encryption (%3 %4).")
                           .arg(m_host.trimmed())
                           .arg(m_port)
                           .arg(reply.Code)
                           .arg(QString::fromUtf8(said).trimmed()));
    }
    // By now the whole 220 reply has been read, as the handshake requires: the socket raises if
    // anything from before is left unread.
    m_socket.startTls(m_host, policy);
}

bool TKClient::CheckConnection()
{
    return !m_socket.probeClosed();
}

void TKClient::Quit()
{
    if (!m_socket.isOpen())
        return;
    // The answer to "quit" changes nothing: a silent agent must not hold a closing window long.
    constexpr int kQuitReplyMs = 2000;
    const int connectMs = m_socket.connectTimeoutMs();
    const int replyMs = m_socket.replyTimeoutMs();
    // Only ever shortens the wait: 30000 ms becomes 2000, while 500 stays 500. The old values are
    // put back after the catch, so the next login has its full time even when "quit" failed.
    m_socket.setTimeouts(connectMs, std::min(replyMs, kQuitReplyMs));
    try {
        SendCmd("quit", AnyCode{});
    } catch (...) {
    }
    m_socket.setTimeouts(connectMs, replyMs);
    m_socket.close();
}

QByteArray TKClient::GetSystemInfo()
{
    const TKReply& reply = SendCmd("syst", AnyCode{});
    return reply.Code == 200 && !reply.Text.isEmpty() ? reply.Text.at(0) : QByteArray();
}

double TKClient::GetUptime()
{
    const TKReply& reply = SendCmd("uptime", {200});
    if (reply.Text.isEmpty())
        return -1;
    double seconds;
    if (!toDouble(reply.Text[0], seconds))
        throw Error(QStringLiteral("'%1' is not a valid floating point value")
                        .arg(QString::fromLocal8Bit(reply.Text.at(0))));
    // Stored only after the text has parsed, so a bad reply keeps the last good value.
    m_uptimeSeconds = seconds;
    return seconds;
}

int TKClient::View()
{
    return SendCmd("view", AnyCode{}).Code;
}

void TKClient::GetLoadAvg()
{
    const TKReply& reply = SendCmd("sload", {200});
    if (!reply.Text.isEmpty())
        m_loadAvg.LoadFromLine(reply.Text[0]);
}

void TKClient::GetFloppyInfo()
{
    const TKReply& reply = SendCmd("vflist", AnyCode{});
    // Any other code keeps the previous floppy data, unlike the device lists below, which are
    // cleared before asking.
    if (reply.Code == 200)
        m_floppyInfo.LoadFromReply(reply.Text);
}

// Its callers clear the list before sending, so after a refusal or a lost connection the list is
// empty and does not show old devices.
template <typename List> static void loadDeviceList(List& list, const TKReply& reply)
{
    if (reply.Code == 200)
        list.LoadFromReply(reply.Text);
}

void TKClient::GetInputDevices()
{
    m_inputDevices.Clear();
    loadDeviceList(m_inputDevices, SendCmd("vilist", AnyCode{}));
}

void TKClient::GetIoportDevices()
{
    m_ioportDevices.Clear();
    loadDeviceList(m_ioportDevices, SendCmd("volist", AnyCode{}));
}

void TKClient::GetPciDevices()
{
    m_pciDevices.Clear();
    loadDeviceList(m_pciDevices, SendCmd("vplist", AnyCode{}));
}

void TKClient::GetModules()
{
    m_modules.Clear();
    loadDeviceList(m_modules, SendCmd("mlist", AnyCode{}));
}

void TKClient::GetCpuInfo()
{
    m_cpuInfo.Clear();
    m_cpuInfo.LoadFromReply(SendCmd("clist", AnyCode{}).Text);
}

void TKClient::GetCpuStat()
{
    // Here and in the similar methods below, SendCmd raises on any code but 200 before the loader
    // runs, so a failed refresh leaves the earlier values in place.
    m_cpuStat.LoadFromReply(SendCmd("cstat", {200}).Text);
}

void TKClient::GetCpuStatP()
{
    m_cpuStatP.LoadFromReply(SendCmd("cstatp", {200}).Text);
}

void TKClient::GetMemory()
{
    const TKReply& reply = SendCmd("minfo", {200});
    // The values are taken from the second line of the reply; with fewer lines the earlier ones
    // stay.
    if (reply.Text.size() >= 2)
        m_memory.LoadFromLine(reply.Text[1]);
}

void TKClient::GetPartitionList()
{
    m_partitionList.LoadFromReply(SendCmd("dlist", {200}).Text);
}

void TKClient::GetPartitionUsage()
{
    m_partitionUsage.LoadFromReply(SendCmd("dfree", {200}).Text);
}

void TKClient::GetPartitionStat()
{
    m_partitionStat.LoadFromReply(SendCmd("dstat", {200}).Text);
}

void TKClient::GetPartitionInfo()
{
    m_partitions.LoadFromReply(SendCmd("dinfo", {200}).Text);
}

void TKClient::GetProcesses()
{
    m_processes.LoadFromReply(SendCmd("plist", {200}).Text);
}

void TKClient::GetCommandLines(const QList<int32_t>& pids)
{
    m_commandLines = {};
    QByteArray line = "pcmdline";
    // One command asks for all the processes: pids 1 and 42 give "pcmdline 1 42".
    for (const int32_t pid : pids)
        line += ' ' + QByteArray::number(pid);
    const TKReply& reply = SendCmd(line, AnyCode{});
    // An agent that does not know the command is no failure: the code goes on to LoadFromReply,
    // which receives it with the text. Other codes except 200 raise.
    if (!TKCommandLines::IsUnknownCommand(reply.Code))
        RaiseUnless({200});
    m_commandLines.LoadFromReply(reply.Code, reply.Text);
}

void TKClient::SignalProcess(int pid, const QByteArray& word)
{
    SendCmd(joined({"psignal", QByteArray::number(pid), word}), {200});
}

void TKClient::ForkProcess(const QByteArray& word)
{
    SendCmd("pfork " + word, {200});
}

int TKClient::NiceProcess(int pid, const QByteArray& word)
{
    // Hands the code back for the caller to judge, whereas SetProcessPriority raises on anything
    // but 200.
    return SendCmd(joined({"pnice", QByteArray::number(pid), word}), AnyCode{}).Code;
}

void TKClient::SetProcessPriority(int pid, const QByteArray& word)
{
    SendCmd(joined({"ppriority", QByteArray::number(pid), word}), {200});
}

void TKClient::GetNetDevStat()
{
    m_netDevStat.LoadFromReply(SendCmd("ndevstat", {200}).Text);
}

void TKClient::GetReport(const QByteArray& kind, const QByteArray& from, const QByteArray& to)
{
    m_report.Clear();
    // Reports have size limits of their own, hence the long form of SendCmd. A 400 is accepted
    // too, and its text goes to the loader just as with 200.
    SendCmd(joined({"report", kind, from, to}), AnyCode{}, m_socket.replyDeadline(),
            m_reportLimits);
    RaiseUnless({200, 400});
    m_report.LoadFromLines(m_lastReply.Text);
}

void TKClient::GetSysLog(QByteArray file, QByteArray since)
{
    m_sysLogFile = file;
    m_sysLog.FileName = file;
    m_sysLog.Clear();
    const QByteArray line = since.isEmpty() ? "syslog " + file : "syslog " + file + ' ' + since;
    m_sysLog.LoadFromReply(SendCmd(line, {200}).Text);
}

bool TKClient::Exist(const QByteArray& path)
{
    m_existPath = path;
    // Set to false before asking, because a refusal raises and does not return false;
    // m_existResult then stays false for the path in m_existPath.
    m_existResult = false;
    SendCmd("exist " + path, {200});
    m_existResult = true;
    return true;
}

void TKClient::GetConf(const QByteArray& name, const QByteArray& second, const QString& localFile)
{
    // The local file is made ready before the command goes out, so a path that cannot be written
    // fails while the agent has nothing to send.
    QFile file(localFile);
    if (file.exists() && !file.remove())
        raiseFileError(file);
    if (!file.open(QIODevice::WriteOnly))
        raiseFileError(file);

    // The file is part of the reply: the same deadline covers it.
    const TcpSocket::Deadline deadline = m_socket.replyDeadline();
    const TKReply& reply =
        SendCmd(joined({"getconf", name, second}), AnyCode{}, deadline, m_replyLimits);
    RaiseUnless({200});
    // -1 marks a missing size and is set again if parsing fails, so one test below covers both
    // cases. A text of "1200" means that 1200 raw bytes follow the reply.
    m_transferSize = -1;
    if (!reply.Text.isEmpty() && !toInt32(reply.Text[0], m_transferSize))
        m_transferSize = -1;
    if (m_transferSize == -1)
        throw Error(QStringLiteral("invalid filesize"));

    bool writeFailed = false;
    m_socket.readRaw(
        m_transferSize,
        [&](const char* data, std::size_t size) {
            // Keep reading after a write error so the connection stays in step with the agent.
            if (!writeFailed && file.write(data, qint64(size)) != qint64(size))
                writeFailed = true;
        },
        deadline);
    // Raised only after all the bytes have been read. The flush brings out errors of data still
    // buffered, which would otherwise go unnoticed when the file closes.
    if (writeFailed || !file.flush())
        raiseFileError(file);
}

void TKClient::PutConf(const QByteArray& name, const QString& localFile, const QByteArray& second)
{
    QFile file(localFile);
    if (!file.exists())
        throw Error(QStringLiteral("local file does not exist"));
    if (!file.open(QIODevice::ReadOnly))
        raiseFileError(file);

    // The file is already open, so an unreadable one fails before the agent is told anything, and
    // no data goes out unless the agent answers 200.
    SendCmd(joined({"putconf", name, second}), {200});
    // The file is ours to send, after the reply: it has a deadline of its own.
    const TcpSocket::Deadline deadline = m_socket.replyDeadline();
    char buffer[64 * 1024];
    // Sends pieces of up to 65536 bytes under one shared deadline: 150000 bytes go as 65536, 65536
    // and 18928, and the next read returns 0 and ends the loop.
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0)
            raiseFileError(file);
        if (n == 0)
            break;
        m_socket.write(std::string_view(buffer, std::size_t(n)), deadline);
    }
}

} // namespace korva
