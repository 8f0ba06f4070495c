/*
 * Keeps the board in two Redis keys and works on it through scripts called by digest, with a plain
 * command for the player count. An upload becomes a PendingUpload handed to m_groups, whose
 * callback writeGroup() sends a whole group in one script call and fills in each result; reads and
 * removals go out from the calling thread. Both borrow a connection from a bounded pool through
 * Lease, and run() and command() open it again when it has dropped. A score and its place among
 * ties share one integer, the order key, which readWindow() turns back into scores and ranks.
 */
#include "RedisRankStore.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <charconv>
#include <cstring>
#include <utility>

#include "Log.h"

namespace {

const char* const kTag = "RedisRankStore";

// A stalled Redis must not hold every server thread for ever: the call fails and the next one reconnects.
const timeval kConnectTimeout = {2, 0};
const timeval kCommandTimeout = {2, 0};

// Accepts null, so a failed call and a reply of another type are caught by one test.
bool isInteger(const redisReply* reply) {
    return reply && reply->type == REDIS_REPLY_INTEGER;
}

// The score is shifted up by kTailBits to make its order key, and Redis holds a sorted set's
// scores as doubles. Past the bound the low bits, which order ties, could be rounded away.
bool scoreFits(std::int64_t score) {
    if (score >= 0 && score <= RedisRankStore::kHighestScore) return true;
    RANK_LOGE(kTag, "a score outside 0...%lld cannot be ordered exactly; not stored",
              static_cast<long long>(RedisRankStore::kHighestScore));
    return false;
}

// An order key as Redis prints a sorted set's score: every key is an integer below 2^53, which Redis's
// %.17g prints in plain digits.
bool readOrderKey(const redisReply* reply, std::int64_t& orderKey) {
    if (reply->type != REDIS_REPLY_STRING) return false;
    const char* const end = reply->str + reply->len;
    const auto [stop, error] = std::from_chars(reply->str, end, orderKey);
    // stop == end refuses text after the digits: "12.5" fails instead of being read as 12.
    return error == std::errc() && stop == end && orderKey >= 0;
}

int atLeastZero(int count) {
    return count < 0 ? 0 : count;
}

}  // namespace

void RedisRankStore::ReplyDeleter::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

// Borrows a connection for one scope and gives it back on every way out, exceptions included.
// Copying is barred because two copies would release the same connection twice, and two threads
// could then share it. Taking one may block until another is released, so a thread should not take
// a second while it holds the first.
class RedisRankStore::Lease {
public:
    explicit Lease(RedisRankStore& store) : m_store(store), m_connection(store.acquire()) {}
    ~Lease() { m_store.release(m_connection); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection& operator*() const { return *m_connection; }

private:
    RedisRankStore& m_store;
    Connection* m_connection;
};

std::unique_ptr<RedisRankStore> RedisRankStore::open(const std::string& host, unsigned short port,
                                                     const std::string& board, Login login) {
    std::unique_ptr<RedisRankStore> store(new RedisRankStore());
    store->m_host = host;
    store->m_port = port;
    store->m_login = std::move(login);
    // The braces are a Redis Cluster hash tag: both keys of a board land on one node, so a script may
    // touch both.
    store->m_orderKey = "glintfall:{" + board + "}:order";
    store->m_reachedKey = "glintfall:{" + board + "}:reached";
    {
        // Connecting here makes a wrong address or password fail at start and not at the first
        // upload. The block ends the lease before the writing threads start, so they find this
        // open connection idle in the pool.
        Lease first(*store);
        if (!store->connect(*first)) return nullptr;
        store->reportSettings(*first);
    }
    std::string error;
    // The lambda keeps a plain pointer to the store. The store owns m_groups and its destructor
    // resets it first, so the groups must not outlive that reset.
    store->m_groups = UploadGroups<PendingUpload>::start(
        kUploadWriters, kMostUploadsACall,
        [raw = store.get()](const std::vector<PendingUpload*>& group) { raw->writeGroup(group); }, error);
    if (!store->m_groups) {
        RANK_LOGE(kTag, "cannot start the writing threads: %s", error.c_str());
        return nullptr;
    }
    return store;
}

// A new connection is handed out unopened: run() or command() connects it on first use, so the
// pool's mutex is not held during network calls.
RedisRankStore::Connection* RedisRankStore::acquire() {
    std::unique_lock<std::mutex> lock(m_poolMutex);
    m_poolFreed.wait(lock, [this] { return !m_idle.empty() || m_connections.size() < kMaxConnections; });
    if (!m_idle.empty()) {
        // The connection returned last is lent first, so light traffic keeps reusing the same few.
        Connection* connection = m_idle.back();
        m_idle.pop_back();
        return connection;
    }
    // The vector holds pointers, so connections already lent out stay where they are when it
    // grows.
    m_connections.push_back(std::make_unique<Connection>());
    return m_connections.back().get();
}

void RedisRankStore::release(Connection* connection) {
    {
        std::lock_guard<std::mutex> lock(m_poolMutex);
        m_idle.push_back(connection);
    }
    // One returned connection can serve one waiter. The lock is already released, so the woken
    // thread need not wait for it.
    m_poolFreed.notify_one();
}

void RedisRankStore::reportSettings(Connection& connection) {
    // CONFIG is often renamed away on managed Redis; then there is simply nothing to report.
    auto setting = [this, &connection](const char* name) {
        Reply reply = command(connection, {"CONFIG", "GET", name});
        // CONFIG GET answers a name and its value. Any other answer becomes an empty string, which
        // makes both checks below stay silent.
        if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 2 ||
            reply->element[1]->type != REDIS_REPLY_STRING)
            return std::string();
        return std::string(reply->element[1]->str, reply->element[1]->len);
    };
    const std::string eviction = setting("maxmemory-policy");
    if (eviction.compare(0, 7, "allkeys") == 0)
        RANK_LOGW(kTag, "Redis may evict any key when full (maxmemory-policy %s): the board with it",
                  eviction.c_str());
    const std::string appendOnly = setting("appendonly");
    if (!appendOnly.empty())
        RANK_LOGI(kTag, "Redis persistence: appendonly %s, appendfsync %s, save \"%s\"", appendOnly.c_str(),
                  setting("appendfsync").c_str(), setting("save").c_str());
}

// The groups go before the connections because writeGroup() leases from the pool; closing the
// connections first would take them from under a writing thread.
RedisRankStore::~RedisRankStore() {
    // No call is under way: the owner destroys the store only after the last caller has finished.
    m_groups.reset();
    for (const std::unique_ptr<Connection>& connection : m_connections) disconnect(*connection);
}

// The null pointer is what run() and command() test to see that a connection must be opened, and
// it makes a second call harmless.
void RedisRankStore::disconnect(Connection& connection) {
    if (connection.context) redisFree(connection.context);
    connection.context = nullptr;
}

// Ends with the connection logged in and all scripts loaded, or closed again: each failure path
// disconnects, so the next user starts afresh instead of meeting a half-prepared context.
bool RedisRankStore::connect(Connection& connection) {
    disconnect(connection);
    connection.context = redisConnectWithTimeout(m_host.c_str(), m_port, kConnectTimeout);
    redisContext* context = connection.context;
    if (!context || context->err) {
        RANK_LOGE(kTag, "cannot reach Redis at %s:%u: %s", m_host.c_str(), m_port,
                  context ? context->errstr : "out of memory");
        disconnect(connection);
        return false;
    }
    // Set before the login, so AUTH and the script loading below are bound by the timeout too.
    redisSetTimeout(context, kCommandTimeout);
    redisEnableKeepAlive(context);
    if (!logIn(connection)) {
        disconnect(connection);
        return false;
    }
    // Loaded on every connect: a Redis that restarted has forgotten them.
    for (int script = 0; script < kRedisScriptCount; ++script) {
        // Goes through send() because command() would call connect() again on a failure, from
        // inside connect().
        Reply reply = send(context, {"SCRIPT", "LOAD", redisScriptText(static_cast<RedisScript>(script))});
        // rfind at position 0 is a prefix test. Without a password logIn() sends nothing and
        // succeeds, so a Redis that wants one first says so here.
        if (reply && reply->type == REDIS_REPLY_ERROR && std::string(reply->str).rfind("NOAUTH", 0) == 0) {
            RANK_LOGE(kTag, "Redis at %s:%u asks for a password: give it with --redis-password-file",
                      m_host.c_str(), m_port);
            disconnect(connection);
            return false;
        }
        if (!reply || reply->type != REDIS_REPLY_STRING) {
            RANK_LOGE(kTag, "Redis at %s:%u refused a script: %s", m_host.c_str(), m_port,
                      whyRefused(reply.get(), context));
            disconnect(connection);
            return false;
        }
        // The answer to SCRIPT LOAD is the script's digest, which run() later names in EVALSHA.
        connection.scriptSha[script].assign(reply->str, reply->len);
    }
    return true;
}

bool RedisRankStore::logIn(Connection& connection) {
    if (m_login.password.empty()) return true;
    // AUTH with one argument logs in the default user; with two, the first names the user.
    Reply reply =
        send(connection.context, m_login.user.empty()
                                     ? std::vector<std::string>{"AUTH", m_login.password}
                                     : std::vector<std::string>{"AUTH", m_login.user, m_login.password});
    if (reply && reply->type == REDIS_REPLY_STATUS) return true;
    // Redis's own reasons (WRONGPASS, an AUTH on a Redis without passwords) never repeat the password.
    RANK_LOGE(kTag, "Redis at %s:%u refused the login%s%s: %s", m_host.c_str(), m_port,
              m_login.user.empty() ? "" : " of user ", m_login.user.c_str(),
              whyRefused(reply.get(), connection.context));
    return false;
}

// Each argument travels with its length, so spaces or zero bytes in a value cannot split or
// shorten it. The pointers lead into `args`, which must stay unchanged until the call returns.
// Null means an I/O error, described in the context.
RedisRankStore::Reply RedisRankStore::send(redisContext* context, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    return Reply(static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
}

// The text belongs to the reply or the context, so it must be used before either is freed;
// connect() logs it before disconnecting for this reason.
const char* RedisRankStore::whyRefused(const redisReply* reply, const redisContext* context) {
    if (!reply) return context->errstr;
    return reply->type == REDIS_REPLY_ERROR ? reply->str : "odd reply";
}

// Sends once and, if the connection broke, once more on a new one. Redis may have run the first
// send before the break, so a command passed here must bear being run twice; an upload does, as
// the board keeps the higher score. An error reply is still a reply and goes back to the caller.
RedisRankStore::Reply RedisRankStore::command(Connection& connection, const std::vector<std::string>& args) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A failed connect ends the call at once, so an unreachable Redis is not tried twice in a
        // row.
        if (!connection.context && !connect(connection)) return nullptr;
        Reply reply = send(connection.context, args);
        if (reply) return reply;
        // The connection is unusable after an I/O error; a dropped idle connection (a Redis restart, a
        // proxy's idle cut) shows up here on the first call after it.
        RANK_LOGW(kTag, "lost the connection to Redis: %s", connection.context->errstr);
        disconnect(connection);
    }
    return nullptr;
}

RedisRankStore::Reply RedisRankStore::run(Connection& connection, RedisScript script,
                                          const std::vector<std::string>& args) {
    // The empty slot takes the digest, and "2" tells Redis that the next two arguments are keys
    // and the rest plain values.
    std::vector<std::string> request = {"EVALSHA", "", "2", m_orderKey, m_reachedKey};
    request.insert(request.end(), args.begin(), args.end());
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A connection opened again inside command() loads the scripts; the digests do not change.
        if (!connection.context && !connect(connection)) return nullptr;
        // Must follow the check above: a connection has no digests until connect() has loaded the
        // scripts.
        request[1] = connection.scriptSha[script];
        Reply reply = command(connection, request);
        if (!reply) return nullptr;
        if (reply->type != REDIS_REPLY_ERROR) return reply;
        // SCRIPT FLUSH on a live connection: load them again and resend once.
        if (std::strncmp(reply->str, "NOSCRIPT", 8) != 0) {
            RANK_LOGE(kTag, "Redis answered an error: %s", reply->str);
            return nullptr;
        }
        // connect() replaces even a live connection, since loading the scripts is part of opening
        // one.
        if (!connect(connection)) return nullptr;
    }
    return nullptr;
}

// Turns a flat array of uid, order key, uid, order key into ranked entries. `first` is the
// zero-based board position of the window's first row and `firstRank` that row's rank. `times`,
// when given, has one entry a row, counting the extra row above. On false `out` may hold part of
// the rows.
bool RedisRankStore::readWindow(long long first, long long firstRank, const redisReply* rows,
                                const redisReply* times, std::vector<RankEntry>& out) {
    // The script reads one row above the window when there is one.
    const std::size_t skipped = first > 0 ? 2 : 0;
    if (first < 0 || rows->type != REDIS_REPLY_ARRAY || rows->elements % 2 != 0 || rows->elements < skipped ||
        (times && (times->type != REDIS_REPLY_ARRAY || times->elements != rows->elements / 2)))
        return false;
    out.clear();
    long long rank = firstRank;
    for (std::size_t i = skipped; i < rows->elements; i += 2) {
        RankEntry entry;
        std::int64_t orderKey = 0;
        if (rows->element[i]->type != REDIS_REPLY_STRING || !readOrderKey(rows->element[i + 1], orderKey))
            return false;
        entry.uid.assign(rows->element[i]->str, rows->element[i]->len);
        // The low kTailBits bits only order ties, so shifting them off leaves the score.
        entry.score = orderKey >> kTailBits;
        // A tie keeps the rank of the row before it; a lower score takes its own position. With
        // first 4, firstRank 4 and scores 90, 90, 70 the ranks are 4, 4 and 4 + 2 + 1 = 7.
        if (!out.empty() && entry.score != out.back().score)
            rank = first + static_cast<long long>(out.size()) + 1;
        entry.rank = rank;
        if (times) {
            const redisReply* time = times->element[i / 2];
            if (!isInteger(time)) return false;
            entry.reachedAt = time->integer;
        }
        out.push_back(std::move(entry));
    }
    return true;
}

std::vector<RankEntry> RedisRankStore::readRows(const redisReply* reply) {
    std::vector<RankEntry> rows;
    // The reply holds the first position, the first rank, the rows and their reach times. A null
    // reply is not logged again here, as the failed call has already logged its reason.
    const bool fine = reply && reply->type == REDIS_REPLY_ARRAY && reply->elements == 4 &&
                      isInteger(reply->element[0]) && isInteger(reply->element[1]) &&
                      readWindow(reply->element[0]->integer, reply->element[1]->integer, reply->element[2],
                                 reply->element[3], rows);
    if (fine) return rows;
    if (reply) RANK_LOGE(kTag, "a board read answered an odd reply");
    return {};
}

// The eight elements are: improved, reach time, a flag for a full tie range, player count, the
// player's position, the window's first position, its first rank and the rows. `result` is written
// only after all checks, so on false it still says "not stored".
bool RedisRankStore::readUpload(const std::string& uid, const redisReply* reply, UploadResult& result) {
    bool fine = reply && reply->type == REDIS_REPLY_ARRAY && reply->elements == 8;
    for (std::size_t i = 0; fine && i < 7; ++i) fine = isInteger(reply->element[i]);
    std::vector<RankEntry> around;
    const long long position = fine ? reply->element[4]->integer : 0;
    const long long first = fine ? reply->element[5]->integer : 0;
    // The order matters: each test guards the next, so no element of a malformed reply is read.
    // With position 7 and first 5 the player must be around[2], and the uid there must match.
    fine = fine && readWindow(first, reply->element[6]->integer, reply->element[7], nullptr, around) &&
           position >= first && position - first < static_cast<long long>(around.size()) &&
           around[position - first].uid == uid;
    if (!fine) {
        RANK_LOGE(kTag, "an upload answered an odd reply; it may or may not be stored");
        return false;
    }
    if (reply->element[2]->integer != 0)
        RANK_LOGW(kTag, "more than %d players reached one best; later ties at it are ordered by uid",
                  1 << kTailBits);
    // A reference into `around`, so the entry is completed and copied to the result before
    // `around` is moved away. The rows came without times, and only this one gets its reach time.
    RankEntry& self = around[position - first];
    self.reachedAt = reply->element[1]->integer;
    SubmitResult& written = result.submit;
    written.stored = true;
    written.improved = reply->element[0]->integer != 0;
    written.self = self;
    result.playerCount = reply->element[3]->integer;
    result.around = std::move(around);
    return true;
}

SubmitResult RedisRankStore::submit(const std::string& uid, std::int64_t score, std::int64_t now) {
    // With no neighbours asked for, the window is the player's own row, which still carries the
    // rank.
    return upload(uid, score, now, 0, 0).submit;
}

UploadResult RedisRankStore::submitAndLookAround(const std::string& uid, std::int64_t score, std::int64_t now,
                                                 int before, int after) {
    return upload(uid, score, now, atLeastZero(before), atLeastZero(after));
}

UploadResult RedisRankStore::upload(const std::string& uid, std::int64_t score, std::int64_t now, int before,
                                    int after) {
    if (!scoreFits(score)) return {};
    PendingUpload pending{uid, score, now, before, after, {}};
    // `pending` lives on this stack and its result is read on the next line, so submit() must not
    // return before the group is done. A failed write leaves the default result, stored = false.
    m_groups->submit(pending);
    return std::move(pending.result);
}

void RedisRankStore::submitAndLookAroundLater(const std::string& uid, std::int64_t score, std::int64_t now,
                                              int before, int after, std::function<void(UploadResult)> done) {
    // A refused score is answered on the calling thread, before this returns.
    if (!scoreFits(score)) return done({});
    // Shared, because this call may return before the write: the callback's copy keeps the upload
    // alive until `done` has its result.
    auto pending = std::make_shared<PendingUpload>(
        PendingUpload{uid, score, now, atLeastZero(before), atLeastZero(after), {}});
    m_groups->submitLater(*pending, [pending, done = std::move(done)] { done(std::move(pending->result)); });
}

// Sends the group's size, then seven arguments an upload, the last two being the lowest and
// highest order key its score can have.
void RedisRankStore::writeGroup(const std::vector<PendingUpload*>& group) {
    std::vector<std::string> args = {std::to_string(group.size())};
    args.reserve(1 + 7 * group.size());
    for (const PendingUpload* upload : group) {
        args.push_back(upload->uid);
        args.push_back(std::to_string(upload->score));
        args.push_back(std::to_string(upload->now));
        args.push_back(std::to_string(upload->before));
        args.push_back(std::to_string(upload->after));
        const std::int64_t lowestKey = upload->score << kTailBits;
        args.push_back(std::to_string(lowestKey));
        // With 4 tail bits a score of 5 would span the keys 5 * 16 = 80 to 80 + 16 - 1 = 95.
        args.push_back(std::to_string(lowestKey + (std::int64_t{1} << kTailBits) - 1));
    }
    Reply reply;
    {
        // The reply owns its memory, so the connection goes back to the pool before the results
        // are read.
        Lease connection(*this);
        reply = run(*connection, kRedisUploads, args);
    }
    // A script that failed part way keeps the writes it made: every caller is told "not stored", which a
    // resend of the same score cannot make wrong.
    if (!reply) return;
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements != group.size()) {
        RANK_LOGE(kTag, "a group of %zu uploads answered an odd reply; they may or may not be stored",
                  group.size());
        return;
    }
    // Answers are matched to uploads by index; an odd one leaves only its own upload marked as not
    // stored.
    for (std::size_t i = 0; i < group.size(); ++i)
        readUpload(group[i]->uid, reply->element[i], group[i]->result);
}

std::optional<RankEntry> RedisRankStore::find(const std::string& uid) {
    std::vector<RankEntry> rows = neighbourhood(uid, 0, 0);
    // An empty list stands for an unknown player and for a failed read alike, so nullopt does not
    // tell them apart.
    if (rows.size() != 1) return std::nullopt;
    return rows.front();
}

std::vector<RankEntry> RedisRankStore::neighbourhood(const std::string& uid, int before, int after) {
    Lease connection(*this);
    Reply reply = run(*connection, kRedisAround,
                      {uid, std::to_string(atLeastZero(before)), std::to_string(atLeastZero(after))});
    return readRows(reply.get());
}

std::vector<RankEntry> RedisRankStore::top(int count) {
    // ZREVRANGE 0 -1 would be the whole board.
    if (count <= 0) return {};
    Lease connection(*this);
    Reply reply = run(*connection, kRedisTop, {std::to_string(count)});
    return readRows(reply.get());
}

// Counts the members of the order key, one a player. Zero means an empty board or a failed count;
// the failure shows only in the log.
std::int64_t RedisRankStore::playerCount() {
    Lease connection(*this);
    Reply reply = command(*connection, {"ZCARD", m_orderKey});
    if (isInteger(reply.get())) return reply->integer;
    if (reply)
        RANK_LOGE(kTag, "counting the board answered %s",
                  reply->type == REDIS_REPLY_ERROR ? reply->str : "an odd reply");
    return 0;
}

bool RedisRankStore::remove(const std::string& uid, bool& failed) {
    Lease connection(*this);
    Reply reply = run(*connection, kRedisRemove, {uid});
    // Set on every call, so the caller need not clear it first. The test below relies on it to
    // leave a null reply unread.
    failed = !isInteger(reply.get());
    return !failed && reply->integer > 0;
}
