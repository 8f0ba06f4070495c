/*
 * Keeps typed settings by key in an SQLite file and holds changes in memory until flush. Setters
 * stage a value and getters look at the staged values before the table, so a change can be read
 * back at once. flush writes everything staged in one transaction and forgets it only after the
 * commit. Opening checks an existing file before changing it, moves an unusable one aside and
 * starts a new one; if that fails too, the store works from memory alone. The folder and
 * application name count when the instance is created, so they are to be set before the first
 * getInstance.
 */
#include "engine/store/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/app/Clock.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

const char* const kTag = "UserDefault";

// Marks a database as this store's, so that another program's database is never taken for ours.
const int kApplicationId = 0x55444631;  // "UDF1"
const int kSchemaVersion = 1;

std::mutex g_instanceMutex;
UserDefault* g_instance = nullptr;
std::string g_dataDirectory;
// The program names its folder (setApplicationName); the engine knows no game.
std::string g_applicationName = "engine-app";

// With HOME=/home/u and no usable XDG_DATA_HOME this gives /home/u/.local/share/engine-app.
// Without either variable the folder is relative to the working directory.
std::string defaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG base directory rules ignore a relative XDG_DATA_HOME.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/" + g_applicationName;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/" + g_applicationName;
    return g_applicationName;
}

// Runs one statement without parameters and gives the first column of its first row.
bool queryText(sqlite3* db, const char* sql, std::string& out, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        // Three outcomes: a row gives its first column (NULL becomes ""), no row gives "" and
        // still succeeds, anything else is an error.
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            // Copied, because SQLite's text is gone once the statement is finalized.
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    // The message is fetched before finalize, while it still belongs to this failure. Finalizing a
    // null statement, as after a failed prepare, does nothing.
    if (rc != SQLITE_OK) error = std::string(sql) + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return rc == SQLITE_OK;
}

// `sql` may hold several statements separated by semicolons; they run in order and stop at the
// first failure. SQLite allocates the message, so it is released with sqlite3_free, which accepts
// null.
bool execute(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) error = std::string(sql) + ": " + (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

// The first call builds the instance and opens the file with the lock held, so two threads cannot
// create two. The pointer is good until destroyInstance.
UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance == nullptr) g_instance = new UserDefault(getDataDirectory() + "/" + kFileName);
    return g_instance;
}

// Destruction closes the file without flushing: call flush first, or the staged values are lost. A
// later getInstance builds a new instance from the current folder settings.
void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

void UserDefault::setDataDirectory(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_dataDirectory = path;
    if (g_instance != nullptr) {
        ENGINE_LOGW(kTag,
                    "data directory changed while the store is open; %s stays in use until it is closed",
                    g_instance->m_filePath.c_str());
    }
}

// An empty setting selects the default folder, and only then does the application name matter.
std::string UserDefault::getDataDirectory() {
    return g_dataDirectory.empty() ? defaultDataDirectory() : g_dataDirectory;
}

void UserDefault::setApplicationName(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_applicationName = name;
}

UserDefault::UserDefault(std::string filePath) : m_filePath(std::move(filePath)) {
    open();
}

UserDefault::~UserDefault() {
    close();
}

// Tries at most twice. Only an Unusable file is moved aside; CannotOpen, for instance from a lock
// or missing permissions, leaves the file in place since its contents may be good.
void UserDefault::open() {
    std::error_code error;
    std::filesystem::path directory = std::filesystem::path(m_filePath).parent_path();
    // A bare file name has no parent and needs no folder. A folder that exists already is not an
    // error.
    if (!directory.empty()) std::filesystem::create_directories(directory, error);
    if (error) {
        ENGINE_LOGE(kTag, "cannot create the data directory %s (%s); settings will not be kept",
                    directory.c_str(), error.message().c_str());
        return;
    }

    std::string reason;
    OpenResult result = tryOpen(reason);
    if (result == OpenResult::Unusable) {
        moveAside(reason);
        // If the file could not be moved, this second try meets it again and fails, and the store
        // stays in memory.
        result = tryOpen(reason);
    }
    if (result != OpenResult::Ok) {
        ENGINE_LOGE(kTag, "cannot open %s (%s); settings will not be kept", m_filePath.c_str(),
                    reason.c_str());
        // tryOpen can fail with the connection open. Closing sets m_db to null, which flush,
        // lookup and isPersistent take as "no file".
        close();
    }
}

UserDefault::OpenResult UserDefault::tryOpen(std::string& reason) {
    close();
    // NOMUTEX leaves out SQLite's own lock on the connection; m_mutex, held by the methods that
    // use it after construction, takes its place.
    int rc = sqlite3_open_v2(m_filePath.c_str(), &m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed; without one, only the code can be described.
        reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        return OpenResult::CannotOpen;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Waits up to two seconds for a lock held by another connection before giving up as busy.
    sqlite3_busy_timeout(m_db, 2000);

    // Only reads until the file is known to be this store's: another program's database must be moved
    // aside exactly as it was found. The first read of the header fails on a file that is no database.
    std::string check;
    if (!queryText(m_db, "PRAGMA quick_check", check, reason)) {
        // Extended codes keep the basic code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
        int code = sqlite3_errcode(m_db) & 0xff;
        return (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) ? OpenResult::Unusable
                                                                 : OpenResult::CannotOpen;
    }
    // A sound database gives the single row "ok"; otherwise the first row describes a problem.
    if (check != "ok") {
        reason = "integrity check: " + check;
        return OpenResult::Unusable;
    }

    std::string applicationId, objects, columns;
    if (!queryText(m_db, "PRAGMA application_id", applicationId, reason) ||
        !queryText(m_db, "SELECT count(*) FROM sqlite_master", objects, reason)) {
        return OpenResult::Unusable;
    }
    // A file just created has id 0 and no objects. Id 0 with three tables is a database someone
    // else made, and it fails the next check.
    const bool isNew = applicationId == "0" && objects == "0";
    if (!isNew) {
        if (applicationId != std::to_string(kApplicationId)) {
            reason = "another program's database";
            return OpenResult::Unusable;
        }
        // Compares the column names in table order. A missing table gives NULL, read as "", and so
        // fails as well.
        if (!queryText(m_db, "SELECT group_concat(name, ',') FROM pragma_table_info('store')", columns,
                       reason) ||
            columns != "key,type,value") {
            reason = "the store's table is missing or malformed";
            return OpenResult::Unusable;
        }
    }

    std::string mode;
    // Switching to WAL is the first change made to an existing file, so it has to come after the
    // checks above. FULL syncs the log at each commit, so that a finished flush survives a power
    // cut; it is a setting of the connection and is made at each open.
    if (!queryText(m_db, "PRAGMA journal_mode=WAL", mode, reason) ||
        !execute(m_db, "PRAGMA synchronous=FULL", reason)) {
        return OpenResult::CannotOpen;
    }
    if (isNew) {
        // One transaction: a kill between the table and the mark would leave an unmarked table, which
        // the next start would take for another program's database and move aside.
        std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
            "PRAGMA application_id=" +
            std::to_string(kApplicationId) + ";PRAGMA user_version=" + std::to_string(kSchemaVersion) +
            ";COMMIT;";
        if (!execute(m_db, create.c_str(), reason)) {
            std::string ignored;
            // The rollback's own message goes elsewhere so that `reason` keeps the cause.
            execute(m_db, "ROLLBACK", ignored);
            return OpenResult::CannotOpen;
        }
    }

    // Prepared once and reused by lookup and flush. This must follow the creation of the table,
    // since preparing fails when the table does not exist. The upsert replaces type and value
    // together, so a key can change its kind.
    if (sqlite3_prepare_v2(m_db, "SELECT type, value FROM store WHERE key = ?1", -1, &m_select, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO store (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &m_upsert, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(m_db);
        return OpenResult::CannotOpen;
    }
    return OpenResult::Ok;
}

// Can be called repeatedly and on a half-opened store: finalizing null does nothing, and the
// pointers are cleared. Statements go before their connection.
void UserDefault::close() {
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_upsert);
    m_select = m_upsert = nullptr;
    if (m_db != nullptr) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Closes first, so that this connection no longer uses the files being renamed.
void UserDefault::moveAside(const std::string& reason) {
    close();
    std::string target = m_filePath + ".corrupt-" + std::to_string(Clock::nowSeconds());
    // The number keeps earlier copies from being overwritten: a second one within second 1000
    // becomes ".corrupt-1000.1".
    for (int n = 1; exists(target); ++n) {
        target = m_filePath + ".corrupt-" + std::to_string(Clock::nowSeconds()) + "." + std::to_string(n);
    }
    // The journal files go with it: a stale write-ahead log would be replayed into the fresh store.
    for (const char* suffix : {"-wal", "-shm"}) {
        // The suffix goes after the new name, so the moved database still finds its own log beside
        // it.
        std::string side = m_filePath + suffix;
        if (exists(side)) std::rename(side.c_str(), (target + suffix).c_str());
    }
    if (std::rename(m_filePath.c_str(), target.c_str()) != 0) {
        ENGINE_LOGE(kTag, "%s is unusable (%s) and could not be moved aside", m_filePath.c_str(),
                    reason.c_str());
        return;
    }
    // Set only when the move succeeded.
    m_movedAsidePath = target;
    ENGINE_LOGE(kTag, "%s is unusable (%s); moved it to %s and started a fresh store", m_filePath.c_str(),
                reason.c_str(), target.c_str());
}

// The caller holds m_mutex. When nothing is found, `out` is left as it was and the getters return
// their default.
bool UserDefault::lookup(const char* key, Value& out) {
    auto staged = m_stagedIndex.find(key);
    if (staged != m_stagedIndex.end()) {
        out = m_staged[staged->second].second;
        return true;
    }
    if (m_select == nullptr) return false;
    sqlite3_bind_text(m_select, 1, key, -1, SQLITE_TRANSIENT);
    bool found = false;
    int rc = sqlite3_step(m_select);
    if (rc == SQLITE_ROW) {
        found = true;
        out.type = static_cast<ValueType>(sqlite3_column_int(m_select, 0));
        // Number and text are both read whatever the type; the getters choose by `type`.
        out.number = sqlite3_column_int64(m_select, 1);
        const unsigned char* text = sqlite3_column_text(m_select, 1);
        out.text = text ? reinterpret_cast<const char*>(text) : "";
    } else if (rc != SQLITE_DONE) {
        ENGINE_LOGW(kTag, "reading %s: %s", key, sqlite3_errmsg(m_db));
    }
    // Ends the read: a statement left on its row would keep a read transaction open, and the next
    // lookup could not bind its key.
    sqlite3_reset(m_select);
    sqlite3_clear_bindings(m_select);
    return found;
}

// m_stagedIndex maps a key to its position in m_staged, so single entries must not be removed from
// the list. Setting a, b and a again leaves two entries, with the newer a at position 0.
void UserDefault::stage(const char* key, Value value) {
    auto staged = m_stagedIndex.find(key);
    if (staged != m_stagedIndex.end()) {
        m_staged[staged->second].second = std::move(value);
        return;
    }
    // The size before the append is the position the new entry gets.
    m_stagedIndex.emplace(key, m_staged.size());
    m_staged.emplace_back(key, std::move(value));
}

// A value of another kind: int and bool read each other (both are numbers), a string is never a number
// and a number never a string; those give the default.
bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Value value;
    if (!lookup(key, value) || value.type == ValueType::String) return defaultValue;
    // Any number but 0 is true, so a stored integer 5 reads as true.
    return value.number != 0;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Value value;
    if (!lookup(key, value) || value.type == ValueType::String) return defaultValue;
    // A stored bool reads as 1 or 0.
    return static_cast<int>(value.number);
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Value value;
    if (!lookup(key, value) || value.type != ValueType::String) return defaultValue;
    return value.text;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    stage(key, Value{ValueType::Boolean, value ? 1 : 0, {}});
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    stage(key, Value{ValueType::Integer, value, {}});
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    stage(key, Value{ValueType::String, 0, value});
}

// True means that nothing is left to write. After a failure the values stay staged, still
// readable, and the next flush tries them again.
bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_staged.empty()) return true;
    if (m_db == nullptr) {
        // Logged once per instance, however often flush is called.
        if (!m_reportedNoFile)
            ENGINE_LOGE(kTag, "no store file; %zu values are kept in memory only", m_staged.size());
        m_reportedNoFile = true;
        return false;
    }
    std::string error;
    // IMMEDIATE takes the write lock now, so a conflict with another writer shows before any value
    // is written.
    if (!execute(m_db, "BEGIN IMMEDIATE", error)) {
        ENGINE_LOGE(kTag, "flush: %s", error.c_str());
        return false;
    }
    for (const auto& entry : m_staged) {
        const Value& value = entry.second;
        // SQLITE_STATIC makes no copy: the strings live in m_staged, which does not change while
        // m_mutex is held, and the bindings are cleared after each step.
        sqlite3_bind_text(m_upsert, 1, entry.first.data(), static_cast<int>(entry.first.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int(m_upsert, 2, static_cast<int>(value.type));
        if (value.type == ValueType::String) {
            sqlite3_bind_text(m_upsert, 3, value.text.data(), static_cast<int>(value.text.size()),
                              SQLITE_STATIC);
        } else {
            sqlite3_bind_int64(m_upsert, 3, value.number);
        }
        int rc = sqlite3_step(m_upsert);
        // Reset before `rc` is checked, so the statement is ready for the next flush after a
        // failure too.
        sqlite3_reset(m_upsert);
        sqlite3_clear_bindings(m_upsert);
        if (rc != SQLITE_DONE) {
            ENGINE_LOGE(kTag, "flush: writing %s: %s", entry.first.c_str(), sqlite3_errmsg(m_db));
            // One value that cannot be written undoes the whole batch, so the file does not end up
            // with half of it.
            execute(m_db, "ROLLBACK", error);
            return false;
        }
    }
    if (!execute(m_db, "COMMIT", error)) {
        ENGINE_LOGE(kTag, "flush: %s", error.c_str());
        // A failed commit can leave the transaction open, and the next BEGIN would then fail.
        execute(m_db, "ROLLBACK", error);
        return false;
    }
    // Both are cleared together, since the index holds positions in the list.
    m_staged.clear();
    m_stagedIndex.clear();
    return true;
}

bool UserDefault::isPersistent() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_db != nullptr;
}

// Checks the file alone, not the staged values; without a file the answer is false.
bool UserDefault::checkIntegrity() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_db == nullptr) return false;
    std::string result, error;
    return queryText(m_db, "PRAGMA quick_check", result, error) && result == "ok";
}

}  // namespace engine
