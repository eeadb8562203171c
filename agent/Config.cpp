/*
 * Parses the agent's sectioned key = value text into a Config and loads the metrics token.
 * parseConfig goes through the lines in order, where small parsers report a bad value by returning
 * false and the loop adds the line number. Rules that join several keys, such as a certificate
 * with its key or a grant with its targets, wait until the whole text has been read. The Config is
 * filled on the way, so after a failure it holds a mix of old and new values. loadMetricsToken is
 * a separate step that needs metricsTokenFile to be set already.
 */
#include "Config.h"

#include "Text.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korva::agent {

namespace {

// The spelling is exact, so "True" is refused. A refused value leaves out as it was.
bool parseBool(std::string_view value, bool& out)
{
    if (value == "true" || value == "yes" || value == "on" || value == "1") {
        out = true;
        return true;
    }
    if (value == "false" || value == "no" || value == "off" || value == "0") {
        out = false;
        return true;
    }
    return false;
}

bool parseInt(std::string_view value, int minimum, int maximum, int& out)
{
    int64_t v;
    // The range is tested on the 64-bit number before narrowing, so 4294967297 is refused instead
    // of wrapping round to 1.
    if (!parseInt64(value, v) || v < minimum || v > maximum)
        return false;
    out = int(v);
    return true;
}

bool parseListen(std::string_view value, std::vector<ListenAddress>& out)
{
    out.clear();
    for (std::string_view item : split(value, ',')) {
        item = trim(item);
        // The last colon is the one before the port, because an IPv6 address has colons of its
        // own: "[::1]:81" splits into "[::1]" and "81". An empty item has no colon and so makes
        // the whole value bad.
        const std::size_t colon = item.rfind(':');
        if (colon == std::string_view::npos || colon == 0)
            return false;
        std::string_view host = item.substr(0, colon);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        ListenAddress address{std::string(host), 0};
        if (!parseInt(item.substr(colon + 1), 0, 65535, address.port))
            return false;
        out.push_back(address);
    }
    return !out.empty();
}

// Empty items are dropped, so "a, ,b" gives a and b, and a value of nothing but commas gives an
// empty list.
std::vector<std::string> parseList(std::string_view value)
{
    std::vector<std::string> out;
    for (std::string_view item : split(value, ','))
        if (!trim(item).empty())
            out.emplace_back(trim(item));
    return out;
}

// An empty value counts as success with an empty list; a caller that needs at least one range has
// to test for that itself.
bool parseAllow(std::string_view value, std::vector<AddressRange>& out)
{
    out.clear();
    for (const std::string& item : parseList(value)) {
        AddressRange range;
        if (!parseAddressRange(item, range))
            return false;
        out.push_back(range);
    }
    return true;
}

} // namespace

bool parseAddressRange(std::string_view text, AddressRange& out)
{
    text = trim(text);
    const std::size_t slash = text.find('/');
    std::string address(text.substr(0, slash));
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    // Filled in a local first, so that out changes only when the whole text is valid.
    AddressRange range;
    int bits;
    // inet_pton stores the address with its most significant byte first, the order in which
    // contains compares the prefix. Only text that is no IPv4 address is tried as IPv6.
    if (inet_pton(AF_INET, address.c_str(), range.bytes) == 1) {
        range.family = AF_INET;
        bits = 32;
    } else if (inet_pton(AF_INET6, address.c_str(), range.bytes) == 1) {
        range.family = AF_INET6;
        bits = 128;
    } else {
        return false;
    }
    // Without a slash the range is a single address: all 32 or 128 bits must match.
    range.prefix = bits;
    if (slash != std::string_view::npos) {
        int64_t prefix;
        if (!parseInt64(text.substr(slash + 1), prefix) || prefix < 0 || prefix > bits)
            return false;
        range.prefix = int(prefix);
    }
    out = range;
    return true;
}

bool AddressRange::contains(const sockaddr* address) const
{
    const unsigned char* peer = nullptr;
    if (address->sa_family == AF_INET && family == AF_INET) {
        peer = reinterpret_cast<const unsigned char*>(
            &reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
    } else if (address->sa_family == AF_INET6) {
        // A socket that serves both families shows an IPv4 peer as ::ffff:10.1.2.3. For an IPv4
        // range the address is then the last 4 of the 16 bytes, from offset 12; without this step
        // such peers would match no IPv4 range.
        const auto* v6 = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        if (family == AF_INET6)
            peer = v6->s6_addr;
        else if (IN6_IS_ADDR_V4MAPPED(v6))
            peer = v6->s6_addr + 12;
    }
    // Still null when the families do not fit, for example an IPv4 peer and an IPv6 range.
    if (!peer)
        return false;
    // The prefix is compared as whole bytes first and then the bits left over: 12 gives one byte
    // and 4 bits.
    const int whole = prefix / 8, rest = prefix % 8;
    if (std::memcmp(peer, bytes, std::size_t(whole)) != 0)
        return false;
    // Has to return before the next byte is read: with an IPv4 prefix of 32, whole is 4, which is
    // already past the end of the peer's address.
    if (rest == 0)
        return true;
    const unsigned mask = (0xffu << (8 - rest)) & 0xffu;
    return (peer[whole] & mask) == (bytes[whole] & mask);
}

// Stops at the first error. When a key is repeated, the later line replaces the earlier one.
bool parseConfig(const std::string& text, Config& config, std::string& error)
{
    std::string section;
    int lineNumber = 0;
    // Where the TLS keys were set, for errors only found at the end.
    int certificateLine = 0, keyLine = 0, requireLine = 0, metricsTlsLine = 0;
    // Tells a metrics_allow that was given from one left out, which gets the loopback default at
    // the end.
    bool allowSet = false;
    for (std::string_view line : split(text, '\n')) {
        // Counted before blank lines and comments are skipped, so the number in an error is the
        // one an editor shows.
        ++lineNumber;
        line = trim(line);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        // Returns false so that a failing branch can set the error and leave in one statement.
        auto fail = [&](const std::string& what) {
            error = format("line %d: %s", lineNumber, what.c_str());
            return false;
        };
        if (line.front() == '[') {
            // A lone "[" fails here too, so below the line has at least two characters and size()
            // - 2 cannot wrap round.
            if (line.back() != ']')
                return fail("malformed section header");
            section = std::string(trim(line.substr(1, line.size() - 2)));
            if (section != "agent" && section != "users" && section != "actions")
                return fail("unknown section [" + section + "]");
            continue;
        }
        // The first equals sign separates, so a value may contain more of them. A "#" counts as a
        // comment only at the start of a line; later in the line it is part of the value.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return fail("expected key = value");
        const std::string key(trim(line.substr(0, eq)));
        const std::string_view value = trim(line.substr(eq + 1));
        if (key.empty())
            return fail("empty key");
        if (section.empty())
            return fail("key outside a section");

        if (section == "users") {
            if (key.find_first_of(" \t") != std::string::npos)
                return fail("user names cannot contain blanks");
            // Only the shape is tested, enough to catch most passwords entered in plain text
            // instead of as a hash.
            if (value.size() < 4 || value.front() != '$')
                return fail("user " + key + " needs a password hash (korva-agent --hash-password)");
            config.users[key] = std::string(value);
            continue;
        }

        if (section == "actions") {
            // "login = signal, nice" and "login.targets = user, user" (or *).
            const bool isTargets =
                key.size() > 8 && key.compare(key.size() - 8, 8, ".targets") == 0;
            // The suffix ".targets" has 8 characters: "op.targets" is the targets line of login
            // "op", while "op" alone is its grant line.
            const std::string login = isTargets ? key.substr(0, key.size() - 8) : key;
            if (login.find_first_of(" \t") != std::string::npos)
                return fail("user names cannot contain blanks");
            // Whichever of the two lines comes first creates the rule and the other completes it,
            // so their order does not matter.
            ActionRule& rule = config.actions[login];
            const std::vector<std::string> items = parseList(value);
            if (items.empty())
                return fail("bad value for " + key + ": it lists nothing");
            if (isTargets) {
                // A repeated targets line replaces the earlier list, and with it an earlier "*".
                rule.targets.clear();
                rule.anyone = false;
                for (const std::string& item : items) {
                    if (item == "*")
                        rule.anyone = true;
                    else
                        rule.targets.push_back(item);
                }
                if (rule.line == 0)
                    rule.line = -lineNumber; // targets without a grant, so far
                continue;
            }
            // Starts from nothing, so a repeated grant line replaces the earlier rights rather
            // than adding to them.
            rule.grants = 0;
            for (const std::string& item : items) {
                if (item == "signal")
                    rule.grants |= kActSignal;
                else if (item == "nice")
                    rule.grants |= kActNice;
                else
                    return fail("unknown action " + item + " (signal, nice)");
            }
            rule.line = lineNumber;
            continue;
        }

        // Branches that accept any text, such as journal_dir, leave this true; the others share
        // the one error message after the chain. The directories are stored first and then tested
        // for being empty. syslog_allow may be empty, but a value of nothing but commas is an
        // error.
        bool ok = true;
        if (key == "listen")
            ok = parseListen(value, config.listen);
        else if (key == "history_dir")
            ok = !(config.historyDir = std::string(value)).empty();
        else if (key == "history_interval")
            ok = parseInt(value, 1, 86400, config.historyInterval);
        else if (key == "history_days")
            ok = parseInt(value, 1, 36600, config.historyDays);
        else if (key == "syslog_allow")
            ok = !(config.syslogAllow = parseList(value)).empty() || value.empty();
        else if (key == "journal_dir")
            config.journalDir = std::string(value);
        else if (key == "conf_dir")
            ok = !(config.confDir = std::string(value)).empty();
        else if (key == "process_control")
            ok = parseBool(value, config.processControl);
        else if (key == "max_connections")
            ok = parseInt(value, 1, 10000, config.maxConnections);
        else if (key == "max_connections_per_address")
            ok = parseInt(value, 1, 10000, config.maxConnectionsPerAddress);
        else if (key == "idle_timeout")
            ok = parseInt(value, 1, 86400, config.idleTimeout);
        else if (key == "login_timeout")
            ok = parseInt(value, 1, 3600, config.loginTimeout);
        else if (key == "workers")
            ok = parseInt(value, 0, 256, config.workers);
        else if (key == "max_unsent_mib")
            ok = parseInt(value, 1, 1024, config.maxUnsentMiB);
        else if (key == "share_window_ms")
            ok = parseInt(value, 0, 10000, config.shareWindowMs);
        else if (key == "tls_certificate") {
            // An empty value is an error here and does not mean that TLS is off; for that the key
            // has to be left out.
            ok = !(config.tlsCertificate = std::string(value)).empty();
            certificateLine = lineNumber;
        } else if (key == "tls_key") {
            ok = !(config.tlsKey = std::string(value)).empty();
            keyLine = lineNumber;
        } else if (key == "require_tls") {
            ok = parseBool(value, config.requireTls);
            requireLine = lineNumber;
        } else if (key == "metrics_listen") {
            // An empty value clears the metrics addresses. It needs its own test because
            // parseListen refuses an empty list.
            ok = value.empty() || parseListen(value, config.metricsListen);
            if (value.empty())
                config.metricsListen.clear();
        } else if (key == "metrics_allow") {
            // Empty would shut every scraper out; leaving the key out keeps loopback.
            ok = parseAllow(value, config.metricsAllow) && !config.metricsAllow.empty();
            allowSet = true;
        } else if (key == "metrics_token_file")
            config.metricsTokenFile = std::string(value);
        else if (key == "metrics_tls") {
            ok = parseBool(value, config.metricsTls);
            metricsTlsLine = lineNumber;
        } else if (key == "metrics_process_states")
            ok = parseBool(value, config.metricsProcessStates);
        else if (key == "metrics_timeout")
            ok = parseInt(value, 1, 3600, config.metricsTimeout);
        else if (key == "metrics_head_timeout")
            ok = parseInt(value, 1, 3600, config.metricsHeadTimeout);
        else if (key == "refusal_log_interval")
            ok = parseInt(value, 1, 86400, config.refusalLogInterval);
        else
            return fail("unknown key " + key);
        if (!ok)
            return fail("bad value for " + key + ": " + std::string(value));
    }
    // True when exactly one of the two is set. A certificateLine other than 0 shows that the
    // certificate is the one present, so the message points at the line that lacks its partner.
    if (config.tlsCertificate.empty() != config.tlsKey.empty()) {
        error = certificateLine
                    ? format("line %d: tls_certificate needs tls_key too", certificateLine)
                    : format("line %d: tls_key needs tls_certificate too", keyLine);
        return false;
    }
    // Checked only now because require_tls may stand above the two file keys.
    if (config.requireTls && config.tlsCertificate.empty()) {
        error = format("line %d: require_tls needs tls_certificate and tls_key", requireLine);
        return false;
    }
    if (config.metricsTls && config.tlsCertificate.empty()) {
        error = format("line %d: metrics_tls needs tls_certificate and tls_key", metricsTlsLine);
        return false;
    }
    // Without the key only the machine itself is let in, over IPv4 or IPv6. Both texts are valid
    // ranges, so the result of the parse needs no test.
    if (!allowSet) {
        config.metricsAllow.clear();
        for (const char* loopback : {"127.0.0.0/8", "::1"}) {
            AddressRange range;
            parseAddressRange(loopback, range);
            config.metricsAllow.push_back(range);
        }
    }
    if (config.users.empty()) {
        error = "no user configured in [users]; there is no built-in login";
        return false;
    }
    // Done after the last line, since [actions] may come before [users].
    for (const auto& [login, rule] : config.actions) {
        // This test comes first: past it rule.line is a real line number that the later messages
        // can print as it is.
        if (rule.line < 0) {
            error = format("line %d: %s.targets without %s = ACTIONS", -rule.line, login.c_str(),
                           login.c_str());
            return false;
        }
        if (!config.users.count(login)) {
            error = format("line %d: %s is not a user of [users]", rule.line, login.c_str());
            return false;
        }
        // Nobody's processes by default: the administrator says whose, or * for anyone's.
        if (!rule.anyone && rule.targets.empty()) {
            error = format("line %d: %s needs %s.targets (user names, or * for anyone's)",
                           rule.line, login.c_str(), login.c_str());
            return false;
        }
    }
    return true;
}

bool loadConfig(const std::string& path, Config& config, std::string& error)
{
    std::string text;
    if (!readFile(path.c_str(), text)) {
        error = "cannot read " + path;
        return false;
    }
    if (!parseConfig(text, config, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool loadMetricsToken(Config& config, std::string& error)
{
    // Cleared first, so that no failure below leaves an earlier token in force. With no token file
    // configured the function succeeds and the token stays empty.
    config.metricsToken.clear();
    if (config.metricsTokenFile.empty())
        return true;
    const char* path = config.metricsTokenFile.c_str();
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    // fstat runs only if open succeeded, so errno belongs to whichever of the two failed. The
    // message is built before close, which could change errno.
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        error = config.metricsTokenFile + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // The permissions are checked on the open descriptor. The result is held back until the file
    // type has been tested, so that for a directory the message about the type replaces the one
    // about permissions.
    const bool secret = onlyOwnerMayRead(fd, config.metricsTokenFile, error);
    ::close(fd);
    if (!S_ISREG(st.st_mode)) {
        error = config.metricsTokenFile + ": not a regular file";
        return false;
    }
    if (!secret)
        return false;
    std::string text;
    if (!readFile(path, text)) {
        error = "cannot read " + config.metricsTokenFile;
        return false;
    }
    // Surrounding blanks are not part of the token, so a file that holds only blanks counts as
    // having none.
    config.metricsToken = std::string(trim(text));
    if (config.metricsToken.empty()) {
        error = config.metricsTokenFile + ": holds no token";
        return false;
    }
    return true;
}

} // namespace korva::agent
