#pragma once

// The agent's commands for a logged-in connection: each turns one command line into a reply.

#include "Config.h"
#include "History.h"
#include "Probes.h"

#include <string>
#include <string_view>

namespace korva::agent {

// What one connection carries from command to command.
struct Session {
    std::string peer;
    bool authenticated = false;
    std::string user;
    bool quit = false;
    // The previous samples of this connection, for "cstatp" and "plist" percentages.
    bool haveCpu = false;
    CpuSnapshot cpu;
    bool haveProcesses = false;
    ProcessSnapshot processes;
    // An upload in progress ("putconf"): raw bytes still to come and where they go.
    long long uploadRemaining = 0;
    int uploadFd = -1;
    std::string uploadTemp, uploadTarget;
};

// Reply framing: a one-line reply, and a list reply whose first line is a heading and whose
// every further line, the last one included, is a record.
void replyLine(std::string& out, int code, std::string_view text);
void replyList(std::string& out, int code, std::string_view heading, const Lines& records);

class Commands {
public:
    static constexpr long long kMaxTransfer = 16 << 20;
    static constexpr std::size_t kMaxReport = 128u << 20;
    static constexpr std::size_t kMaxLogLines = 1000;

    Commands(const Config& config, History& history) : m_config(config), m_history(history) {}

    // A command of a logged-in session; the reply is appended to out.
    void handle(Session& session, std::string_view line, std::string& out);
    // Raw upload bytes; returns how many it took. Finishing the upload replaces the file.
    std::size_t upload(Session& session, const char* data, std::size_t size);
    void abandonUpload(Session& session);

private:
    void processControl(Session& session, std::string_view word, std::string_view args,
                        std::string& out);
    void getConf(std::string_view args, std::string& out);
    void putConf(Session& session, std::string_view args, std::string& out);
    void sysLog(std::string_view args, std::string& out);
    void report(std::string_view args, std::string& out);
    std::string confPath(std::string_view name) const;

    const Config& m_config;
    History& m_history;
};

} // namespace korva::agent
