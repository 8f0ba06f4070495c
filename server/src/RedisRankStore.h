#pragma once
// The networked store: the board lives in one Redis, so several rank servers can share it. One sorted
// set holds the board order, one hash the time each best was first reached; every operation that reads
// or writes more than one key is a Lua script, so Redis runs it whole while other servers wait.
//
// The sorted set's score is a double, so the order key packs the best and the tie order into the 53 bits
// a double holds exactly: best * 2^22 + tail, where a player who reaches a best gets a tail one below the
// lowest tail already at that best (the first to arrive gets 2^22 - 1). Bests up to 2^31 - 1 need 31 bits;
// 22 are left for the tail, so 4 194 304 players can tie on one best before later ties fall back to uid
// order (still with the right rank). docs/rank-server.md says why this and not a global sequence.
//
// Uploads are written in groups (UploadGroups.h): every upload that arrived while the last group was in
// Redis goes in the next one, as one script call (at most kMostUploadsACall). Redis's one thread is what
// limits a board, and reading and answering a request costs it about half as much as an upload's script, so a
// group pays that once. kUploadWriters threads send the groups, each on a pooled connection. A writer's
// turn (its group sent, queued behind the others, run, answered, its callers told, the next group taken)
// lasts several times as long as Redis takes to run the group: with two writers Redis sat idle a sixth
// of the time, with eight there is nearly always a group waiting in Redis when one ends. A caller may
// wait for its answer or be told it on the writer's thread (submitAndLookAroundLater), so the server's
// event loop queues an upload without a thread of its own sleeping on it.
//
// A pool of connections, opened as concurrent calls need them up to kMaxConnections, so that one call
// waiting for its answer does not hold up the others: Redis runs the scripts one at a time anyway. A
// dropped connection is opened again on its next call; a call whose connection drops under it is sent
// once more on the new one (every script is idempotent in what it leaves on the board), and otherwise
// fails without a crash.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RankStore.h"
#include "RedisScripts.h"
#include "UploadGroups.h"

struct redisContext;
struct redisReply;

class RedisRankStore final : public RankStore {
public:
    // The highest best the order key holds exactly; a higher score is refused (`stored` false).
    static constexpr std::int64_t kHighestScore = 2147483647;
    static constexpr int kTailBits = kRedisTailBits;
    // kUploadWriters for the upload writers, the rest for reads; a call beyond it waits for a connection
    // to come free.
    static constexpr std::size_t kMaxConnections = 24;
    // A group's script holds Redis for about 25 µs an upload, every other client waiting, so a group is
    // bounded to keep that wait short.
    static constexpr std::size_t kMostUploadsACall = 64;
    static constexpr int kUploadWriters = 8;

    // Who the store logs in as, on every connection it makes. No password: no login (a Redis without
    // one). A password alone logs in as Redis's default user; with a user, as that ACL user.
    struct Login {
        std::string user;
        std::string password;
    };

    // Null when Redis does not answer, refuses the login or the scripts; the reason is logged, never the
    // password. `board` names the keys (glintfall:{board}:order and glintfall:{board}:reached), so one
    // Redis can hold several boards.
    static std::unique_ptr<RedisRankStore> open(const std::string& host, unsigned short port,
                                                const std::string& board = "main", Login login = {});
    ~RedisRankStore() override;

    RedisRankStore(const RedisRankStore&) = delete;
    RedisRankStore& operator=(const RedisRankStore&) = delete;

    SubmitResult submit(const std::string& uid, std::int64_t score, std::int64_t now) override;
    std::optional<RankEntry> find(const std::string& uid) override;
    std::vector<RankEntry> neighbourhood(const std::string& uid, int before, int after) override;
    std::vector<RankEntry> top(int count) override;
    std::int64_t playerCount() override;
    bool remove(const std::string& uid, bool& failed) override;
    // One script for the group the upload joins: the write, the window around the player and the count.
    UploadResult submitAndLookAround(const std::string& uid, std::int64_t score, std::int64_t now, int before,
                                     int after) override;
    // Every upload waits for a writer thread anyway, so a caller need not wait with it.
    bool answersUploadsLater() const override { return true; }
    void submitAndLookAroundLater(const std::string& uid, std::int64_t score, std::int64_t now, int before,
                                  int after, std::function<void(UploadResult)> done) override;

private:
    struct ReplyDeleter {
        void operator()(redisReply* reply) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyDeleter>;
    // Used by one call at a time; the scripts' digests are its own because it loads them on connecting.
    struct Connection {
        redisContext* context = nullptr;
        std::string scriptSha[kRedisScriptCount];
    };
    // An upload while its group is written: on its caller's stack, or on the heap when answered later.
    struct PendingUpload {
        std::string uid;
        std::int64_t score;
        std::int64_t now;
        int before;
        int after;
        UploadResult result;
    };
    // A connection taken from the pool for one call and given back when the call ends.
    class Lease;

    RedisRankStore() = default;
    // Waits while every connection is leased and the pool is full. The connection may be closed (a new
    // one, or one whose Redis went away): command() opens it.
    Connection* acquire();
    void release(Connection* connection);
    bool connect(Connection& connection);
    // AUTH on a new connection; false (logged) when Redis refuses it.
    bool logIn(Connection& connection);
    // One command on the context as it stands: no reconnect, no retry. Null on an I/O failure.
    static Reply send(redisContext* context, const std::vector<std::string>& args);
    // Why a command got no usable answer: the I/O error, Redis's error, or an unexpected reply.
    static const char* whyRefused(const redisReply* reply, const redisContext* context);
    static void disconnect(Connection& connection);
    // Logs what an answered upload survives, and warns when Redis may evict the board.
    void reportSettings(Connection& connection);
    // Null on an I/O failure (after one reconnect and resend), which is logged; an error reply is the
    // caller's to judge.
    Reply command(Connection& connection, const std::vector<std::string>& args);
    // Null on an I/O failure or an error reply, both logged.
    Reply run(Connection& connection, RedisScript script, const std::vector<std::string>& args);
    // Queues the upload and waits until a writer has answered it.
    UploadResult upload(const std::string& uid, std::int64_t score, std::int64_t now, int before, int after);
    void writeGroup(const std::vector<PendingUpload*>& group);
    // One upload's answer within a group's reply.
    static bool readUpload(const std::string& uid, const redisReply* reply, UploadResult& result);
    // A window's rows from a ZREVRANGE WITHSCORES reply read from one row above `first` when first > 0,
    // ranked from their order keys: `firstRank` is the first row's, and a row whose best differs from the
    // row before it leads its tie. `times`, when not null, holds a reach time for each row of `rows`.
    static bool readWindow(long long first, long long firstRank, const redisReply* rows,
                           const redisReply* times, std::vector<RankEntry>& out);
    // The answer of a board read: first, first rank, rows, reach times.
    static std::vector<RankEntry> readRows(const redisReply* reply);

    std::mutex m_poolMutex;
    std::condition_variable m_poolFreed;
    std::vector<std::unique_ptr<Connection>> m_connections;  // every connection made, idle or leased
    std::vector<Connection*> m_idle;
    std::string m_host;
    unsigned short m_port = 0;
    Login m_login;
    std::string m_orderKey;
    std::string m_reachedKey;
    // Destroyed first (~RedisRankStore): its writers use the pool.
    std::unique_ptr<UploadGroups<PendingUpload>> m_groups;
};
