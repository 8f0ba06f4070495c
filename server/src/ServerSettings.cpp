/*
 * Turns the server's command line into a filled ServerSettings, or into one error message. The
 * parser walks the arguments as option and value pairs, hands numbers, the Redis URL and the ACL
 * user name to the small checkers above it, and collects everything in a local copy. Rules that
 * involve two options wait until all the pairs are read, so the order of options on the command
 * line does not matter. Files named by options are kept as paths and not opened here.
 */
#include "ServerSettings.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Digits only, so a sign, a space or a trailing letter fails, while leading zeros pass ("007"
// gives 7). On failure `out` keeps its old value.
bool parseNumber(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& out) {
    // Any 18-digit number fits in 64 bits, so strtoll cannot overflow and needs no errno check.
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const std::int64_t value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < low || value > high) return false;
    out = value;
    return true;
}

// redis://HOST:PORT, HOST a name, an IPv4 address or a bracketed IPv6 one. A user, a password or a
// database number is refused rather than ignored: none of them would take effect.
bool parseRedisUrl(const std::string& url, std::string& host, unsigned short& port) {
    const std::string rest = url.substr(8);
    // The last colon splits off the port, because an IPv6 host has colons of its own: "[::1]:6379"
    // gives "[::1]" and "6379".
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || rest.find_first_of("@/?#") != std::string::npos)
        return false;
    std::string name = rest.substr(0, colon);
    if (name.front() == '[') {
        // Under 3 characters there is nothing between the brackets. The brackets are dropped
        // afterwards, so "[::1]" becomes "::1".
        if (name.size() < 3 || name.back() != ']') return false;
        name = name.substr(1, name.size() - 2);
    } else if (name.find(':') != std::string::npos) {
        // An IPv6 address without brackets is ambiguous: in "::1:6379" the last part could belong
        // to the address or be the port.
        return false;
    }
    std::int64_t number = 0;
    if (!parseNumber(rest.substr(colon + 1), 1, 65535, number)) return false;
    // Both outputs are set only once everything has passed, so a refused URL changes neither.
    host = name;
    port = static_cast<unsigned short>(number);
    return true;
}

// An ACL user name as one word of a Redis command: printable, no spaces.
bool isUserName(const std::string& text) {
    if (text.empty() || text.size() > 128) return false;
    // Bytes above 127 fail whether char is signed (they are negative, so below the space) or
    // unsigned (they are above '~').
    for (char c : text)
        if (c <= ' ' || c > '~') return false;
    return true;
}

}  // namespace

const char* ServerSettings::usage() {
    // The defaults and limits quoted here are plain text, so a changed default has to be changed
    // here as well.
    return "usage: glintfall-rank-server --listen ADDRESS:PORT --store sqlite:PATH|redis://HOST:PORT "
           "[options]\n"
           "  --admin-token-file FILE     bearer token for POST /admin/remove (moderation off without it)\n"
           "  --redis-password-file FILE  the password Redis asks for (AUTH); no login without it\n"
           "  --redis-user NAME           log in to Redis as this ACL user (needs the password file)\n"
           "  --threads N                 server threads on the one event loop (default 2)\n"
           "  --store-threads N           threads that run the store's calls, also the most SQLite\n"
           "                              uploads written together (default 32)\n"
           "  --store-queue N             calls waiting for a store thread, or Redis uploads beyond\n"
           "                              --store-threads waiting for the store (default 1024; more get\n"
           "                              503)\n"
           "  --max-score N               refuse scores above N (default: the derived round bound)\n"
           "  --uid-rate N                requests a minute per uid (default 30; 0 turns it off)\n"
           "  --address-rate N            requests a minute per client address (default 600; 0 off)\n"
           "  --read-timeout-ms N         a request must arrive within N ms (default 10000)\n"
           "  --max-request-line N        bytes (default 2048; longer gets 414)\n"
           "  --max-header-bytes N        bytes of header fields (default 8192; more gets 431)\n";
}

// `out` is written only on success; on failure `error` says why. A repeated option overrides its
// earlier value.
bool ServerSettings::parse(const std::vector<std::string>& args, ServerSettings& out, std::string& error) {
    ServerSettings settings;
    bool haveListen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Every option takes a value, so this test comes before the name is looked at: an unknown
        // option standing last is reported as needing a value.
        if (i + 1 >= args.size()) {
            error = "option " + option + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like, even when it starts with "--".
        const std::string& value = args[++i];
        std::int64_t number = 0;
        if (option == "--listen") {
            const std::size_t colon = value.rfind(':');
            // Port 0 is accepted here, unlike in a Redis URL. The address is not checked, and an
            // IPv6 one keeps its brackets.
            if (colon == std::string::npos || colon == 0 ||
                !parseNumber(value.substr(colon + 1), 0, 65535, number)) {
                error = "--listen takes ADDRESS:PORT";
                return false;
            }
            settings.listenAddress = value.substr(0, colon);
            settings.listenPort = static_cast<unsigned short>(number);
            haveListen = true;
        } else if (option == "--store") {
            const std::string prefix = "sqlite:";
            // A bare "sqlite:" has no path and falls through to the error below.
            if (value.compare(0, prefix.size(), prefix) == 0 && value.size() > prefix.size()) {
                settings.store = Store::Sqlite;
                settings.sqlitePath = value.substr(prefix.size());
            } else if (value.compare(0, 8, "redis://") == 0) {
                if (!parseRedisUrl(value, settings.redisHost, settings.redisPort)) {
                    error = "--store redis:// takes redis://HOST:PORT (no user, password or database)";
                    return false;
                }
                settings.store = Store::Redis;
            } else {
                error = "--store takes sqlite:PATH or redis://HOST:PORT";
                return false;
            }
        } else if (option == "--admin-token-file") {
            settings.adminTokenFile = value;
        } else if (option == "--redis-password-file") {
            // From here on, a value that fails its check makes the condition false, so it ends in
            // the last branch with the same message as an unknown option.
            settings.redisPasswordFile = value;
        } else if (option == "--redis-user" && isUserName(value)) {
            settings.redisUser = value;
        } else if (option == "--threads" && parseNumber(value, 1, 64, number)) {
            settings.threads = static_cast<int>(number);
        } else if (option == "--store-threads" && parseNumber(value, 1, 256, number)) {
            settings.storeThreads = static_cast<int>(number);
        } else if (option == "--store-queue" && parseNumber(value, 1, 1000000, number)) {
            // parseNumber has already held the value within its range, so the narrowing casts in
            // these branches lose nothing.
            settings.storeQueue = static_cast<std::size_t>(number);
        } else if (option == "--max-score" && parseNumber(value, 1, 2147483647, number)) {
            // The ceiling equals RedisRankStore::kHighestScore, the highest best an order key
            // holds exactly.
            settings.maxScore = number;
        } else if (option == "--uid-rate" && parseNumber(value, 0, 1000000, number)) {
            settings.uploadsPerUidPerMinute = number;
        } else if (option == "--address-rate" && parseNumber(value, 0, 1000000, number)) {
            settings.requestsPerAddressPerMinute = number;
        } else if (option == "--read-timeout-ms" && parseNumber(value, 1, 3600000, number)) {
            settings.readTimeoutMs = static_cast<int>(number);
        } else if (option == "--max-request-line" && parseNumber(value, 64, 1 << 20, number)) {
            settings.maxRequestLine = static_cast<std::size_t>(number);
        } else if (option == "--max-header-bytes" && parseNumber(value, 64, 1 << 20, number)) {
            settings.maxHeaderBytes = static_cast<std::size_t>(number);
        } else {
            error = "unknown option or bad value: " + option;
            return false;
        }
    }
    if (!haveListen || settings.store == Store::None) {
        error = "--listen and --store are both needed";
        return false;
    }
    // An empty value counts as not given, since only emptiness is tested.
    if (settings.store != Store::Redis &&
        (!settings.redisPasswordFile.empty() || !settings.redisUser.empty())) {
        error = "--redis-password-file and --redis-user go with --store redis://";
        return false;
    }
    // The reverse is allowed: a password file without a user logs in as Redis's default user.
    if (!settings.redisUser.empty() && settings.redisPasswordFile.empty()) {
        error = "--redis-user needs --redis-password-file";
        return false;
    }
    out = settings;
    return true;
}
