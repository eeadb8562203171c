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
    int idleTimeout = 300;                    // seconds
    std::map<std::string, std::string> users; // name -> crypt(3) hash
};

// Reads the INI file. Unknown keys, malformed lines and bad values are errors naming the line;
// a configuration without users is refused. Returns false and fills error on failure.
bool loadConfig(const std::string& path, Config& config, std::string& error);
bool parseConfig(const std::string& text, Config& config, std::string& error);

} // namespace korva::agent
