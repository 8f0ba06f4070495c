#pragma once
// Copies a SQLite file's write-ahead log back into the file on a thread of its own, so that the commit
// that crosses the log's threshold does not pay for it. Left to SQLite, the writer copies a thousand
// pages and syncs the database file inside that commit, and every upload of the group waits for it.
//
// The writer's commits only ask for a copy. A copy that runs beside the writer cannot let the log start
// over (the writer keeps adding to it), so past a larger bound the writer copies what is left itself,
// which is little once the thread has done the rest; the log then starts over on the next write and stays
// bounded however long the writes go on.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

class WalCheckpointer {
public:
    // Takes over the checkpoints of `writer`, a connection to `path` in WAL mode, opening a connection
    // of its own. Null when that connection or the thread cannot be had; the reason is logged.
    static std::unique_ptr<WalCheckpointer> start(const std::string& path, sqlite3* writer);
    // Hands the checkpoints back to `writer`, which must be idle by then.
    ~WalCheckpointer();

    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // The log's length, in pages, at which a commit asks the thread for a copy, and past which the writer
    // copies the rest itself (SQLite's own threshold is 1,000).
    static constexpr int kAskAtPages = 1000;
    static constexpr int kWriterCopiesAtPages = 8000;

private:
    WalCheckpointer(sqlite3* writer, sqlite3* own) : m_writer(writer), m_own(own) {}
    static int afterCommit(void* self, sqlite3* db, const char* name, int pages);
    void copyWhenAsked();

    sqlite3* m_writer;
    sqlite3* m_own;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_asked;
    bool m_pending = false;
    bool m_stopping = false;
};
