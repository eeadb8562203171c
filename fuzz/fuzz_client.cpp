// The channel end to end: TKClient logs in to a loopback server of this process, which then
// sends the input as the agent's further replies; the first two bytes pick the two commands
// whose replies the client reads (line reading, reply framing and codes, then the parser).

#include "platform/Error.h"
#include "protocol/KClient.h"

#include <QDate>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

using namespace korva;

namespace {

int listener = -1;
int port = 0;

// Greeting, and the replies to auth, syst and view.
constexpr std::string_view kLogin = "200 korva-agent ready\r\n200 ok\r\n200 Linux test\r\n"
                                    "200 korva-agent view\r\n";

void serveOne(std::string replies)
{
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1)
        return;
    const int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0)
        return;
    std::string_view rest = replies;
    while (!rest.empty()) {
        const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        rest.remove_prefix(std::size_t(n));
    }
    // Everything is sent: the client reads to the end, then closes; its commands are read
    // and dropped, so closing never resets data it has not read yet.
    ::shutdown(fd, SHUT_WR);
    char sink[4096];
    while (::recv(fd, sink, sizeof sink, 0) > 0) {
    }
    ::close(fd);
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
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 4) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        std::abort();
    port = ntohs(address.sin_port);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    std::string replies(kLogin);
    replies.append(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::thread server(serveOne, std::move(replies));
    {
        TKClient client;
        client.SetHost(QStringLiteral("127.0.0.1"));
        client.SetPort(port);
        client.SetTimeouts(5000, 5000);
        try {
            client.Login(QStringLiteral("user"), QStringLiteral("secret"));
            run(client, data[0]);
            run(client, data[1]);
        } catch (const Error&) {
            // A reply the channel refuses fails the command, as it should.
        }
    }
    server.join();
    return 0;
}
