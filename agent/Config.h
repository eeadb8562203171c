#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr;

namespace korva::agent {

struct ListenAddress {
    std::string host;
    int port = 8888;
};

// An address or a CIDR range, IPv4 or IPv6.
struct AddressRange {
    int family = 0; // AF_INET or AF_INET6
    unsigned char bytes[16] = {};
    int prefix = 0;
    // IPv4 peers seen through an IPv6 socket (::ffff:a.b.c.d) match IPv4 ranges.
    bool contains(const sockaddr* address) const;
};
bool parseAddressRange(std::string_view text, AddressRange& out);

// What one login may do to processes ([actions]), and whose processes it may touch.
enum ActionGrant : unsigned { kActSignal = 1u, kActNice = 2u };
struct ActionRule {
    unsigned grants = 0;              // ActionGrant bits
    std::vector<std::string> targets; // user names or numeric ids owning the processes
    bool anyone = false;              // targets = *
    int line = 0;                     // where the grant was set, for errors found at the end
};

struct Config {
    std::vector<ListenAddress> listen{{"0.0.0.0", 8888}};
    std::string historyDir = "/var/lib/korva-agent/history";
    int historyInterval = 60; // seconds
    int historyDays = 31;
    std::vector<std::string> syslogAllow{"/var/log/*"};
    // The journal answers "syslog" for journalLog when syslog_allow admits that name and no such
    // file exists. journalDir: a folder of journal files; empty for the system's journal.
    // journalLog is no setting: it is the console's default log, a member only so tests can
    // name another.
    std::string journalDir;
    std::string journalLog = "/var/log/messages";
    std::string confDir = "/etc/korva-agent/conf.d";
    bool processControl = false; // pfork; signals and nice values are granted in [actions]
    std::map<std::string, ActionRule> actions; // login -> what it may do; nobody by default
    int maxConnections = 64;
    int maxConnectionsPerAddress = 8;
    int idleTimeout = 300;   // seconds
    int loginTimeout = 10;   // seconds from connecting to a successful login
    int workers = 0;         // threads for commands and password checks; 0: one per processor
    int maxUnsentMiB = 8;    // output waiting for a slow reader before its commands wait
    int shareWindowMs = 250; // one plist reading serves other connections for this long
    // TLS: both files or neither; without them starttls is refused.
    std::string tlsCertificate, tlsKey;
    bool requireTls = false;                  // auth only inside TLS
    std::map<std::string, std::string> users; // name -> crypt(3) hash
    // The Prometheus endpoint: off without an address.
    std::vector<ListenAddress> metricsListen;
    std::vector<AddressRange> metricsAllow; // filled with loopback when not set
    std::string metricsTokenFile;
    std::string metricsToken; // read from metricsTokenFile by loadMetricsToken()
    bool metricsTls = false;
    // korva_processes{state}: one /proc/PID/stat read per process on every scrape.
    bool metricsProcessStates = false;
    int metricsTimeout = 5; // seconds for a whole request and its answer
    // Seconds from accepting a metrics connection (TLS handshake included) to its whole request
    // head: a slow sender loses its slot long before metricsTimeout.
    int metricsHeadTimeout = 3;
    // Seconds over which refused connections (both ports), metrics requests closed unfinished
    // and dropped password checks are logged as one line with their count, after the first in
    // full.
    int refusalLogInterval = 60;
};

// Reads the INI file. Unknown keys, malformed lines and bad values are errors naming the line;
// a configuration without users is refused. Returns false and fills error on failure.
bool loadConfig(const std::string& path, Config& config, std::string& error);
bool parseConfig(const std::string& text, Config& config, std::string& error);
// Reads metrics_token_file into metricsToken; refuses a file that group or others may read, or
// one without a token.
bool loadMetricsToken(Config& config, std::string& error);

} // namespace korva::agent
