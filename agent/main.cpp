// korva-agent: serves a host's load, processors, memory, partitions, network, processes,
// devices, log files and recorded history to Korva consoles.

#include "Commands.h"
#include "Config.h"
#include "History.h"
#include "Password.h"
#include "Server.h"
#include "Tls.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace korva::agent;

namespace {

// A signal handler receives no context of its own, so the server is reached through this pointer.
// It stays null until main has a listening server.
Server* g_server = nullptr;

void onSignal(int)
{
    if (g_server)
        g_server->stop();
}

int usage(FILE* to)
{
    std::fprintf(
        to,
        "Usage: korva-agent --config FILE    serve in the foreground, logging to standard error\n"
        "       korva-agent --hash-password  read a password from standard input, print its hash\n"
        "       korva-agent --make-certificate DIR\n"
        "                                    write a self-signed TLS certificate and its key to "
        "DIR\n"
        "       korva-agent --version\n");
    // Asked-for help exits with 0, a wrong command line with 2, which scripts can tell from the 1
    // of a failed run.
    return to == stderr ? 2 : 0;
}

int hashPasswordCommand()
{
    // Prompt and echo handling apply to a terminal alone; piped input is read as it comes. The
    // prompt goes to standard error so that standard output carries nothing but the hash.
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fprintf(stderr, "Password: ");
        tcgetattr(STDIN_FILENO, &saved);
        // A changed copy switches echo off while saved keeps the original settings for restoring
        // them after the input.
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    // stdio rather than iostreams: the agent has no other use for them, and their start-up
    // costs memory in every agent.
    std::string password;
    // c is an int so that EOF stays distinct from the byte 0xFF. Reading ends at the first
    // newline, so further lines are ignored.
    for (int c; (c = std::getc(stdin)) != EOF && c != '\n';)
        password += char(c);
    if (terminal) {
        // Restored before the checks below, since their early returns would otherwise leave the
        // user's shell without echo.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    // Input with CRLF line ends leaves a '\r' that would become part of the hashed password:
    // "abc\r" is hashed as "abc".
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    if (password.empty()) {
        std::fprintf(stderr, "korva-agent: empty password\n");
        return 1;
    }
    const std::string hash = hashPassword(password);
    if (hash.empty()) {
        std::fprintf(stderr, "korva-agent: cannot hash the password\n");
        return 1;
    }
    std::printf("%s\n", hash.c_str());
    return 0;
}

int makeCertificateCommand(const char* dir)
{
    MadeCertificate made;
    std::string error;
    if (!makeCertificate(dir, made, error)) {
        std::fprintf(stderr, "korva-agent: %s\n", error.c_str());
        return 1;
    }
    // The fingerprint alone goes to standard output, where a script can capture it; the
    // instructions go to standard error.
    std::printf("%s\n", made.fingerprint.c_str());
    // Standard output may be buffered when redirected; flushing keeps the fingerprint ahead of the
    // instructions that call it "above".
    std::fflush(stdout);
    std::fprintf(
        stderr,
        "korva-agent: wrote the key %s and the certificate %s\n"
        "Add to the [agent] section of the configuration:\n"
        "  tls_certificate = %s\n"
        "  tls_key = %s\n"
        "Consoles see the fingerprint above on their first connection; compare it there.\n",
        made.keyFile.c_str(), made.certificateFile.c_str(), made.certificateFile.c_str(),
        made.keyFile.c_str());
    // A key made by root belongs to root with mode 0600, so another user cannot open it until the
    // owner is changed.
    if (::geteuid() == 0)
        std::fprintf(stderr,
                     "The agent runs as the user korva-agent, which must be able to read the key:\n"
                     "  chown korva-agent %s\n",
                     made.keyFile.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("korva-agent %s\n", KORVA_VERSION);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--hash-password") == 0)
        return hashPasswordCommand();
    if (argc == 3 && std::strcmp(argv[1], "--make-certificate") == 0)
        return makeCertificateCommand(argv[2]);
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return usage(stdout);
    // Whatever passes here has the form "--config FILE" or "-c FILE", so argv[2] below is present.
    if (argc != 3 || (std::strcmp(argv[1], "--config") != 0 && std::strcmp(argv[1], "-c") != 0))
        return usage(stderr);

    Config config;
    std::string error;
    if (!loadConfig(argv[2], config, error)) {
        std::fprintf(stderr, "korva-agent: %s\n", error.c_str());
        return 1;
    }

    // Older configurations let process_control grant every action to every login.
    if (config.processControl && config.actions.empty())
        std::fprintf(stderr, "korva-agent: process_control allows pfork only; grant psignal, "
                             "pnice and ppriority per login in [actions]\n");
    // Logs the effective rights at start. With both grants and the targets a and b, the line reads
    // "may signal and renice on processes of a, b"; with anyone set, the target list is not shown.
    for (const auto& [login, rule] : config.actions) {
        std::string whose;
        for (const std::string& t : rule.targets)
            whose += (whose.empty() ? "" : ", ") + t;
        std::fprintf(stderr, "korva-agent: %s may %s%s%s on processes of %s\n", login.c_str(),
                     rule.grants & kActSignal ? "signal" : "",
                     (rule.grants & kActSignal) && (rule.grants & kActNice) ? " and " : "",
                     rule.grants & kActNice ? "renice" : "",
                     rule.anyone ? "anyone" : whose.c_str());
    }

    if (!loadMetricsToken(config, error)) {
        std::fprintf(stderr, "korva-agent: metrics_token_file: %s\n", error.c_str());
        return 1;
    }

    // The certificate is checked before anything listens: a broken one stops the agent rather
    // than every console's starttls.
    TlsContext tls;
    // Without a configured certificate tls stays unloaded, and the server below gets a null
    // context.
    if (!config.tlsCertificate.empty()) {
        if (!tls.load(config.tlsCertificate, config.tlsKey, error)) {
            std::fprintf(stderr, "korva-agent: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(stderr, "korva-agent: TLS certificate SHA256 fingerprint %s\n",
                     tls.fingerprint().c_str());
    }

    History history(config.historyDir, config.historyInterval, config.historyDays);
    Commands commands(config, history);
    // One set of counters, handed by address to both the commands and the server.
    AgentStats stats;
    commands.setStats(&stats);
    Server server(config, commands, tls.context(), &stats);
    if (!server.listen(error)) {
        std::fprintf(stderr, "korva-agent: %s\n", error.c_str());
        return 1;
    }
    // Before announcing that it listens: the first clean-up of old history is done by then.
    history.start();
    // Ports come from the server by the same index as the configured addresses, so the log shows
    // what was really bound.
    for (std::size_t i = 0; i < config.listen.size(); ++i)
        std::fprintf(stderr, "korva-agent: listening on %s:%d\n", config.listen[i].host.c_str(),
                     server.boundPorts()[i]);
    for (std::size_t i = 0; i < config.metricsListen.size(); ++i)
        std::fprintf(stderr, "korva-agent: serving metrics on %s://%s:%d/metrics\n",
                     config.metricsTls ? "https" : "http", config.metricsListen[i].host.c_str(),
                     server.metricsPorts()[i]);
    std::fflush(stderr);

    // Set before the handlers are installed, so a signal that reaches onSignal finds the server.
    g_server = &server;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // Writing to a connection the peer has closed would otherwise end the process by SIGPIPE;
    // ignored, the write fails with EPIPE instead.
    signal(SIGPIPE, SIG_IGN);

    // Blocks here for the life of the agent; the history is stopped after the server has returned.
    server.run();
    history.stop();
    std::fprintf(stderr, "korva-agent: stopped\n");
    return 0;
}
