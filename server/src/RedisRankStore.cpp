#include "RedisRankStore.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <cstring>

#include "Log.h"

namespace {

const char* const kTag = "RedisRankStore";

// A stalled Redis must not hold every server thread for ever: the call fails and the next one reconnects.
const timeval kConnectTimeout = {2, 0};
const timeval kCommandTimeout = {2, 0};

// Shared by every script. SPAN is 2^22: the order key is best * SPAN + tail (RedisRankStore.h). Lua's
// tostring() keeps only 14 digits, and order keys reach 16, so every key sent to Redis goes through key().
// Each redis.call() costs Redis about a microsecond beyond the command itself, so the scripts make as few
// as the answer allows.
const char* const kPrelude = R"lua(
local SPAN = 4194304
local function key(x) return string.format('%.0f', x) end
local function bestOf(orderKey) return math.floor(tonumber(orderKey) / SPAN) end
local function higherThan(order, best) return redis.call('ZCOUNT', order, key((best + 1) * SPAN), '+inf') end
-- Players first..last in board order, as uid, best, rank, reached at. A row whose best differs from the
-- row before it leads its tie, so its rank is its position + 1; the read starts one row above the window
-- to know that of the first row too, and only a first row that ties with the row above needs a count.
local function window(order, reached, first, last)
  local from = first
  if from > 0 then from = first - 1 end
  local rows = redis.call('ZREVRANGE', order, from, last, 'WITHSCORES')
  local start = 1 + 2 * (first - from)
  if start > #rows then return {} end
  local uids = {}
  for i = start, #rows, 2 do uids[#uids + 1] = rows[i] end
  -- In parts, as unpack() is bounded by Lua's stack.
  local times = {}
  for i = 1, #uids, 1000 do
    local part = redis.call('HMGET', reached, unpack(uids, i, math.min(i + 999, #uids)))
    for j = 1, #part do times[#times + 1] = part[j] end
  end
  local out = {}
  local previous, rank = nil, 0
  if start > 1 then previous = bestOf(rows[2]) end
  for i = start, #rows, 2 do
    local row = (i - start) / 2
    local best = bestOf(rows[i + 1])
    if best ~= previous then
      rank = first + row + 1
    elseif i == start then
      rank = 1 + higherThan(order, best)
    end
    previous = best
    out[#out + 1] = rows[i]
    out[#out + 1] = best
    out[#out + 1] = rank
    out[#out + 1] = tonumber(times[row + 1]) or 0
  end
  return out
end
-- The write of an upload: keeps max(old best, score). Answers improved (1 or 0), the best, and 1 when the
-- tail ran out at that best. ZADD GT leaves a key that is not higher alone, but the comparison is made
-- first on the best itself: a new tail is only handed out for a raise, so an equal score never moves the
-- player behind those who tied later.
local function write(order, reached, uid, score, now)
  local old = redis.call('ZSCORE', order, uid)
  if old and score <= bestOf(old) then return 0, bestOf(old), 0 end
  local base = score * SPAN
  local tail, saturated = SPAN - 1, 0
  local lowest = redis.call('ZRANGEBYSCORE', order, key(base), key(base + SPAN - 1), 'WITHSCORES', 'LIMIT', 0, 1)
  if #lowest > 0 then
    tail = tonumber(lowest[2]) - base - 1
    if tail < 0 then tail, saturated = 0, 1 end
  end
  redis.call('ZADD', order, 'GT', key(base + tail), uid)
  redis.call('HSET', reached, uid, now)
  return 1, score, saturated
end
)lua";

// KEYS: order, reached. ARGV: uid, score, now. Answers improved, best, reached at, rank, tail ran out.
const char* const kSubmitBody = R"lua(
local improved, best, saturated = write(KEYS[1], KEYS[2], ARGV[1], tonumber(ARGV[2]), ARGV[3])
local reachedAt = tonumber(ARGV[3])
if improved == 0 then reachedAt = tonumber(redis.call('HGET', KEYS[2], ARGV[1])) or 0 end
return {improved, best, reachedAt, 1 + higherThan(KEYS[1], best), saturated}
)lua";

// KEYS: order, reached. ARGV: uid, score, now, before, after. Answers the write's five fields (as the
// submit script does), the player count, then the window's rows, all from the board the write left. The
// window always holds the player, so the player's rank and reach time are read from its row.
const char* const kUploadBody = R"lua(
local improved, best, saturated = write(KEYS[1], KEYS[2], ARGV[1], tonumber(ARGV[2]), ARGV[3])
local position = redis.call('ZREVRANK', KEYS[1], ARGV[1])
local first = position - tonumber(ARGV[4])
if first < 0 then first = 0 end
local rows = window(KEYS[1], KEYS[2], first, position + tonumber(ARGV[5]))
local self = 4 * (position - first)
local out = {improved, best, rows[self + 4], rows[self + 3], saturated, redis.call('ZCARD', KEYS[1])}
for i = 1, #rows do out[#out + 1] = rows[i] end
return out
)lua";

// KEYS: order, reached. ARGV: uid, before, after. The window is read in the same script as the player's
// position, so an upload between the two cannot slide the player out of it.
const char* const kAroundBody = R"lua(
local position = redis.call('ZREVRANK', KEYS[1], ARGV[1])
if not position then return {} end
local first = position - tonumber(ARGV[2])
if first < 0 then first = 0 end
return window(KEYS[1], KEYS[2], first, position + tonumber(ARGV[3]))
)lua";

// KEYS: order, reached. ARGV: count (at least 1).
const char* const kTopBody = R"lua(
return window(KEYS[1], KEYS[2], 0, tonumber(ARGV[1]) - 1)
)lua";

// KEYS: order, reached. ARGV: uid. Answers 1 when the player had a score.
const char* const kRemoveBody = R"lua(
local removed = redis.call('ZREM', KEYS[1], ARGV[1])
redis.call('HDEL', KEYS[2], ARGV[1])
return removed
)lua";

std::string scriptText(int script) {
    const char* const bodies[] = {kSubmitBody, kAroundBody, kTopBody, kRemoveBody, kUploadBody};
    return std::string(kPrelude) + bodies[script];
}

bool isInteger(const redisReply* reply) {
    return reply && reply->type == REDIS_REPLY_INTEGER;
}

bool scoreFits(std::int64_t score) {
    if (score >= 0 && score <= RedisRankStore::kHighestScore) return true;
    RANK_LOGE(kTag, "a score outside 0...%lld cannot be ordered exactly; not stored",
              static_cast<long long>(RedisRankStore::kHighestScore));
    return false;
}

int atLeastZero(int count) {
    return count < 0 ? 0 : count;
}

}  // namespace

void RedisRankStore::ReplyDeleter::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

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
                                                     const std::string& board) {
    std::unique_ptr<RedisRankStore> store(new RedisRankStore());
    store->m_host = host;
    store->m_port = port;
    // The braces are a Redis Cluster hash tag: both keys of a board land on one node, so a script may
    // touch both.
    store->m_orderKey = "glintfall:{" + board + "}:order";
    store->m_reachedKey = "glintfall:{" + board + "}:reached";
    Lease first(*store);
    if (!store->connect(*first)) return nullptr;
    store->reportSettings(*first);
    return store;
}

RedisRankStore::Connection* RedisRankStore::acquire() {
    std::unique_lock<std::mutex> lock(m_poolMutex);
    m_poolFreed.wait(lock, [this] { return !m_idle.empty() || m_connections.size() < kMaxConnections; });
    if (!m_idle.empty()) {
        Connection* connection = m_idle.back();
        m_idle.pop_back();
        return connection;
    }
    m_connections.push_back(std::make_unique<Connection>());
    return m_connections.back().get();
}

void RedisRankStore::release(Connection* connection) {
    {
        std::lock_guard<std::mutex> lock(m_poolMutex);
        m_idle.push_back(connection);
    }
    m_poolFreed.notify_one();
}

void RedisRankStore::reportSettings(Connection& connection) {
    // CONFIG is often renamed away on managed Redis; then there is simply nothing to report.
    auto setting = [this, &connection](const char* name) {
        Reply reply = command(connection, {"CONFIG", "GET", name});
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

RedisRankStore::~RedisRankStore() {
    // No call is under way: the owner destroys the store only after the last caller has finished.
    for (const std::unique_ptr<Connection>& connection : m_connections) disconnect(*connection);
}

void RedisRankStore::disconnect(Connection& connection) {
    if (connection.context) redisFree(connection.context);
    connection.context = nullptr;
}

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
    redisSetTimeout(context, kCommandTimeout);
    redisEnableKeepAlive(context);
    // Loaded on every connect: a Redis that restarted has forgotten them.
    for (int script = 0; script < kScriptCount; ++script) {
        const std::string text = scriptText(script);
        const char* argv[] = {"SCRIPT", "LOAD", text.c_str()};
        const std::size_t lengths[] = {6, 4, text.size()};
        Reply reply(static_cast<redisReply*>(redisCommandArgv(context, 3, argv, lengths)));
        if (!reply || reply->type != REDIS_REPLY_STRING) {
            RANK_LOGE(kTag, "Redis at %s:%u refused a script: %s", m_host.c_str(), m_port,
                      !reply                             ? context->errstr
                      : reply->type == REDIS_REPLY_ERROR ? reply->str
                                                         : "odd reply");
            disconnect(connection);
            return false;
        }
        connection.scriptSha[script].assign(reply->str, reply->len);
    }
    return true;
}

RedisRankStore::Reply RedisRankStore::command(Connection& connection, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connection.context && !connect(connection)) return nullptr;
        Reply reply(static_cast<redisReply*>(redisCommandArgv(
            connection.context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
        if (reply) return reply;
        // The connection is unusable after an I/O error; a dropped idle connection (a Redis restart, a
        // proxy's idle cut) shows up here on the first call after it.
        RANK_LOGW(kTag, "lost the connection to Redis: %s", connection.context->errstr);
        disconnect(connection);
    }
    return nullptr;
}

RedisRankStore::Reply RedisRankStore::run(Connection& connection, Script script,
                                          const std::vector<std::string>& args) {
    std::vector<std::string> request = {"EVALSHA", "", "2", m_orderKey, m_reachedKey};
    request.insert(request.end(), args.begin(), args.end());
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A connection opened again inside command() loads the scripts; the digests do not change.
        if (!connection.context && !connect(connection)) return nullptr;
        request[1] = connection.scriptSha[script];
        Reply reply = command(connection, request);
        if (!reply) return nullptr;
        if (reply->type != REDIS_REPLY_ERROR) return reply;
        // SCRIPT FLUSH on a live connection: load them again and resend once.
        if (std::strncmp(reply->str, "NOSCRIPT", 8) != 0) {
            RANK_LOGE(kTag, "Redis answered an error: %s", reply->str);
            return nullptr;
        }
        if (!connect(connection)) return nullptr;
    }
    return nullptr;
}

std::vector<RankEntry> RedisRankStore::readRows(const redisReply* reply, std::size_t first) {
    std::vector<RankEntry> rows;
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements < first ||
        (reply->elements - first) % 4 != 0) {
        if (reply) RANK_LOGE(kTag, "a board read answered an odd reply");
        return rows;
    }
    for (std::size_t i = first; i < reply->elements; i += 4) {
        const redisReply* uid = reply->element[i];
        if (uid->type != REDIS_REPLY_STRING || !isInteger(reply->element[i + 1]) ||
            !isInteger(reply->element[i + 2]) || !isInteger(reply->element[i + 3])) {
            RANK_LOGE(kTag, "a board read answered an odd row");
            return {};
        }
        RankEntry entry;
        entry.uid.assign(uid->str, uid->len);
        entry.score = reply->element[i + 1]->integer;
        entry.rank = reply->element[i + 2]->integer;
        entry.reachedAt = reply->element[i + 3]->integer;
        rows.push_back(entry);
    }
    return rows;
}

bool RedisRankStore::readSubmit(const std::string& uid, const redisReply* reply, SubmitResult& result) {
    bool fine = reply && reply->type == REDIS_REPLY_ARRAY && reply->elements >= 5;
    for (std::size_t i = 0; fine && i < 5; ++i) fine = isInteger(reply->element[i]);
    if (!fine) {
        if (reply) RANK_LOGE(kTag, "an upload answered an odd reply; it may or may not be stored");
        return false;
    }
    if (reply->element[4]->integer != 0)
        RANK_LOGW(kTag, "more than %d players reached one best; later ties at it are ordered by uid",
                  1 << 22);
    result.stored = true;
    result.improved = reply->element[0]->integer != 0;
    result.self.uid = uid;
    result.self.score = reply->element[1]->integer;
    result.self.reachedAt = reply->element[2]->integer;
    result.self.rank = reply->element[3]->integer;
    return true;
}

SubmitResult RedisRankStore::submit(const std::string& uid, std::int64_t score, std::int64_t now) {
    SubmitResult result;
    if (!scoreFits(score)) return result;
    Lease connection(*this);
    Reply reply = run(*connection, kSubmit, {uid, std::to_string(score), std::to_string(now)});
    if (reply && reply->elements != 5) {
        RANK_LOGE(kTag, "an upload answered an odd reply; it may or may not be stored");
        return result;
    }
    readSubmit(uid, reply.get(), result);
    return result;
}

UploadResult RedisRankStore::submitAndLookAround(const std::string& uid, std::int64_t score, std::int64_t now,
                                                 int before, int after) {
    UploadResult result;
    if (!scoreFits(score)) return result;
    Lease connection(*this);
    Reply reply = run(*connection, kUpload,
                      {uid, std::to_string(score), std::to_string(now), std::to_string(atLeastZero(before)),
                       std::to_string(atLeastZero(after))});
    SubmitResult written;
    if (!readSubmit(uid, reply.get(), written)) return result;
    if (reply->elements < 6 || !isInteger(reply->element[5])) {
        RANK_LOGE(kTag, "an upload answered an odd reply; it may or may not be stored");
        return result;
    }
    // The write is on the board even if its window reads oddly: say so, as a failed neighbourhood()
    // after a good submit() would.
    result.submit = written;
    result.playerCount = reply->element[5]->integer;
    result.around = readRows(reply.get(), 6);
    return result;
}

std::optional<RankEntry> RedisRankStore::find(const std::string& uid) {
    std::vector<RankEntry> rows = neighbourhood(uid, 0, 0);
    if (rows.size() != 1) return std::nullopt;
    return rows.front();
}

std::vector<RankEntry> RedisRankStore::neighbourhood(const std::string& uid, int before, int after) {
    Lease connection(*this);
    Reply reply = run(*connection, kAround,
                      {uid, std::to_string(atLeastZero(before)), std::to_string(atLeastZero(after))});
    return readRows(reply.get());
}

std::vector<RankEntry> RedisRankStore::top(int count) {
    // ZREVRANGE 0 -1 would be the whole board.
    if (count <= 0) return {};
    Lease connection(*this);
    Reply reply = run(*connection, kTop, {std::to_string(count)});
    return readRows(reply.get());
}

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
    Reply reply = run(*connection, kRemove, {uid});
    failed = !isInteger(reply.get());
    return !failed && reply->integer > 0;
}
