#pragma once
// The embedded default store: one SQLite file in WAL mode with synchronous=FULL, so an upload that was
// answered survives a crash of the server or the machine. One connection behind a mutex: SQLite
// serialises writers anyway, and a board read is a few index steps.
#include <memory>
#include <mutex>
#include <string>

#include "RankStore.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteRankStore final : public RankStore {
public:
    // Null when the file cannot be opened or set up; the reason is logged.
    static std::unique_ptr<SqliteRankStore> open(const std::string& path);
    ~SqliteRankStore() override;

    SqliteRankStore(const SqliteRankStore&) = delete;
    SqliteRankStore& operator=(const SqliteRankStore&) = delete;

    SubmitResult submit(const std::string& uid, std::int64_t score, std::int64_t now) override;
    std::optional<RankEntry> find(const std::string& uid) override;
    std::vector<RankEntry> neighbourhood(const std::string& uid, int before, int after) override;
    std::vector<RankEntry> top(int count) override;
    std::int64_t playerCount() override;
    bool remove(const std::string& uid, bool& failed) override;

private:
    SqliteRankStore() = default;
    bool prepareAll();
    std::optional<RankEntry> findLocked(const std::string& uid);
    std::optional<RankEntry> findLocked(const std::string& uid, std::int64_t& seq);
    std::int64_t rankOfLocked(std::int64_t score);
    std::vector<RankEntry> readRows(sqlite3_stmt* statement);

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    std::int64_t m_nextSeq = 1;
    sqlite3_stmt* m_find = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_rankOf = nullptr;
    sqlite3_stmt* m_above = nullptr;
    sqlite3_stmt* m_below = nullptr;
    sqlite3_stmt* m_top = nullptr;
    sqlite3_stmt* m_count = nullptr;
    sqlite3_stmt* m_remove = nullptr;
};
