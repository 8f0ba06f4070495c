/*
 * Exercises the key-value store against real SQLite files: typed values, staging and flushing, the
 * choice of directory, recovery from damaged files, and two writing threads. The fixture gives
 * each test its own directory and a log sink that counts the store's error lines. UserDefault is a
 * process-wide singleton, so a test simulates a restart by destroying the instance and asking for
 * it again. Pointers obtained before that are dead and have to be fetched anew.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/UserDefault.h"

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {

// Takes the bytes unchanged; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class UserDefaultTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name into this array, so it cannot be a string literal. The
        // data directory below it is not made here, which leaves its creation to the store.
        char pattern[] = "/tmp/userdefault-XXXXXX";
        m_root = mkdtemp(pattern);
        m_dir = m_root / "data";
        UserDefault::destroyInstance();
        UserDefault::setDataDirectory(m_dir.string());
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        m_previousSink =
            engine::setLogSink([this](engine::LogLevel level, const std::string& tag, const std::string&) {
                if (level == engine::LogLevel::Error && tag == "UserDefault") ++m_errorLines;
            });
    }
    void TearDown() override {
        // The store is closed before its files are removed, and while the counting sink is still
        // in place.
        UserDefault::destroyInstance();
        UserDefault::setDataDirectory("");
        engine::setLogSink(m_previousSink);
        fs::remove_all(m_root);
    }

    fs::path storePath() const { return m_dir / UserDefault::kFileName; }
    void reopen() {
        UserDefault::destroyInstance();
        UserDefault::getInstance();
    }
    std::vector<fs::path> movedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (entry.path().filename().string().rfind("UserDefault.sqlite.corrupt-", 0) == 0)
                found.push_back(entry.path());
        }
        return found;
    }
    // A store holding a few values, closed so that everything sits in the main file.
    void writeSampleStore() {
        auto* store = UserDefault::getInstance();
        // 200 values of 40 characters are 8000 bytes of text, so cutting the file to half its
        // length plus 100 bytes is sure to lose content.
        for (int i = 0; i < 200; ++i)
            store->setStringForKey(("key" + std::to_string(i)).c_str(), std::string(40, 'x'));
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(store->flush());
        UserDefault::destroyInstance();
    }
    void expectFreshUsableStore() {
        auto* store = UserDefault::getInstance();
        EXPECT_TRUE(store->isPersistent());
        EXPECT_TRUE(store->checkIntegrity());
        // The sample store held key1, so getting the default shows that none of the old content
        // was carried over.
        EXPECT_EQ(store->getStringForKey("key1", "none"), "none");
        store->setIntegerForKey("coins", 42);
        EXPECT_TRUE(store->flush());
        reopen();
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coins"), 42);
    }

    fs::path m_root, m_dir;
    int m_errorLines = 0;
    engine::LogSink m_previousSink;
};

TEST_F(UserDefaultTest, TypedValuesSurviveAReopenOnlyOnceFlushed) {
    auto* store = UserDefault::getInstance();
    EXPECT_TRUE(fs::exists(m_dir));  // created on first use
    store->setIntegerForKey("coins", -7);
    store->setBoolForKey("mute", true);
    store->setStringForKey("name", "caf\xc3\xa9 \"x\"");
    // Staged values are read back before any flush.
    EXPECT_EQ(store->getIntegerForKey("coins", 5), -7);
    ASSERT_TRUE(store->flush());
    // Reopening discards this staged 99, so the flushed -7 comes back.
    store->setIntegerForKey("coins", 99);  // staged, never flushed
    reopen();

    store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("coins", 5), -7);
    EXPECT_TRUE(store->getBoolForKey("mute", false));
    EXPECT_EQ(store->getStringForKey("name"), "caf\xc3\xa9 \"x\"");
    EXPECT_EQ(store->getIntegerForKey("absent", 123), 123);
    EXPECT_TRUE(store->getBoolForKey("absent", true));
    EXPECT_EQ(store->getStringForKey("absent", "dflt"), "dflt");
}

TEST_F(UserDefaultTest, AValueOfAnotherKindGivesTheDefaultExceptBetweenIntAndBool) {
    auto* store = UserDefault::getInstance();
    store->setStringForKey("text", "12");
    store->setIntegerForKey("number", 3);
    ASSERT_TRUE(store->flush());
    // Text is not parsed as a number: "12" read as an integer gives the default -1, not 12.
    // Between the two numeric kinds 3 reads as true, and false reads as 0.
    EXPECT_EQ(store->getIntegerForKey("text", -1), -1);
    EXPECT_EQ(store->getStringForKey("number", "d"), "d");
    EXPECT_TRUE(store->getBoolForKey("number", false));
    store->setBoolForKey("number", false);
    EXPECT_EQ(store->getIntegerForKey("number", 9), 0);
}

TEST_F(UserDefaultTest, KeysAndValuesAreDataNeverSql) {
    auto* store = UserDefault::getInstance();
    // The quote and bracket would end a literal pasted into a statement. Reading the other key
    // afterwards shows that the table is still there.
    const char* key = "k'); DROP TABLE store; --";
    store->setStringForKey(key, "'; DELETE FROM store; --");
    store->setIntegerForKey("other", 1);
    ASSERT_TRUE(store->flush());
    reopen();
    store = UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey(key), "'; DELETE FROM store; --");
    EXPECT_EQ(store->getIntegerForKey("other"), 1);
}

TEST_F(UserDefaultTest, TheDefaultDirectoryFollowsXdgDataHome) {
    UserDefault::setDataDirectory("");
    UserDefault::setApplicationName("some-game");
    setenv("XDG_DATA_HOME", (m_root / "xdg").c_str(), 1);
    EXPECT_EQ(UserDefault::getDataDirectory(), (m_root / "xdg" / "some-game").string());
    // The XDG rules accept absolute paths only, so a relative one falls back to .local/share under
    // the home directory.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const char* home = std::getenv("HOME");
    if (home != nullptr) {
        EXPECT_EQ(UserDefault::getDataDirectory(), std::string(home) + "/.local/share/some-game");
    }
    // The environment belongs to the whole process, so the variable would otherwise reach later
    // tests.
    unsetenv("XDG_DATA_HOME");
    UserDefault::setDataDirectory(m_dir.string());
}

struct DamagedFile {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*damage)(const fs::path& store);
};

const DamagedFile kDamagedFiles[] = {
    {"garbage",
     [](const fs::path& store) { writeFile(store, std::string(5000, '\x5a') + "not a database"); }},
    {"truncated", [](const fs::path& store) { fs::resize_file(store, fs::file_size(store) / 2 + 100); }},
    {"header only", [](const fs::path& store) { fs::resize_file(store, 60); }},
    {"another database",
     [](const fs::path& store) {
         // This file is a sound SQLite database with a foreign table, so the store has to reject
         // it for its content, not for a read error.
         fs::remove(store);
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(
                       db, "CREATE TABLE photos (id INTEGER, path TEXT); INSERT INTO photos VALUES (1, 'a')",
                       nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
     }},
};

TEST_F(UserDefaultTest, AnUnusableFileIsMovedAsideOnceAndAFreshStoreBegins) {
    for (const DamagedFile& damaged : kDamagedFiles) {
        SCOPED_TRACE(damaged.name);
        // Each round starts with no open store, no files and a zero count, so the figures below
        // belong to one kind of damage.
        fs::remove_all(m_dir);
        m_errorLines = 0;
        writeSampleStore();
        damaged.damage(storePath());
        const std::string before = readFile(storePath());

        // This opens the store twice, so one file aside and one error line also show that the
        // second open found nothing to complain about.
        expectFreshUsableStore();
        std::vector<fs::path> aside = movedAside();
        ASSERT_EQ(aside.size(), 1u);
        // Comparing inside EXPECT_TRUE keeps the binary content out of a failure message.
        EXPECT_TRUE(readFile(aside[0]) == before) << "moved aside as found, nothing overwritten";
        EXPECT_EQ(m_errorLines, 1);
        UserDefault::destroyInstance();
    }
}

TEST_F(UserDefaultTest, AStoreThatCannotBeCreatedKeepsValuesInMemoryAndReportsTheFailedFlush) {
    fs::create_directories(m_root);
    // A plain file in the directory's place blocks its creation even for a user whom permissions
    // would not stop.
    writeFile(m_dir, "a file where the directory should be");
    auto* store = UserDefault::getInstance();
    EXPECT_FALSE(store->isPersistent());
    store->setIntegerForKey("coins", 8);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->getIntegerForKey("coins"), 8);
}

TEST_F(UserDefaultTest, WritersOnTwoThreadsLoseNothing) {
    auto* store = UserDefault::getInstance();
    auto writer = [store](const std::string& prefix) {
        for (int i = 0; i < 50; ++i) {
            store->setIntegerForKey((prefix + std::to_string(i)).c_str(), i);
            // The prefixes keep the threads' keys distinct while both share one store, so a flush
            // may come while the other thread is staging a value.
            store->flush();
        }
    };
    std::thread host(writer, "host");
    writer("game");
    // The join has to come before reopen, which destroys the store the other thread is using.
    host.join();
    reopen();
    store = UserDefault::getInstance();
    for (int i = 0; i < 50; ++i) {
        // The default -1 lies outside 0 to 49, so a lost value cannot pass for a stored one.
        EXPECT_EQ(store->getIntegerForKey(("host" + std::to_string(i)).c_str(), -1), i);
        EXPECT_EQ(store->getIntegerForKey(("game" + std::to_string(i)).c_str(), -1), i);
    }
}

}  // namespace
