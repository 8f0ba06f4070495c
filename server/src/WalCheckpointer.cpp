/*
 * Sets up a second connection and a thread for checkpoints, then hooks the writer's commits. From
 * then on afterCommit() runs on the committing thread and copyWhenAsked() on the checkpointer's
 * own. They meet only in the flags under m_mutex: a long log sets m_pending, the condition
 * variable wakes the thread, and the thread copies through its own connection.
 */
#include "WalCheckpointer.h"

#include <sqlite3.h>

#include <system_error>

#include "Log.h"

namespace {

const char* const kTag = "WalCheckpointer";

}  // namespace

std::unique_ptr<WalCheckpointer> WalCheckpointer::start(const std::string& path, sqlite3* writer) {
    sqlite3* own = nullptr;
    if (sqlite3_open_v2(path.c_str(), &own, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        RANK_LOGE(kTag, "cannot open %s: %s", path.c_str(), own ? sqlite3_errmsg(own) : "out of memory");
        // A failed open can still hand back a handle, which has to be closed; closing null does
        // nothing.
        sqlite3_close(own);
        return nullptr;
    }
    // A connection finds the log only once it has read the file; until then a checkpoint does nothing.
    if (sqlite3_exec(own, "SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        RANK_LOGE(kTag, "cannot read %s: %s", path.c_str(), sqlite3_errmsg(own));
        sqlite3_close(own);
        return nullptr;
    }
    // From here the object owns `own`, so if the thread fails to start, the destructor closes it.
    // The hook goes in last, so every failure above leaves the writer's own checkpointing as it
    // was.
    std::unique_ptr<WalCheckpointer> checkpointer(new WalCheckpointer(writer, own));
    try {
        checkpointer->m_thread = std::thread([raw = checkpointer.get()] { raw->copyWhenAsked(); });
    } catch (const std::system_error& failure) {
        RANK_LOGE(kTag, "cannot start the checkpoint thread for %s: %s", path.c_str(), failure.what());
        return nullptr;
    }
    // Replaces SQLite's own hook, the one that copies inside the commit.
    sqlite3_wal_hook(writer, &WalCheckpointer::afterCommit, checkpointer.get());
    return checkpointer;
}

WalCheckpointer::~WalCheckpointer() {
    if (m_thread.joinable()) {
        // This replaces the hook, which holds a pointer to this object; a commit after destruction
        // would otherwise call into freed memory.
        sqlite3_wal_autocheckpoint(m_writer, kAskAtPages);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_asked.notify_one();
        m_thread.join();
    }
    // Only after the join, as the thread copies through this connection.
    sqlite3_close(m_own);
}

int WalCheckpointer::afterCommit(void* self, sqlite3* db, const char* name, int pages) {
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    if (pages >= kWriterCopiesAtPages) {
        // Busy only while the thread is copying; the next commit tries again.
        const int result = sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (result != SQLITE_OK && result != SQLITE_BUSY)
            RANK_LOGW(kTag, "the writer's checkpoint failed: %s", sqlite3_errstr(result));
        // The transaction is already committed here; an error code would make the caller's commit
        // report failure although its data stands.
        return SQLITE_OK;
    }
    if (pages >= kAskAtPages) {
        {
            std::lock_guard<std::mutex> lock(checkpointer->m_mutex);
            checkpointer->m_pending = true;
        }
        checkpointer->m_asked.notify_one();
    }
    return SQLITE_OK;
}

void WalCheckpointer::copyWhenAsked() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_asked.wait(lock, [this] { return m_pending || m_stopping; });
        if (m_stopping) return;
        // Cleared before the copy, so a commit that asks during it causes another round; several
        // such requests merge into one.
        m_pending = false;
        // Held during the copy, the lock would make the next asking commit wait for it.
        lock.unlock();
        const int result =
            sqlite3_wal_checkpoint_v2(m_own, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (result != SQLITE_OK && result != SQLITE_BUSY)
            RANK_LOGW(kTag, "a checkpoint failed: %s", sqlite3_errstr(result));
        lock.lock();
    }
}
