#include "SqliteRankStore.h"

#include <sqlite3.h>

#include <algorithm>

#include "Log.h"

namespace {

const char* const kTag = "SqliteRankStore";

// One row a player. `seq` orders equal scores by who reached them first; it is handed out by this
// process (the file has one writer), so it stays strictly increasing across restarts.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    "  uid TEXT PRIMARY KEY NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  seq INTEGER NOT NULL,"
    "  reached_at INTEGER NOT NULL"
    ") WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS scores_board ON scores (score DESC, seq ASC);";

// Resets and clears a statement's bindings however the caller leaves the scope.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : m_statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_statement;
};

}  // namespace

std::unique_ptr<SqliteRankStore> SqliteRankStore::open(const std::string& path) {
    std::unique_ptr<SqliteRankStore> store(new SqliteRankStore());
    if (sqlite3_open_v2(path.c_str(), &store->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        RANK_LOGE(kTag, "cannot open %s: %s", path.c_str(),
                  store->m_db ? sqlite3_errmsg(store->m_db) : "out of memory");
        return nullptr;
    }
    sqlite3_busy_timeout(store->m_db, 5000);
    char* error = nullptr;
    // WAL keeps readers off the writer's lock; FULL syncs the log on every commit, so an acknowledged
    // upload is on the disk before its reply leaves.
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;";
    if (sqlite3_exec(store->m_db, setup, nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_exec(store->m_db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        RANK_LOGE(kTag, "cannot set up %s: %s", path.c_str(), error ? error : "unknown error");
        sqlite3_free(error);
        return nullptr;
    }
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(store->m_db, "PRAGMA journal_mode;", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        if (!text || std::string(text) != "wal")
            RANK_LOGW(kTag, "%s is not in WAL mode (%s); uploads still sync on commit", path.c_str(),
                      text ? text : "?");
    }
    sqlite3_finalize(mode);
    if (!store->prepareAll()) return nullptr;
    sqlite3_stmt* last = nullptr;
    if (sqlite3_prepare_v2(store->m_db, "SELECT COALESCE(MAX(seq), 0) FROM scores;", -1, &last, nullptr) !=
            SQLITE_OK ||
        sqlite3_step(last) != SQLITE_ROW) {
        RANK_LOGE(kTag, "cannot read %s: %s", path.c_str(), sqlite3_errmsg(store->m_db));
        sqlite3_finalize(last);
        return nullptr;
    }
    store->m_nextSeq = sqlite3_column_int64(last, 0) + 1;
    sqlite3_finalize(last);
    return store;
}

SqliteRankStore::~SqliteRankStore() {
    for (sqlite3_stmt* statement : {m_find, m_upsert, m_rankOf, m_above, m_below, m_top, m_count, m_remove})
        sqlite3_finalize(statement);
    if (m_db) sqlite3_close(m_db);
}

bool SqliteRankStore::prepareAll() {
    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&m_find, "SELECT uid, score, reached_at, seq FROM scores WHERE uid = ?1;"},
        {&m_upsert,
         "INSERT INTO scores (uid, score, seq, reached_at) VALUES (?1, ?2, ?3, ?4) "
         "ON CONFLICT (uid) DO UPDATE SET score = excluded.score, seq = excluded.seq, "
         "reached_at = excluded.reached_at WHERE excluded.score > scores.score;"},
        {&m_rankOf, "SELECT COUNT(*) FROM scores WHERE score > ?1;"},
        {&m_above,
         "SELECT uid, score, reached_at, seq FROM scores WHERE score > ?1 OR (score = ?1 AND seq < ?2) "
         "ORDER BY score ASC, seq DESC LIMIT ?3;"},
        {&m_below,
         "SELECT uid, score, reached_at, seq FROM scores WHERE score < ?1 OR (score = ?1 AND seq > ?2) "
         "ORDER BY score DESC, seq ASC LIMIT ?3;"},
        {&m_top, "SELECT uid, score, reached_at, seq FROM scores ORDER BY score DESC, seq ASC LIMIT ?1;"},
        {&m_count, "SELECT COUNT(*) FROM scores;"},
        {&m_remove, "DELETE FROM scores WHERE uid = ?1;"},
    };
    for (const auto& entry : statements) {
        if (sqlite3_prepare_v2(m_db, entry.sql, -1, entry.statement, nullptr) != SQLITE_OK) {
            RANK_LOGE(kTag, "cannot prepare a statement: %s", sqlite3_errmsg(m_db));
            return false;
        }
    }
    return true;
}

std::int64_t SqliteRankStore::rankOfLocked(std::int64_t score) {
    StatementUse use(m_rankOf);
    sqlite3_bind_int64(m_rankOf, 1, score);
    if (sqlite3_step(m_rankOf) != SQLITE_ROW) return 0;
    return 1 + sqlite3_column_int64(m_rankOf, 0);
}

std::vector<RankEntry> SqliteRankStore::readRows(sqlite3_stmt* statement) {
    std::vector<RankEntry> rows;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        RankEntry entry;
        const auto* uid = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        entry.uid = uid ? uid : "";
        entry.score = sqlite3_column_int64(statement, 1);
        entry.reachedAt = sqlite3_column_int64(statement, 2);
        rows.push_back(entry);
    }
    if (result != SQLITE_DONE) RANK_LOGE(kTag, "a board read failed: %s", sqlite3_errmsg(m_db));
    for (RankEntry& entry : rows) entry.rank = rankOfLocked(entry.score);
    return rows;
}

std::optional<RankEntry> SqliteRankStore::findLocked(const std::string& uid) {
    std::int64_t seq = 0;
    return findLocked(uid, seq);
}

std::optional<RankEntry> SqliteRankStore::findLocked(const std::string& uid, std::int64_t& seq) {
    std::optional<RankEntry> found;
    {
        StatementUse use(m_find);
        sqlite3_bind_text(m_find, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(m_find) != SQLITE_ROW) return std::nullopt;
        RankEntry entry;
        entry.uid = uid;
        entry.score = sqlite3_column_int64(m_find, 1);
        entry.reachedAt = sqlite3_column_int64(m_find, 2);
        seq = sqlite3_column_int64(m_find, 3);
        found = entry;
    }
    found->rank = rankOfLocked(found->score);
    return found;
}

SubmitResult SqliteRankStore::submit(const std::string& uid, std::int64_t score, std::int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SubmitResult result;
    {
        StatementUse use(m_upsert);
        sqlite3_bind_text(m_upsert, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(m_upsert, 2, score);
        sqlite3_bind_int64(m_upsert, 3, m_nextSeq);
        sqlite3_bind_int64(m_upsert, 4, now);
        if (sqlite3_step(m_upsert) != SQLITE_DONE) {
            RANK_LOGE(kTag, "an upload was not stored: %s", sqlite3_errmsg(m_db));
            return result;
        }
        result.improved = sqlite3_changes(m_db) > 0;
    }
    if (result.improved) ++m_nextSeq;
    std::optional<RankEntry> self = findLocked(uid);
    if (!self) {
        RANK_LOGE(kTag, "a stored upload cannot be read back: %s", sqlite3_errmsg(m_db));
        return result;
    }
    result.stored = true;
    result.self = *self;
    return result;
}

std::optional<RankEntry> SqliteRankStore::find(const std::string& uid) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return findLocked(uid);
}

std::vector<RankEntry> SqliteRankStore::neighbourhood(const std::string& uid, int before, int after) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::int64_t seq = 0;
    std::optional<RankEntry> self = findLocked(uid, seq);
    if (!self) return {};
    std::vector<RankEntry> rows;
    if (before > 0) {
        StatementUse use(m_above);
        sqlite3_bind_int64(m_above, 1, self->score);
        sqlite3_bind_int64(m_above, 2, seq);
        sqlite3_bind_int(m_above, 3, before);
        rows = readRows(m_above);
        std::reverse(rows.begin(), rows.end());
    }
    rows.push_back(*self);
    if (after > 0) {
        StatementUse use(m_below);
        sqlite3_bind_int64(m_below, 1, self->score);
        sqlite3_bind_int64(m_below, 2, seq);
        sqlite3_bind_int(m_below, 3, after);
        std::vector<RankEntry> below = readRows(m_below);
        rows.insert(rows.end(), below.begin(), below.end());
    }
    return rows;
}

std::vector<RankEntry> SqliteRankStore::top(int count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    StatementUse use(m_top);
    sqlite3_bind_int(m_top, 1, count);
    return readRows(m_top);
}

std::int64_t SqliteRankStore::playerCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    StatementUse use(m_count);
    if (sqlite3_step(m_count) != SQLITE_ROW) return 0;
    return sqlite3_column_int64(m_count, 0);
}

bool SqliteRankStore::remove(const std::string& uid, bool& failed) {
    std::lock_guard<std::mutex> lock(m_mutex);
    StatementUse use(m_remove);
    sqlite3_bind_text(m_remove, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
    failed = sqlite3_step(m_remove) != SQLITE_DONE;
    if (failed) {
        RANK_LOGE(kTag, "a removal failed: %s", sqlite3_errmsg(m_db));
        return false;
    }
    return sqlite3_changes(m_db) > 0;
}
