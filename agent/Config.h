#pragma once

#include <map>
#include <string>
#include <vector>

namespace korva::agent {

struct ListenAddress {
    std::string host;
    int port = 8888;
};

struct Config {
    std::vector<ListenAddress> listen{{"0.0.0.0", 8888}};
    std::string historyDir = "/var/lib/korva-agent/history";
    int historyInterval = 60; // seconds
    int historyDays = 31;
    std::vector<std::string> syslogAllow{"/var/log/*"};
    std::string confDir = "/etc/korva-agent/conf.d";
    bool processControl = false;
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
};

// Reads the INI file. Unknown keys, malformed lines and bad values are errors naming the line;
// a configuration without users is refused. Returns false and fills error on failure.
bool loadConfig(const std::string& path, Config& config, std::string& error);
bool parseConfig(const std::string& text, Config& config, std::string& error);

} // namespace korva::agent
