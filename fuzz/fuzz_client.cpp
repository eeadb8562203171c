// The channel end to end: TKClient logs in through one end of a socket pair whose other end
// already holds the login replies and then the input as the agent's further replies; the first
// two bytes pick the two commands whose replies the client reads (line reading, reply framing
// and codes, then the parser). No server thread and no loopback connection per input: the
// replies are written before the client starts and the commands it sends are never read.

#include "platform/Error.h"
#include "platform/TcpSocket.h"
#include "protocol/KClient.h"

#include <QDate>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <thread>

using namespace korva;

namespace {

// The client's end of the pair for the next connect.
int clientEnd = -1;

// Greeting, and the replies to auth, syst and view.
constexpr std::string_view kLogin = "200 korva-agent ready\r\n200 ok\r\n200 Linux test\r\n"
                                    "200 korva-agent view\r\n";

// Writes what fits into the pair's buffer now; the rest, for an input larger than the buffer,
// is written by a thread while the client reads. Then the agent's end says it is done.
std::thread writeReplies(int fd, std::string replies)
{
    std::string_view rest = replies;
    while (!rest.empty()) {
        const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            break;
        rest.remove_prefix(std::size_t(n));
    }
    if (rest.empty()) {
        ::shutdown(fd, SHUT_WR);
        return {};
    }
    return std::thread([fd, remaining = std::string(rest)] {
        std::string_view left = remaining;
        while (!left.empty()) {
            const ssize_t n = ::send(fd, left.data(), left.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            left.remove_prefix(std::size_t(n));
        }
        ::shutdown(fd, SHUT_WR);
    });
}

void run(TKClient& client, uint8_t which)
{
    switch (which % 22) {
    case 0:
        client.GetLoadAvg();
        break;
    case 1:
        client.GetMemory();
        break;
    case 2:
        client.GetCpuInfo();
        break;
    case 3:
        client.GetCpuStat();
        break;
    case 4:
        client.GetCpuStatP();
        break;
    case 5:
        client.GetModules();
        break;
    case 6:
        client.GetPartitionInfo();
        break;
    case 7:
        client.GetPartitionList();
        break;
    case 8:
        client.GetPartitionUsage();
        break;
    case 9:
        client.GetPartitionStat();
        break;
    case 10:
        client.GetNetDevStat();
        break;
    case 11:
        client.GetProcesses();
        break;
    case 12:
        client.GetFloppyInfo();
        break;
    case 13:
        client.GetInputDevices();
        break;
    case 14:
        client.GetIoportDevices();
        break;
    case 15:
        client.GetPciDevices();
        break;
    case 16:
        client.GetReport("sload", "20240301", "20240302");
        break;
    case 17:
        client.GetSysLog("/var/log/syslog",
                         client.SysLog().Count() > 0 ? client.SysLog()[0].RawLine : QByteArray());
        break;
    case 18:
        client.GetUptime();
        break;
    case 19:
        client.Exist("/etc/hostname");
        break;
    case 20:
        client.NiceProcess(1, "5");
        break;
    default:
        client.GetSystemInfo();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TcpSocket::setConnector([](const QString&, int) {
        const int fd = clientEnd;
        clientEnd = -1;
        return fd;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        std::abort();
    clientEnd = pair[0];
    std::string replies(kLogin);
    replies.append(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::thread writer = writeReplies(pair[1], std::move(replies));
    {
        TKClient client;
        client.SetHost(QStringLiteral("127.0.0.1"));
        client.SetPort(1);
        client.SetTimeouts(5000, 5000);
        try {
            client.Login(QStringLiteral("user"), QStringLiteral("secret"));
            run(client, data[0]);
            run(client, data[1]);
        } catch (const Error&) {
            // A reply the channel refuses fails the command, as it should.
        }
    }
    // The client has closed its end: a writer still sending fails and ends.
    if (writer.joinable())
        writer.join();
    ::close(pair[1]);
    if (clientEnd >= 0) { // the login never connected
        ::close(clientEnd);
        clientEnd = -1;
    }
    return 0;
}
