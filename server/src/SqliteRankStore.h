#pragma once
// The embedded default store: one SQLite file in WAL mode with synchronous=FULL, so an upload that was
// answered survives a crash of the server or the machine. One writing connection: SQLite serialises
// writers anyway, and `seq` is handed out by this process.
//
// A rank must not cost a walk over everyone above, so the file keeps player counts per score band at
// several widths (kept by triggers, whoever writes the scores) and a rank is a few sums of sibling bands.
// One writing thread takes every upload queued while its last commit was syncing and writes them in one
// transaction: one sync pays for the group, and each caller is woken (alone: the others keep sleeping)
// only once its own transaction has committed. A group is as large as the callers waiting at once.
// The game's upload reads its whole reply (the neighbours and the count) inside that transaction, right
// after its own write, so it never queues again for the reading connection. The log is copied back into
// the file beside the writer (WalCheckpointer), not inside a group's commit.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RankStore.h"
#include "UploadGroups.h"

struct sqlite3;
struct sqlite3_stmt;
class WalCheckpointer;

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
    UploadResult submitAndLookAround(const std::string& uid, std::int64_t score, std::int64_t now, int before,
                                     int after) override;

private:
    struct PendingUpload {
        PendingUpload(const std::string& uid, std::int64_t score, std::int64_t now)
            : uid(uid), score(score), now(now) {}
        const std::string& uid;
        std::int64_t score;
        std::int64_t now;
        // The window the reply shows; none when `lookAround` is false.
        bool lookAround = false;
        int before = 0;
        int after = 0;
        SubmitResult result;
        std::vector<RankEntry> around;
        std::int64_t playerCount = 0;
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
        sqlite3_stmt* tied = nullptr;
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
    static bool tiedLocked(Connection& connection, std::int64_t score, std::int64_t& players);
    static bool playerCountLocked(Connection& connection, std::int64_t& players);
    static bool readRows(Connection& connection, sqlite3_stmt* statement, std::vector<RankEntry>& rows);
    // The player and up to `before` above and `after` below, in board order, each with its rank.
    static bool windowLocked(Connection& connection, const RankEntry& self, std::int64_t seq, int before,
                             int after, std::vector<RankEntry>& rows);

    // Each guards its connection; m_writeMutex also guards m_nextSeq.
    std::mutex m_writeMutex;
    Connection m_writer;
    std::int64_t m_nextSeq = 1;
    std::mutex m_readMutex;
    Connection m_reader;
    // Copies the log back into the file for m_writer's commits; stopped once the writer is.
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    // One writer; destroyed first (~SqliteRankStore), as it writes on m_writer.
    std::unique_ptr<UploadGroups<PendingUpload>> m_groups;
};
