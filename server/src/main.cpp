// glintfall-rank-server: the rank server the game's upload and the desktop host's portal requests talk
// to. Arguments in ServerSettings; the protocol in docs/rank-protocol.md.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "HttpServer.h"
#include "Log.h"
#include "RankService.h"
#include "RedisRankStore.h"
#include "ScoreBound.h"
#include "ServerSettings.h"
#include "SqliteRankStore.h"

namespace {

const char* const kTag = "rank-server";
// How long a shutdown waits for the store calls under way and the answers still being written.
const std::chrono::seconds kShutdownGrace(5);

// The file's text without its trailing line end and spaces; false (logged, the secret never) when the file
// cannot be read or what it holds is shorter than `shortest`.
bool readSecret(const std::string& path, const char* what, std::size_t shortest, std::string& secret) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        RANK_LOGE(kTag, "cannot read the %s file %s", what, path.c_str());
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    secret = text.str();
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r' || secret.back() == ' '))
        secret.pop_back();
    if (secret.size() < shortest) {
        RANK_LOGE(kTag, "the %s in %s is shorter than %zu characters", what, path.c_str(), shortest);
        return false;
    }
    return true;
}

// Null when the chosen store cannot be opened; the store has logged why.
std::unique_ptr<RankStore> openStore(const ServerSettings& settings, RedisRankStore::Login login) {
    if (settings.store == ServerSettings::Store::Redis) {
        std::unique_ptr<RankStore> store =
            RedisRankStore::open(settings.redisHost, settings.redisPort, "main", std::move(login));
        if (store)
            RANK_LOGI(kTag, "the board is in Redis at %s:%u%s%s", settings.redisHost.c_str(),
                      settings.redisPort, settings.redisUser.empty() ? "" : " as user ",
                      settings.redisUser.c_str());
        return store;
    }
    return SqliteRankStore::open(settings.sqlitePath);
}

}  // namespace

int main(int argc, char** argv) {
    ServerSettings settings;
    std::string error;
    if (!ServerSettings::parse(std::vector<std::string>(argv + 1, argv + argc), settings, error)) {
        std::fprintf(stderr, "glintfall-rank-server: %s\n%s", error.c_str(), ServerSettings::usage());
        return 2;
    }
    std::string token;
    if (!settings.adminTokenFile.empty() && !readSecret(settings.adminTokenFile, "admin token", 16, token))
        return 2;
    if (token.empty()) RANK_LOGI(kTag, "no admin token file: moderation is off");

    RedisRankStore::Login login;
    login.user = settings.redisUser;
    if (!settings.redisPasswordFile.empty() &&
        !readSecret(settings.redisPasswordFile, "Redis password", 1, login.password))
        return 2;

    std::unique_ptr<RankStore> store = openStore(settings, std::move(login));
    if (!store) {
        RANK_LOGE(kTag, "the store could not be opened; stopping");
        return 1;
    }

    ServiceLimits limits;
    limits.maxScore = settings.maxScore > 0 ? settings.maxScore : ScoreBound::derived();
    limits.uploadsPerUidPerMinute = settings.uploadsPerUidPerMinute;
    limits.requestsPerAddressPerMinute = settings.requestsPerAddressPerMinute;
    RankService service(*store, limits, token);

    boost::asio::io_context io(settings.threads);
    HttpLimits httpLimits;
    httpLimits.readTimeout = std::chrono::milliseconds(settings.readTimeoutMs);
    httpLimits.maxRequestLine = settings.maxRequestLine;
    httpLimits.maxHeaderBytes = settings.maxHeaderBytes;
    StoreLimits storeLimits;
    storeLimits.threads = settings.storeThreads;
    storeLimits.queue = settings.storeQueue;
    HttpServer server(io, service, httpLimits, storeLimits);
    if (!server.listen(settings.listenAddress, settings.listenPort)) return 1;
    RANK_LOGI(kTag, "listening on %s:%u (scores up to %lld)", settings.listenAddress.c_str(), server.port(),
              static_cast<long long>(limits.maxScore));

    boost::asio::signal_set signals(io, SIGTERM, SIGINT);
    boost::asio::steady_timer drain(io);
    std::chrono::steady_clock::time_point giveUpAt;
    std::function<void()> waitForSessions = [&] {
        if (server.liveSessions() == 0) return;  // nothing left: io.run() returns
        if (std::chrono::steady_clock::now() >= giveUpAt) {
            RANK_LOGW(kTag, "%zu connections still open after the grace period; stopping anyway",
                      server.liveSessions());
            io.stop();
            return;
        }
        drain.expires_after(std::chrono::milliseconds(20));
        drain.async_wait([&](const boost::system::error_code&) { waitForSessions(); });
    };
    signals.async_wait([&](const boost::system::error_code& signalError, int signal) {
        if (signalError) return;
        RANK_LOGI(kTag, "signal %d: finishing the store calls under way and stopping", signal);
        server.stop();
        giveUpAt = std::chrono::steady_clock::now() + kShutdownGrace;
        waitForSessions();
    });

    std::vector<std::thread> threads;
    for (int i = 1; i < settings.threads; ++i) threads.emplace_back([&io] { io.run(); });
    io.run();
    for (std::thread& thread : threads) thread.join();
    // A store call that outlived the grace period still ends before the store closes under it.
    server.joinStore();
    store.reset();
    RANK_LOGI(kTag, "stopped; the store is closed");
    return 0;
}
