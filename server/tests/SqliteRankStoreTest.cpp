#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "BoardModel.h"
#include "StoreFixture.h"
#include "WalCheckpointer.h"

// What the band counts and the grouped commits must never change: the board a plain replay of the same
// uploads gives.
namespace {

// Scores on and beside the band edges, the extremes and a crowded middle, so every level of the counts
// and the count inside the lowest band are exercised.
std::int64_t pickScore(std::mt19937& random) {
    static const std::int64_t edges[] = {0,        1,          63,         64,         65,
                                         4095,     4096,       262143,     262144,     16777215,
                                         16777216, 1073741823, 1073741824, 2147483646, 2147483647};
    switch (random() % 4) {
        case 0: return edges[random() % std::size(edges)];
        case 1: return 5000 + random() % 100;  // many ties
        case 2: return random() % 2147483648u;
        default: return random() % 300000;
    }
}

class SqliteRankStoreTest : public StoreFixture {
protected:
    // The whole board, every rank and the count, against the model.
    void expectBoardIs(const BoardModel& model) {
        const auto expected = model.board();
        EXPECT_EQ(m_store->playerCount(), static_cast<std::int64_t>(expected.size()));
        const std::vector<RankEntry> board = m_store->top(static_cast<int>(expected.size()) + 1);
        ASSERT_EQ(board.size(), expected.size());
        for (std::size_t i = 0; i < board.size(); ++i) {
            ASSERT_EQ(board[i].uid, expected[i].first) << i;
            ASSERT_EQ(board[i].score, expected[i].second) << i;
            ASSERT_EQ(board[i].rank, model.rankOf(expected[i].second)) << i;
        }
        for (std::size_t i = 0; i < expected.size(); i += 37) {
            const std::optional<RankEntry> found = m_store->find(expected[i].first);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->rank, model.rankOf(expected[i].second)) << i;
            const std::vector<RankEntry> around = m_store->neighbourhood(expected[i].first, 2, 2);
            for (const RankEntry& row : around) EXPECT_EQ(row.rank, model.rankOf(row.score)) << i;
        }
    }

    // Writes rows into the scores table the way a bulk load does, bypassing the store.
    void writeStraightIntoTheFile(const std::string& preamble, BoardModel& model, int players) {
        m_store.reset();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, preamble.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        std::mt19937 random(7);
        ASSERT_EQ(sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(db, "INSERT INTO scores (uid, score, seq, reached_at) VALUES (?1, ?2, ?3, 1)",
                               -1, &insert, nullptr),
            SQLITE_OK);
        for (int i = 0; i < players; ++i) {
            const std::string id = uid(100000 + i);
            const std::int64_t score = pickScore(random);
            sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, score);
            sqlite3_bind_int64(insert, 3, 1000000 + i);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
            model.submit(id, score);
        }
        sqlite3_finalize(insert);
        ASSERT_EQ(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        reopen();
    }
};

}  // namespace

TEST_F(SqliteRankStoreTest, RanksAcrossBandEdgesMatchAPlainReplayAndSurviveAReopen) {
    BoardModel model;
    std::mt19937 random(2026);
    for (int i = 0; i < 3000; ++i) {
        const std::string id = uid(static_cast<int>(random() % 1500));
        if (random() % 40 == 0) {
            bool failed = true;
            m_store->remove(id, failed);
            EXPECT_FALSE(failed);
            model.remove(id);
            continue;
        }
        const std::int64_t score = pickScore(random);
        const SubmitResult result = m_store->submit(id, score, i);
        model.submit(id, score);
        ASSERT_TRUE(result.stored);
        ASSERT_EQ(result.self.rank, model.rankOf(result.self.score)) << i;
    }
    expectBoardIs(model);
    reopen();
    expectBoardIs(model);
}

// The file as an older server left it (no band counts), as a bulk load writes it (straight into the
// scores table, the counts kept by the file itself), and with counts that no longer match.
TEST_F(SqliteRankStoreTest, AFileWrittenWithoutTheStoreGetsRightCountsWhenOpened) {
    const struct {
        const char* name;
        const char* beforeTheLoad;
        const char* afterTheLoad;
    } cases[] = {
        {"no band counts at all",
         "DROP TRIGGER score_bands_on_insert; DROP TRIGGER score_bands_on_delete; "
         "DROP TRIGGER score_bands_on_raise; DROP TABLE score_bands;",
         ""},
        {"written straight into the scores table", "", ""},
        {"counts left stale", "DROP TRIGGER score_bands_on_insert;", ""},
        {"counts tampered with", "", "UPDATE score_bands SET players = players + 1 WHERE shift = 6;"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TearDown();
        SetUp();
        BoardModel model;
        for (int i = 0; i < 20; ++i) {
            m_store->submit(uid(i), i * 70, i);
            model.submit(uid(i), i * 70);
        }
        writeStraightIntoTheFile(entry.beforeTheLoad, model, 2000);
        if (*entry.afterTheLoad) {
            m_store.reset();
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, entry.afterTheLoad, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            reopen();
        }
        expectBoardIs(model);
        // The counts stay kept after the repair, through raises, new players and removals.
        m_store->submit(uid(3), 2147483647, 50);
        model.submit(uid(3), 2147483647);
        m_store->submit(uid(900000), 64, 51);
        model.submit(uid(900000), 64);
        bool failed = true;
        EXPECT_TRUE(m_store->remove(uid(100005), failed));
        model.remove(uid(100005));
        expectBoardIs(model);
    }
}

// The reply's window is read inside the write, its ranks derived from the player's own through the ties
// it steps over: each row must still be the replay's row with the replay's rank.
TEST_F(SqliteRankStoreTest, AnUploadsWindowAndCountMatchAPlainReplayThroughTies) {
    BoardModel model;
    std::mt19937 random(99);
    for (int i = 0; i < 1500; ++i) {
        const std::string id = uid(static_cast<int>(random() % 600));
        const std::int64_t score = random() % 3 == 0 ? pickScore(random) : 5000 + random() % 6;
        const int before = static_cast<int>(random() % 4);
        const int after = static_cast<int>(random() % 4);
        const UploadResult result = m_store->submitAndLookAround(id, score, i, before, after);
        model.submit(id, score);
        ASSERT_TRUE(result.submit.stored);
        const auto board = model.board();
        std::size_t at = 0;
        while (board[at].first != id) ++at;
        const std::size_t first = at >= static_cast<std::size_t>(before) ? at - before : 0;
        const std::size_t last = std::min(board.size(), at + after + 1);
        ASSERT_EQ(result.around.size(), last - first) << i;
        for (std::size_t row = first; row < last; ++row) {
            const RankEntry& got = result.around[row - first];
            ASSERT_EQ(got.uid, board[row].first) << i;
            ASSERT_EQ(got.score, board[row].second) << i;
            ASSERT_EQ(got.rank, model.rankOf(board[row].second)) << i;
        }
        ASSERT_EQ(result.submit.self.rank, model.rankOf(result.submit.self.score)) << i;
        ASSERT_EQ(result.playerCount, static_cast<std::int64_t>(model.size())) << i;
    }
    expectBoardIs(model);
}

TEST_F(SqliteRankStoreTest, ConcurrentUploadersEachGetTheirOwnAnswerAndTheBoardIsRight) {
    constexpr int kThreads = 8;
    constexpr int kPlayersEach = 40;
    constexpr int kRounds = 3;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int round = 0; round < kRounds; ++round)
                for (int i = 0; i < kPlayersEach; ++i) {
                    const int player = t * kPlayersEach + i;
                    // Rounds alternate rises and falls, so some answers must keep the earlier best.
                    const std::int64_t score = player * 10 + (round == 0 ? 0 : round == 1 ? 10000 : 5);
                    const std::int64_t expectedBest = player * 10 + (round == 0 ? 0 : 10000);
                    const SubmitResult result = m_store->submit(uid(player), score, round);
                    EXPECT_TRUE(result.stored);
                    EXPECT_EQ(result.self.uid, uid(player));
                    EXPECT_EQ(result.self.score, expectedBest);
                    EXPECT_EQ(result.improved, round != 2);
                    EXPECT_GE(result.self.rank, 1);
                    EXPECT_LE(result.self.rank, kThreads * kPlayersEach);
                }
        });
    for (std::thread& thread : threads) thread.join();
    BoardModel model;
    for (int player = 0; player < kThreads * kPlayersEach; ++player)
        model.submit(uid(player), player * 10 + 10000);
    expectBoardIs(model);
    reopen();
    expectBoardIs(model);
}

namespace {

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// The log's header counts the times it has started over from its first page.
std::uint32_t timesTheLogStartedOver(const std::string& wal) {
    std::ifstream file(wal, std::ios::binary);
    unsigned char header[16] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    return std::uint32_t{header[12]} << 24 | std::uint32_t{header[13]} << 16 |
           std::uint32_t{header[14]} << 8 | header[15];
}

}  // namespace

// The log is copied back into the file by a thread beside the writer, and it starts over however long the
// writes go on, so it never grows past the writer's bound.
TEST_F(SqliteRankStoreTest, TheLogIsCopiedBackBesideTheWriterAndStartsOverUnderEndlessWrites) {
    const std::string wal = m_path + "-wal";
    constexpr std::uintmax_t kFrame = 4096 + 24;
    std::mt19937 random(5);
    int next = 0;
    const auto upload = [&] {
        ASSERT_TRUE(m_store->submit(uid(next), random() % 1000000, next).stored);
        ++next;
    };
    while (sizeOf(wal) < (WalCheckpointer::kAskAtPages + 200) * kFrame) upload();
    // The board's size as a reader sees it, through the log; the file alone holds it once copied back.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(m_path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::int64_t pages = 0;
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "PRAGMA page_count;", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    pages = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(reader);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sizeOf(m_path) < static_cast<std::uintmax_t>(pages) * 4096 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sizeOf(m_path), static_cast<std::uintmax_t>(pages) * 4096)
        << "the log was not copied back while the writer was idle";

    // Writers that never pause, as under load: the thread's copies always trail the log's end.
    const std::uint32_t startedOver = timesTheLogStartedOver(wal);
    const std::uintmax_t bound = (WalCheckpointer::kWriterCopiesAtPages + 1000) * kFrame;
    std::atomic<int> uploaded{next};
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([&] {
            while (!stop) {
                const int player = uploaded++;
                if (!m_store->submit(uid(player), player * 7919 % 1000000, player).stored)
                    ADD_FAILURE() << player;
            }
        });
    std::uintmax_t largest = 0;
    while (timesTheLogStartedOver(wal) < startedOver + 2 && largest <= bound && uploaded < 200000) {
        largest = std::max(largest, sizeOf(wal));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    for (std::thread& writer : writers) writer.join();
    next = uploaded;
    EXPECT_LE(largest, bound);
    EXPECT_GE(timesTheLogStartedOver(wal), startedOver + 2) << next;
    reopen();
    EXPECT_EQ(m_store->playerCount(), next);
}
