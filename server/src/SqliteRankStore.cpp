#include "SqliteRankStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

#include "Log.h"
#include "WalCheckpointer.h"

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

// The band counts: a row (shift, band) holds how many players have `score >> shift == band`. Each
// level splits the one above it into 64, so a count of the players above a score is, at each level, a
// sum over at most 63 sibling bands, and at the bottom a count over one band of 64 scores in the board
// index. Shifts are arithmetic (a floor), so the scheme holds for any 64-bit score; the top level has two
// bands for every score the game can send, and its sum is the player count.
constexpr int kBandBits = 6;
constexpr int kShifts[] = {6, 12, 18, 24, 30};
constexpr int kTopShift = 30;

const char* const kBandTable =
    "CREATE TABLE IF NOT EXISTS score_bands ("
    "  shift INTEGER NOT NULL,"
    "  band INTEGER NOT NULL,"
    "  players INTEGER NOT NULL,"
    "  PRIMARY KEY (shift, band)"
    ") WITHOUT ROWID;";

const char* const kTriggerNames[] = {"score_bands_on_insert", "score_bands_on_delete",
                                     "score_bands_on_raise"};

std::string addToBands(const char* row) {
    std::string sql = "INSERT INTO score_bands (shift, band, players) VALUES ";
    for (int shift : kShifts) {
        if (shift != kShifts[0]) sql += ", ";
        sql += "(" + std::to_string(shift) + ", " + row + ".score >> " + std::to_string(shift) + ", 1)";
    }
    return sql + " ON CONFLICT (shift, band) DO UPDATE SET players = players + 1;";
}

std::string takeFromBands(const char* row) {
    std::string sql;
    for (int shift : kShifts)
        sql += "UPDATE score_bands SET players = players - 1 WHERE shift = " + std::to_string(shift) +
               " AND band = " + row + ".score >> " + std::to_string(shift) + ";";
    return sql;
}

// Triggers rather than statements of this class, so that anything that writes the scores table (a
// bulk load, an older server) keeps the counts right.
std::string triggers() {
    return std::string("CREATE TRIGGER IF NOT EXISTS score_bands_on_insert AFTER INSERT ON scores BEGIN ") +
           addToBands("new") + " END;" +
           "CREATE TRIGGER IF NOT EXISTS score_bands_on_delete AFTER DELETE ON scores BEGIN " +
           takeFromBands("old") + " END;" +
           "CREATE TRIGGER IF NOT EXISTS score_bands_on_raise AFTER UPDATE OF score ON scores "
           "WHEN new.score <> old.score BEGIN " +
           takeFromBands("old") + addToBands("new") + " END;";
}

// Rebuilt bottom up: only the lowest level reads the board.
std::string rebuildBands() {
    std::string sql = "DELETE FROM score_bands;";
    sql += "INSERT INTO score_bands (shift, band, players) SELECT " + std::to_string(kShifts[0]) +
           ", score >> " + std::to_string(kShifts[0]) + ", COUNT(*) FROM scores GROUP BY 2;";
    for (std::size_t i = 1; i < std::size(kShifts); ++i)
        sql += "INSERT INTO score_bands (shift, band, players) SELECT " + std::to_string(kShifts[i]) +
               ", band >> " + std::to_string(kBandBits) +
               ", SUM(players) FROM score_bands WHERE shift = " + std::to_string(kShifts[i - 1]) +
               " GROUP BY 2;";
    return sql;
}

// The players strictly above ?1: at the top, the bands above its own; at each lower level, the bands
// above its own inside its parent; at the bottom, the scores above it inside its lowest band.
std::string countAbove() {
    std::string sql = "SELECT (SELECT COALESCE(SUM(players), 0) FROM score_bands WHERE shift = " +
                      std::to_string(kTopShift) + " AND band > (?1 >> " + std::to_string(kTopShift) + "))";
    for (std::size_t i = std::size(kShifts) - 1; i-- > 0;) {
        const std::string shift = std::to_string(kShifts[i]);
        const std::string parent = std::to_string(kShifts[i + 1]);
        sql += " + (SELECT COALESCE(SUM(players), 0) FROM score_bands WHERE shift = " + shift +
               " AND band > (?1 >> " + shift + ") AND band < (((?1 >> " + parent + ") + 1) << " +
               std::to_string(kBandBits) + "))";
    }
    sql += " + (SELECT COUNT(*) FROM scores WHERE score > ?1 AND score < (((?1 >> " +
           std::to_string(kShifts[0]) + ") + 1) << " + std::to_string(kShifts[0]) + "));";
    return sql;
}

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

bool execSql(sqlite3* db, const std::string& sql, const std::string& path, const char* what) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    RANK_LOGE(kTag, "cannot %s %s: %s", what, path.c_str(), error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    return false;
}

// One row of one or two integers.
bool queryIntegers(sqlite3* db, const char* sql, std::int64_t& first, std::int64_t* second = nullptr) {
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
              sqlite3_step(statement) == SQLITE_ROW;
    if (ok) {
        first = sqlite3_column_int64(statement, 0);
        if (second) *second = sqlite3_column_int64(statement, 1);
    }
    sqlite3_finalize(statement);
    return ok;
}

}  // namespace

std::unique_ptr<SqliteRankStore> SqliteRankStore::open(const std::string& path) {
    std::unique_ptr<SqliteRankStore> store(new SqliteRankStore());
    if (!openConnection(store->m_writer, path, true)) return nullptr;
    sqlite3* db = store->m_writer.db;
    // WAL keeps readers off the writer's lock; FULL syncs the log on every commit, so an acknowledged
    // upload is on the disk before its reply leaves.
    if (!execSql(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", path, "set up") ||
        !execSql(db, kSchema, path, "set up"))
        return nullptr;
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode;", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        if (!text || std::string(text) != "wal")
            RANK_LOGW(kTag, "%s is not in WAL mode (%s); uploads still sync on commit", path.c_str(),
                      text ? text : "?");
    }
    sqlite3_finalize(mode);
    if (!store->setUpBands(path) || !prepareAll(store->m_writer, true) ||
        !openConnection(store->m_reader, path, false) || !prepareAll(store->m_reader, false))
        return nullptr;
    std::int64_t lastSeq = 0;
    if (!queryIntegers(db, "SELECT COALESCE(MAX(seq), 0) FROM scores;", lastSeq)) {
        RANK_LOGE(kTag, "cannot read %s: %s", path.c_str(), sqlite3_errmsg(db));
        return nullptr;
    }
    store->m_nextSeq = lastSeq + 1;
    store->m_checkpointer = WalCheckpointer::start(path, db);
    if (!store->m_checkpointer) return nullptr;
    std::string error;
    // A group is bounded by the callers waiting at once, which the server's store threads bound.
    store->m_groups = UploadGroups<PendingUpload>::start(
        1, static_cast<std::size_t>(-1),
        [raw = store.get()](const std::vector<PendingUpload*>& group) { raw->writeGroup(group); }, error);
    if (!store->m_groups) {
        RANK_LOGE(kTag, "cannot start the writing thread for %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return store;
}

bool SqliteRankStore::openConnection(Connection& connection, const std::string& path, bool writer) {
    if (sqlite3_open_v2(path.c_str(), &connection.db,
                        writer ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        RANK_LOGE(kTag, "cannot open %s: %s", path.c_str(),
                  connection.db ? sqlite3_errmsg(connection.db) : "out of memory");
        return false;
    }
    sqlite3_busy_timeout(connection.db, 5000);
    return true;
}

bool SqliteRankStore::setUpBands(const std::string& path) {
    // One transaction, so a kill halfway leaves the file as it was and the next open does it again.
    if (!execSql(m_writer.db, "BEGIN IMMEDIATE;", path, "set up")) return false;
    bool ok = false;
    bool rebuilt = false;
    std::int64_t players = 0;
    do {
        std::int64_t present = 0;
        std::string names;
        for (const char* name : kTriggerNames) names += std::string(names.empty() ? "'" : ", '") + name + "'";
        const std::string lookFor =
            "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = "
            "'score_bands') + (SELECT COUNT(*) FROM sqlite_master WHERE type = "
            "'trigger' AND name IN (" +
            names + "));";
        if (!queryIntegers(m_writer.db, lookFor.c_str(), present)) break;
        const bool missing = present != static_cast<std::int64_t>(1 + std::size(kTriggerNames));
        if (!execSql(m_writer.db, kBandTable, path, "set up") ||
            !execSql(m_writer.db, triggers(), path, "set up"))
            break;
        if (!queryIntegers(m_writer.db, "SELECT COUNT(*) FROM scores;", players)) break;
        bool stale = false;
        if (!missing) {
            // Every level must add up to the board; a mismatch means something wrote the scores without
            // the triggers.
            sqlite3_stmt* levels = nullptr;
            if (sqlite3_prepare_v2(m_writer.db, "SELECT shift, SUM(players) FROM score_bands GROUP BY shift;",
                                   -1, &levels, nullptr) != SQLITE_OK)
                break;
            int seen = 0;
            while (sqlite3_step(levels) == SQLITE_ROW) {
                ++seen;
                if (sqlite3_column_int64(levels, 1) != players) stale = true;
            }
            sqlite3_finalize(levels);
            if (seen != static_cast<int>(std::size(kShifts)) && players > 0) stale = true;
            if (stale)
                RANK_LOGW(kTag, "the band counts of %s do not match its scores; rebuilding them",
                          path.c_str());
        }
        if (missing || stale) {
            if (!execSql(m_writer.db, rebuildBands(), path, "count the bands of")) break;
            rebuilt = true;
        }
        ok = true;
    } while (false);
    if (!ok || !execSql(m_writer.db, "COMMIT;", path, "set up")) {
        RANK_LOGE(kTag, "cannot set up the band counts of %s: %s", path.c_str(), sqlite3_errmsg(m_writer.db));
        sqlite3_exec(m_writer.db, "ROLLBACK;", nullptr, nullptr, nullptr);
        return false;
    }
    if (rebuilt && players > 0)
        RANK_LOGI(kTag, "counted the score bands of %s (%lld players)", path.c_str(),
                  static_cast<long long>(players));
    return true;
}

SqliteRankStore::~SqliteRankStore() {
    m_groups.reset();
    m_checkpointer.reset();
    closeConnection(m_reader);
    closeConnection(m_writer);
}

void SqliteRankStore::closeConnection(Connection& c) {
    for (sqlite3_stmt* statement : {c.find, c.upsert, c.rankOf, c.above, c.below, c.top, c.tied, c.count,
                                    c.remove, c.begin, c.commit, c.rollback})
        sqlite3_finalize(statement);
    if (c.db) sqlite3_close(c.db);
}

bool SqliteRankStore::prepareAll(Connection& c, bool writer) {
    const std::string rankOf = countAbove();
    const std::string count =
        "SELECT COALESCE(SUM(players), 0) FROM score_bands WHERE shift = " + std::to_string(kTopShift) + ";";
    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&c.find, "SELECT uid, score, reached_at, seq FROM scores WHERE uid = ?1;"},
        {&c.upsert,
         "INSERT INTO scores (uid, score, seq, reached_at) VALUES (?1, ?2, ?3, ?4) "
         "ON CONFLICT (uid) DO UPDATE SET score = excluded.score, seq = excluded.seq, "
         "reached_at = excluded.reached_at WHERE excluded.score > scores.score;"},
        {&c.rankOf, rankOf.c_str()},
        {&c.above,
         "SELECT uid, score, reached_at, seq FROM scores WHERE score > ?1 OR (score = ?1 AND seq < ?2) "
         "ORDER BY score ASC, seq DESC LIMIT ?3;"},
        {&c.below,
         "SELECT uid, score, reached_at, seq FROM scores WHERE score < ?1 OR (score = ?1 AND seq > ?2) "
         "ORDER BY score DESC, seq ASC LIMIT ?3;"},
        {&c.top, "SELECT uid, score, reached_at, seq FROM scores ORDER BY score DESC, seq ASC LIMIT ?1;"},
        {&c.tied, "SELECT COUNT(*) FROM scores WHERE score = ?1;"},
        {&c.count, count.c_str()},
        {&c.remove, "DELETE FROM scores WHERE uid = ?1;"},
        {&c.begin, writer ? "BEGIN IMMEDIATE;" : "BEGIN;"},
        {&c.commit, "COMMIT;"},
        {&c.rollback, "ROLLBACK;"},
    };
    for (const auto& entry : statements) {
        if (sqlite3_prepare_v2(c.db, entry.sql, -1, entry.statement, nullptr) != SQLITE_OK) {
            RANK_LOGE(kTag, "cannot prepare a statement: %s", sqlite3_errmsg(c.db));
            return false;
        }
    }
    return true;
}

std::int64_t SqliteRankStore::rankOfLocked(Connection& c, std::int64_t score) {
    StatementUse use(c.rankOf);
    sqlite3_bind_int64(c.rankOf, 1, score);
    if (sqlite3_step(c.rankOf) != SQLITE_ROW) return 0;
    return 1 + sqlite3_column_int64(c.rankOf, 0);
}

bool SqliteRankStore::tiedLocked(Connection& c, std::int64_t score, std::int64_t& players) {
    StatementUse use(c.tied);
    sqlite3_bind_int64(c.tied, 1, score);
    if (sqlite3_step(c.tied) != SQLITE_ROW) {
        RANK_LOGE(kTag, "a board read failed: %s", sqlite3_errmsg(c.db));
        return false;
    }
    players = sqlite3_column_int64(c.tied, 0);
    return true;
}

bool SqliteRankStore::playerCountLocked(Connection& c, std::int64_t& players) {
    StatementUse use(c.count);
    if (sqlite3_step(c.count) != SQLITE_ROW) {
        RANK_LOGE(kTag, "a board read failed: %s", sqlite3_errmsg(c.db));
        return false;
    }
    players = sqlite3_column_int64(c.count, 0);
    return true;
}

bool SqliteRankStore::readRows(Connection& c, sqlite3_stmt* statement, std::vector<RankEntry>& rows) {
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        RankEntry entry;
        const auto* uid = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        entry.uid = uid ? uid : "";
        entry.score = sqlite3_column_int64(statement, 1);
        entry.reachedAt = sqlite3_column_int64(statement, 2);
        rows.push_back(entry);
    }
    if (result == SQLITE_DONE) return true;
    RANK_LOGE(kTag, "a board read failed: %s", sqlite3_errmsg(c.db));
    return false;
}

// Neighbours are contiguous in board order, so no score lies strictly between two of them: one step up
// to a higher score passes exactly the players tied at that score, one step down exactly those tied at
// the score left. Each rank follows from the player's own with one count of a tie, not a full count.
bool SqliteRankStore::windowLocked(Connection& c, const RankEntry& self, std::int64_t seq, int before,
                                   int after, std::vector<RankEntry>& rows) {
    rows.clear();
    if (before > 0) {
        StatementUse use(c.above);
        sqlite3_bind_int64(c.above, 1, self.score);
        sqlite3_bind_int64(c.above, 2, seq);
        sqlite3_bind_int(c.above, 3, before);
        if (!readRows(c, c.above, rows)) return false;
    }
    RankEntry previous = self;
    for (RankEntry& row : rows) {
        std::int64_t tied = 0;
        if (row.score != previous.score && !tiedLocked(c, row.score, tied)) return false;
        row.rank = row.score == previous.score ? previous.rank : previous.rank - tied;
        previous = row;
    }
    std::reverse(rows.begin(), rows.end());
    rows.push_back(self);
    if (after <= 0) return true;
    const std::size_t first = rows.size();
    {
        StatementUse use(c.below);
        sqlite3_bind_int64(c.below, 1, self.score);
        sqlite3_bind_int64(c.below, 2, seq);
        sqlite3_bind_int(c.below, 3, after);
        if (!readRows(c, c.below, rows)) return false;
    }
    for (std::size_t i = first; i < rows.size(); ++i) {
        const RankEntry& above = rows[i - 1];
        std::int64_t tied = 0;
        if (rows[i].score != above.score && !tiedLocked(c, above.score, tied)) return false;
        rows[i].rank = rows[i].score == above.score ? above.rank : above.rank + tied;
    }
    return true;
}

std::optional<RankEntry> SqliteRankStore::findLocked(Connection& c, const std::string& uid,
                                                     std::int64_t& seq) {
    std::optional<RankEntry> found;
    {
        StatementUse use(c.find);
        sqlite3_bind_text(c.find, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(c.find) != SQLITE_ROW) return std::nullopt;
        RankEntry entry;
        entry.uid = uid;
        entry.score = sqlite3_column_int64(c.find, 1);
        entry.reachedAt = sqlite3_column_int64(c.find, 2);
        seq = sqlite3_column_int64(c.find, 3);
        found = entry;
    }
    found->rank = rankOfLocked(c, found->score);
    return found;
}

SubmitResult SqliteRankStore::submit(const std::string& uid, std::int64_t score, std::int64_t now) {
    PendingUpload mine(uid, score, now);
    m_groups->submit(mine);
    return mine.result;
}

UploadResult SqliteRankStore::submitAndLookAround(const std::string& uid, std::int64_t score,
                                                  std::int64_t now, int before, int after) {
    PendingUpload mine(uid, score, now);
    mine.lookAround = true;
    mine.before = before;
    mine.after = after;
    m_groups->submit(mine);
    UploadResult result;
    result.submit = mine.result;
    if (!result.submit.stored) return result;
    result.around = std::move(mine.around);
    result.playerCount = mine.playerCount;
    return result;
}

bool SqliteRankStore::execLocked(sqlite3_stmt* statement) {
    StatementUse use(statement);
    return sqlite3_step(statement) == SQLITE_DONE;
}

void SqliteRankStore::writeGroup(const std::vector<PendingUpload*>& group) {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (!execLocked(m_writer.begin)) {
        RANK_LOGE(kTag, "cannot begin a write: %s", sqlite3_errmsg(m_writer.db));
        return;
    }
    // Each upload is answered from the board as it stands right after its own write, as if alone.
    bool ok = true;
    for (PendingUpload* upload : group) {
        if (!writeOneLocked(*upload)) {
            ok = false;
            break;
        }
    }
    if (ok && !execLocked(m_writer.commit)) {
        RANK_LOGE(kTag, "a group of %zu uploads was not committed: %s", group.size(),
                  sqlite3_errmsg(m_writer.db));
        ok = false;
    }
    if (ok) return;
    // One failure takes the whole group back, so no caller is told "stored" about a write that is gone.
    if (sqlite3_get_autocommit(m_writer.db) == 0) execLocked(m_writer.rollback);
    for (PendingUpload* upload : group) {
        upload->result = SubmitResult{};
        upload->around.clear();
    }
}

bool SqliteRankStore::writeOneLocked(PendingUpload& upload) {
    SubmitResult& result = upload.result;
    {
        sqlite3_stmt* upsert = m_writer.upsert;
        StatementUse use(upsert);
        sqlite3_bind_text(upsert, 1, upload.uid.data(), static_cast<int>(upload.uid.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(upsert, 2, upload.score);
        sqlite3_bind_int64(upsert, 3, m_nextSeq);
        sqlite3_bind_int64(upsert, 4, upload.now);
        if (sqlite3_step(upsert) != SQLITE_DONE) {
            RANK_LOGE(kTag, "an upload was not stored: %s", sqlite3_errmsg(m_writer.db));
            return false;
        }
        result.improved = sqlite3_changes(m_writer.db) > 0;
    }
    // A seq handed out to a write that is rolled back is only a gap: order needs it to grow, not to be dense.
    if (result.improved) ++m_nextSeq;
    std::int64_t seq = 0;
    std::optional<RankEntry> self = findLocked(m_writer, upload.uid, seq);
    if (!self) {
        RANK_LOGE(kTag, "a stored upload cannot be read back: %s", sqlite3_errmsg(m_writer.db));
        return false;
    }
    if (upload.lookAround &&
        (!windowLocked(m_writer, *self, seq, upload.before, upload.after, upload.around) ||
         !playerCountLocked(m_writer, upload.playerCount)))
        return false;
    result.stored = true;
    result.self = *self;
    return true;
}

namespace {

// One snapshot of the board for a whole read, however many statements it takes.
class ReadTransaction {
public:
    ReadTransaction(sqlite3_stmt* begin, sqlite3_stmt* commit) : m_commit(commit) {
        StatementUse use(begin);
        m_open = sqlite3_step(begin) == SQLITE_DONE;
    }
    ~ReadTransaction() {
        if (!m_open) return;
        StatementUse use(m_commit);
        sqlite3_step(m_commit);
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3_stmt* m_commit;
    bool m_open = false;
};

}  // namespace

std::optional<RankEntry> SqliteRankStore::find(const std::string& uid) {
    std::lock_guard<std::mutex> lock(m_readMutex);
    ReadTransaction read(m_reader.begin, m_reader.commit);
    std::int64_t seq = 0;
    return findLocked(m_reader, uid, seq);
}

std::vector<RankEntry> SqliteRankStore::neighbourhood(const std::string& uid, int before, int after) {
    std::lock_guard<std::mutex> lock(m_readMutex);
    ReadTransaction read(m_reader.begin, m_reader.commit);
    std::int64_t seq = 0;
    std::optional<RankEntry> self = findLocked(m_reader, uid, seq);
    std::vector<RankEntry> rows;
    if (!self || !windowLocked(m_reader, *self, seq, before, after, rows)) return {};
    return rows;
}

std::vector<RankEntry> SqliteRankStore::top(int count) {
    std::lock_guard<std::mutex> lock(m_readMutex);
    ReadTransaction read(m_reader.begin, m_reader.commit);
    StatementUse use(m_reader.top);
    sqlite3_bind_int(m_reader.top, 1, count);
    std::vector<RankEntry> rows;
    if (!readRows(m_reader, m_reader.top, rows)) return {};
    // From the top of the board everyone before a row ranks strictly higher unless tied with it, so a
    // rank is the position of the first row of its score.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].rank =
            i > 0 && rows[i].score == rows[i - 1].score ? rows[i - 1].rank : static_cast<std::int64_t>(i) + 1;
    return rows;
}

std::int64_t SqliteRankStore::playerCount() {
    std::lock_guard<std::mutex> lock(m_readMutex);
    std::int64_t players = 0;
    return playerCountLocked(m_reader, players) ? players : 0;
}

bool SqliteRankStore::remove(const std::string& uid, bool& failed) {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    StatementUse use(m_writer.remove);
    sqlite3_bind_text(m_writer.remove, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
    failed = sqlite3_step(m_writer.remove) != SQLITE_DONE;
    if (failed) {
        RANK_LOGE(kTag, "a removal failed: %s", sqlite3_errmsg(m_writer.db));
        return false;
    }
    return sqlite3_changes(m_writer.db) > 0;
}
