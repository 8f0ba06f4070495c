#pragma once
// The embedded default store: one SQLite file in WAL mode with synchronous=FULL, so an upload that was
// answered survives a crash of the server or the machine. One writing connection: SQLite serialises
// writers anyway, and `seq` is handed out by this process.
//
// A rank must not cost a walk over everyone above, so the file keeps player counts per score band at
// several widths (kept by triggers, whoever writes the scores) and a rank is a few sums of sibling bands.
// Uploads that arrive while a commit is syncing wait and are written together in the next transaction:
// one sync pays for the group, and each caller is answered only once its own transaction has committed.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RankStore.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteRankStore final : public RankStore {
public:
    // Null when the file cannot be opened or set up; the reason is logged. A file whose band counts are
    // missing (written before they existed) or do not match its scores gets them rebuilt here.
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
    struct PendingUpload {
        const std::string& uid;
        std::int64_t score;
        std::int64_t now;
        SubmitResult result;
        bool done = false;
    };

    // A connection and its statements. Uploads are written on one; board reads run on the other inside
    // a read transaction of their own, so they see one committed board and do not wait for a sync.
    struct Connection {
        sqlite3* db = nullptr;
        sqlite3_stmt* find = nullptr;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* rankOf = nullptr;
        sqlite3_stmt* above = nullptr;
        sqlite3_stmt* below = nullptr;
        sqlite3_stmt* top = nullptr;
        sqlite3_stmt* count = nullptr;
        sqlite3_stmt* remove = nullptr;
        sqlite3_stmt* begin = nullptr;
        sqlite3_stmt* commit = nullptr;
        sqlite3_stmt* rollback = nullptr;
    };

    SqliteRankStore() = default;
    static bool openConnection(Connection& connection, const std::string& path, bool writer);
    static bool prepareAll(Connection& connection, bool writer);
    static void closeConnection(Connection& connection);
    bool setUpBands(const std::string& path);
    void writeGroup(const std::vector<PendingUpload*>& group);
    bool writeOneLocked(PendingUpload& upload);
    static bool execLocked(sqlite3_stmt* statement);
    static std::optional<RankEntry> findLocked(Connection& connection, const std::string& uid,
                                               std::int64_t& seq);
    static std::int64_t rankOfLocked(Connection& connection, std::int64_t score);
    static std::vector<RankEntry> readRows(Connection& connection, sqlite3_stmt* statement);

    // Each guards its connection; m_writeMutex also guards m_nextSeq.
    std::mutex m_writeMutex;
    Connection m_writer;
    std::int64_t m_nextSeq = 1;
    std::mutex m_readMutex;
    Connection m_reader;

    // The uploads waiting for the next group; never held while a connection's mutex is taken.
    std::mutex m_queueMutex;
    std::condition_variable m_groupDone;
    std::vector<PendingUpload*> m_queue;
    bool m_committing = false;
};
