#pragma once
// The command line of glintfall-rank-server. Secrets never come from it: the admin token and the Redis
// password are read from the files `--admin-token-file` and `--redis-password-file` name.
#include <cstdint>
#include <string>
#include <vector>

struct ServerSettings {
    enum class Store { None, Sqlite, Redis };

    std::string listenAddress = "127.0.0.1";
    unsigned short listenPort = 8080;
    Store store = Store::None;
    std::string sqlitePath;  // Store::Sqlite
    std::string redisHost;   // Store::Redis, with redisPort
    unsigned short redisPort = 0;
    std::string redisUser;          // an ACL user; needs the password file
    std::string redisPasswordFile;  // Store::Redis only
    std::string adminTokenFile;
    int threads = 2;
    // Store calls run on a pool of their own so a slow store cannot hold the threads that read, answer
    // /healthz and handle signals; the queue in front of it is bounded so a slow store sheds load (503)
    // instead of piling up every request it is sent. SQLite writes the uploads of every waiting thread
    // together in one commit, so it wants many: a thread waiting for its group only sleeps, and more of
    // them make larger groups. Redis uploads take no store thread (the store answers them from its own),
    // but are held to the same bound, threads + queue.
    static constexpr int kDefaultStoreThreads = 32;
    int storeThreads = kDefaultStoreThreads;
    std::size_t storeQueue = 1024;
    std::int64_t maxScore = 0;  // 0: the derived bound
    std::int64_t uploadsPerUidPerMinute = 30;
    std::int64_t requestsPerAddressPerMinute = 600;
    int readTimeoutMs = 10000;
    std::size_t maxRequestLine = 2048;
    std::size_t maxHeaderBytes = 8192;

    // False with `error` set for an unknown option, a missing value or a value out of range.
    static bool parse(const std::vector<std::string>& args, ServerSettings& out, std::string& error);
    static const char* usage();
};
