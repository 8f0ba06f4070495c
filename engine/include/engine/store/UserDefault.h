#pragma once
// The key-value settings store: typed values (int, bool, string) by key, kept in one SQLite file,
// UserDefault.sqlite, in the data directory.
//
// set…ForKey only stages a value; flush() commits everything staged in one transaction (WAL journal,
// synchronous=FULL), so a crash keeps either the whole flush or none of it. get…ForKey sees staged
// values before stored ones.
//
// A file that is not a database of this store, or fails SQLite's quick check, is moved aside as
// UserDefault.sqlite.corrupt-<epoch seconds> (one error line) and a fresh store is begun: the program
// starts and nothing is overwritten. When no file can be opened at all, values live in memory only and
// flush() returns false.
//
// Threading: every operation takes the store's lock, because host callbacks write from the host's
// thread while the game runs on its own.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.sqlite";

    // The store, opened on first use in the data directory.
    static UserDefault* getInstance();
    // Closes the store and forgets the instance; the next getInstance opens it again. Values staged and
    // not flushed are dropped, as in a process that ends. For tests and for a relaunch.
    static void destroyInstance();

    // The directory of the store file. Set it before first use (the desktop program's --data-dir, tests);
    // an open store keeps its file until destroyInstance. An empty path restores the default.
    static void setDataDirectory(const std::string& path);
    // The directory in use or about to be used: the one set, else $XDG_DATA_HOME/<application>, else
    // ~/.local/share/<application>.
    static std::string getDataDirectory();
    // The application's folder name under the platform data directory (the program sets it; default
    // "engine-app").
    static void setApplicationName(const std::string& name);

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = std::string());

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setStringForKey(const char* key, const std::string& value);

    // Commits every staged value in one transaction. False when nothing could be written; the staged
    // values are then kept for the next flush.
    bool flush();

    // Whether values reach a file (false when the store runs in memory only).
    bool isPersistent() const;
    // The store file's path.
    const std::string& getFilePath() const { return m_filePath; }
    // Where an unusable file found at open was moved, or "" when none was.
    const std::string& getMovedAsidePath() const { return m_movedAsidePath; }
    // SQLite's quick check of the open file: true when it reports "ok".
    bool checkIntegrity();

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    enum class ValueType : int { Integer = 0, Boolean = 1, String = 2 };
    struct Value {
        ValueType type = ValueType::Integer;
        std::int64_t number = 0;
        std::string text;
    };
    enum class OpenResult { Ok, Unusable, CannotOpen };

    explicit UserDefault(std::string filePath);
    ~UserDefault();

    void open();
    OpenResult tryOpen(std::string& reason);
    void close();
    void moveAside(const std::string& reason);
    // Staged value, else stored value; false when the key has neither.
    bool lookup(const char* key, Value& out);
    void stage(const char* key, Value value);

    mutable std::mutex m_mutex;
    std::string m_filePath;
    std::string m_movedAsidePath;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    // Staged values in the order they were set (the order a flush writes them), indexed by key.
    std::vector<std::pair<std::string, Value>> m_staged;
    std::unordered_map<std::string, std::size_t> m_stagedIndex;
    bool m_reportedNoFile = false;
};

}  // namespace engine
