/*
 * Checks the board that a RankStore keeps: ranks, the order within ties, windows around a player,
 * removal, reopening and concurrent uploads. Each submit passes a uid, a score and a time, and the
 * time comes back as reachedAt if the score became the player's best. Rank is one more than the
 * number of players with a strictly higher best, while rows of equal score stand in the order they
 * reached it, so rank and row number can differ. One test compares the combined upload call with
 * separate calls on a twin store. The last tests cover stores that cannot be opened and a property
 * of the SQLite file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "BothStoresFixture.h"

// Every test here runs on both stores: they must answer the same board for the same uploads.
using RankStoreTest = BothStoresFixture;
INSTANTIATE_FOR_BOTH_STORES(RankStoreTest);

namespace {

std::vector<std::string> uidsOf(const std::vector<RankEntry>& rows) {
    std::vector<std::string> out;
    for (const RankEntry& row : rows) out.push_back(row.uid);
    return out;
}

std::vector<std::int64_t> ranksOf(const std::vector<RankEntry>& rows) {
    std::vector<std::int64_t> out;
    for (const RankEntry& row : rows) out.push_back(row.rank);
    return out;
}

}  // namespace

TEST_P(RankStoreTest, RankCountsOnlyStrictlyHigherBestsAndTiesKeepArrivalOrder) {
    m_store->submit(uid(1), 500, 100);
    m_store->submit(uid(2), 900, 101);
    m_store->submit(uid(3), 500, 102);
    m_store->submit(uid(4), 100, 103);

    const std::vector<RankEntry> board = m_store->top(10);
    ASSERT_EQ(board.size(), 4u);
    EXPECT_EQ(board[0].uid, uid(2));
    EXPECT_EQ(board[1].uid, uid(1));  // reached 500 first
    EXPECT_EQ(board[2].uid, uid(3));
    EXPECT_EQ(board[3].uid, uid(4));
    // One player is above the two at 500, so both get rank 2. Three are above the player at 100,
    // which makes that rank 4 and leaves rank 3 unused.
    const std::int64_t ranks[] = {1, 2, 2, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(board[i].rank, ranks[i]) << i;
    EXPECT_EQ(board[1].reachedAt, 100);
    EXPECT_EQ(board[2].score, 500);
}

TEST_P(RankStoreTest, LowerOrEqualScoreKeepsTheBestAndWhenItWasReached) {
    SubmitResult first = m_store->submit(uid(1), 700, 100);
    EXPECT_TRUE(first.stored);
    // A player's first upload counts as an improvement, whatever the score.
    EXPECT_TRUE(first.improved);
    m_store->submit(uid(2), 700, 101);

    SubmitResult lower = m_store->submit(uid(1), 300, 200);
    EXPECT_TRUE(lower.stored);
    EXPECT_FALSE(lower.improved);
    EXPECT_EQ(lower.self.score, 700);
    EXPECT_EQ(lower.self.reachedAt, 100);

    // Sending the same best again must not move the player behind someone who tied later.
    SubmitResult equal = m_store->submit(uid(1), 700, 300);
    EXPECT_FALSE(equal.improved);
    EXPECT_EQ(equal.self.reachedAt, 100);
    EXPECT_EQ(m_store->top(1).at(0).uid, uid(1));

    // Player 2 passes the 700 they shared, so their reach time moves to 400 and player 1, whose
    // own row did not change, drops to rank 2.
    SubmitResult higher = m_store->submit(uid(2), 800, 400);
    EXPECT_TRUE(higher.improved);
    EXPECT_EQ(higher.self.rank, 1);
    EXPECT_EQ(higher.self.reachedAt, 400);
    EXPECT_EQ(m_store->find(uid(1))->rank, 2);
}

TEST_P(RankStoreTest, ARaiseToAHeldBestQueuesBehindItsHolders) {
    m_store->submit(uid(1), 500, 10);
    m_store->submit(uid(2), 300, 11);
    m_store->submit(uid(3), 500, 12);
    // Player 2 uploaded before player 3 but reached 500 after them, so the order is 1, 3, 2. What
    // counts is when the present best was reached, not when the player first appeared.
    m_store->submit(uid(2), 500, 13);
    m_store->submit(uid(1), 500, 14);  // changes nothing
    const std::vector<RankEntry> board = m_store->top(3);
    EXPECT_EQ(uidsOf(board), (std::vector<std::string>{uid(1), uid(3), uid(2)}));
    EXPECT_EQ(ranksOf(board), (std::vector<std::int64_t>{1, 1, 1}));
}

TEST_P(RankStoreTest, TheLargestScoresKeepExactOrderAndRanks) {
    // Scores one point apart must stay distinct even at this size. The Redis tests show an order
    // key with the score shifted up 22 bits; 2147483647 shifted that way needs 53 bits, which is
    // as much as a double, the type of a sorted-set score, holds exactly.
    const std::int64_t most = 2147483647;
    m_store->submit(uid(1), most, 1);
    m_store->submit(uid(2), most - 1, 2);
    m_store->submit(uid(3), most, 3);
    // Zero is a real score: the player is stored and ranked last, not treated as absent.
    m_store->submit(uid(4), 0, 4);
    m_store->submit(uid(5), 1, 5);
    const std::vector<RankEntry> board = m_store->top(10);
    EXPECT_EQ(uidsOf(board), (std::vector<std::string>{uid(1), uid(3), uid(2), uid(5), uid(4)}));
    EXPECT_EQ(ranksOf(board), (std::vector<std::int64_t>{1, 1, 3, 4, 5}));
    EXPECT_EQ(board[0].score, most);
    EXPECT_EQ(board[2].score, most - 1);
    EXPECT_EQ(board[4].score, 0);

    // A raise by a single point joins the tie at the top: the rank becomes 1, but the row goes
    // behind players 1 and 3.
    const SubmitResult raised = m_store->submit(uid(2), most, 6);
    EXPECT_TRUE(raised.improved);
    EXPECT_EQ(raised.self.rank, 1);
    EXPECT_EQ(uidsOf(m_store->neighbourhood(uid(3), 1, 1)),
              (std::vector<std::string>{uid(1), uid(3), uid(2)}));
}

TEST_P(RankStoreTest, NeighbourhoodStopsAtTheTopAndTheBottom) {
    for (int i = 1; i <= 5; ++i) m_store->submit(uid(i), i * 100, i);  // uid(5) leads

    // Two rows are asked for on each side, but nobody is above the leader, so three rows come back
    // instead of five. The store cuts the window short and does not slide it to make up the
    // number.
    EXPECT_EQ(uidsOf(m_store->neighbourhood(uid(5), 2, 2)),
              (std::vector<std::string>{uid(5), uid(4), uid(3)}));
    EXPECT_EQ(uidsOf(m_store->neighbourhood(uid(1), 2, 2)),
              (std::vector<std::string>{uid(3), uid(2), uid(1)}));
    const std::vector<RankEntry> middle = m_store->neighbourhood(uid(3), 1, 1);
    EXPECT_EQ(uidsOf(middle), (std::vector<std::string>{uid(4), uid(3), uid(2)}));
    EXPECT_EQ(ranksOf(middle), (std::vector<std::int64_t>{2, 3, 4}));
    // A player who is not on the board gets an empty window, not the top rows.
    EXPECT_TRUE(m_store->neighbourhood(uid(9), 2, 2).empty());
    EXPECT_FALSE(m_store->find(uid(9)));
    EXPECT_TRUE(m_store->top(0).empty());
}

TEST_P(RankStoreTest, ANeighbourhoodInsideATieCountsTheTieAboveTheWindow) {
    m_store->submit(uid(1), 900, 1);
    for (int i = 2; i <= 6; ++i) m_store->submit(uid(i), 500, i);
    m_store->submit(uid(7), 100, 7);
    // The window starts at the fifth row of the board, yet its rank is 2, because only the 900 is
    // higher. Ranks therefore cannot be counted from the window or from row positions. Player 7
    // has six better players above and gets rank 7.
    const std::vector<RankEntry> rows = m_store->neighbourhood(uid(6), 1, 1);
    EXPECT_EQ(uidsOf(rows), (std::vector<std::string>{uid(5), uid(6), uid(7)}));
    EXPECT_EQ(ranksOf(rows), (std::vector<std::int64_t>{2, 2, 7}));
}

TEST_P(RankStoreTest, ScoresAndTieOrderSurviveAReopen) {
    m_store->submit(uid(1), 400, 10);
    m_store->submit(uid(2), 400, 11);
    // Whatever decides the order of ties has to be kept with the data: if it started afresh here,
    // player 3 could land among or above the older two.
    reopen();
    // A tie reached after the restart must still come after both older ones.
    m_store->submit(uid(3), 400, 12);
    const std::vector<RankEntry> board = m_store->top(10);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].uid, uid(1));
    EXPECT_EQ(board[1].uid, uid(2));
    EXPECT_EQ(board[2].uid, uid(3));
    EXPECT_EQ(m_store->playerCount(), 3);
}

TEST_P(RankStoreTest, RemoveTakesThePlayerOffTheBoard) {
    m_store->submit(uid(1), 400, 10);
    m_store->submit(uid(2), 300, 11);
    // Starts as true so that remove() has to clear it. The return value tells whether a player was
    // taken off, and failed whether the store could not do its work; removing an absent player
    // gives false for both.
    bool failed = true;
    EXPECT_TRUE(m_store->remove(uid(1), failed));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(m_store->find(uid(1)));
    EXPECT_EQ(m_store->find(uid(2))->rank, 1);
    EXPECT_EQ(m_store->playerCount(), 1);
    EXPECT_FALSE(m_store->remove(uid(1), failed));
    EXPECT_FALSE(failed);
    // Back after a removal: a new player, with a new reach time.
    const SubmitResult again = m_store->submit(uid(1), 100, 20);
    EXPECT_TRUE(again.improved);
    EXPECT_EQ(again.self.reachedAt, 20);
    EXPECT_EQ(again.self.rank, 2);
}

TEST_P(RankStoreTest, UploadsFromManyThreadsAreAllStoredAndRanked) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Gives each thread its own range of players, 0 to 49 for the first and 50 to 99
                // for the second, so no two threads upload for the same player and the final
                // scores are known.
                const int player = t * kPerThread + i;
                // Each player uploads twice, the second time higher, so raises race with first uploads.
                EXPECT_TRUE(m_store->submit(uid(player), player, 1).stored);
                EXPECT_TRUE(m_store->submit(uid(player), player + 1000, 2).stored);
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(m_store->playerCount(), kThreads * kPerThread);
    const std::vector<RankEntry> board = m_store->top(kThreads * kPerThread);
    ASSERT_EQ(board.size(), static_cast<std::size_t>(kThreads * kPerThread));
    for (std::size_t i = 0; i < board.size(); ++i) {
        // The raised scores are 1000 to 1199 without a tie, so row 0 holds 1199, each row one less
        // than the row before, and the rank is the row number plus one.
        EXPECT_EQ(board[i].score, 1000 + kThreads * kPerThread - 1 - static_cast<std::int64_t>(i));
        EXPECT_EQ(board[i].rank, static_cast<std::int64_t>(i) + 1);
    }
}

namespace {

struct Upload {
    int player;
    std::int64_t score;
};

// One situation for the comparison. The upload is always by player 1; where the board already
// holds player 1, it is a raise or a score that improves nothing, otherwise a first upload.
struct LookAroundCase {
    const char* name;
    std::vector<Upload> board;  // uploaded first, one a second
    Upload upload;
};

// The neighbours' reach times are not part of the one-call answer; the player's own is.
void expectSameRow(const RankEntry& combined, const RankEntry& separate, const std::string& what,
                   bool withReachTime) {
    EXPECT_EQ(combined.uid, separate.uid) << what;
    EXPECT_EQ(combined.score, separate.score) << what;
    EXPECT_EQ(combined.rank, separate.rank) << what;
    if (withReachTime) {
        EXPECT_EQ(combined.reachedAt, separate.reachedAt) << what;
    }
}

}  // namespace

// The one-call upload must answer what submit, neighbourhood and playerCount answer one after another:
// the same uploads go to a second store (a second file, or a second board in the same Redis), which
// answers through the three calls.
TEST_P(RankStoreTest, AnUploadInOneCallAnswersWhatTheThreeCallsAnswer) {
    const LookAroundCase cases[] = {
        {"lone player", {}, {1, 500}},
        {"new leader", {{2, 300}, {3, 200}, {4, 100}}, {1, 900}},
        {"second from the top", {{2, 900}, {3, 800}, {4, 700}}, {1, 850}},
        {"new last", {{2, 300}, {3, 200}, {4, 100}}, {1, 50}},
        {"behind a tie", {{2, 500}, {3, 500}, {4, 500}, {5, 100}}, {1, 500}},
        {"into a tie from below", {{1, 100}, {2, 500}, {3, 400}, {4, 400}, {5, 200}}, {1, 400}},
        {"lower than the best", {{1, 800}, {2, 900}, {3, 500}}, {1, 300}},
        {"equal to the best", {{1, 800}, {2, 800}}, {1, 800}},
    };
    for (const LookAroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair of stores for each case.
        TearDown();
        // gtest has already run SetUp once and will run TearDown once more after the body, so this
        // pair in this order keeps the calls balanced. The twin is opened only afterwards because
        // it needs the directory or the Redis port, and it is closed at the end of each round,
        // before the next TearDown.
        SetUp();
        std::unique_ptr<RankStore> separate =
            GetParam() == StoreKind::Sqlite
                ? std::unique_ptr<RankStore>(SqliteRankStore::open(m_dir + "/twin.db"))
                : RedisRankStore::open("127.0.0.1", redis().port(), "twin");
        ASSERT_NE(separate, nullptr);
        std::int64_t now = 1;
        // Both stores get the same uploads at the same times, otherwise the player's own reach
        // time could not be compared.
        for (const Upload& upload : c.board) {
            m_store->submit(uid(upload.player), upload.score, now);
            separate->submit(uid(upload.player), upload.score, now);
            ++now;
        }
        const std::string player = uid(c.upload.player);
        const UploadResult combined = m_store->submitAndLookAround(player, c.upload.score, now, 2, 2);
        // The qualified name bypasses any override and runs the base class's version, which serves
        // as the reference. Calling it without RankStore:: would let a store's override be
        // compared with itself.
        const UploadResult expected =
            separate->RankStore::submitAndLookAround(player, c.upload.score, now, 2, 2);

        ASSERT_TRUE(combined.submit.stored);
        EXPECT_EQ(combined.submit.improved, expected.submit.improved);
        expectSameRow(combined.submit.self, expected.submit.self, "self", true);
        EXPECT_EQ(combined.playerCount, expected.playerCount);
        EXPECT_EQ(combined.playerCount, m_store->playerCount());
        ASSERT_EQ(combined.around.size(), expected.around.size());
        // The window includes the player, so even the lone player gets one row. Without this
        // check, two empty windows would pass the loop below unnoticed.
        ASSERT_FALSE(combined.around.empty());
        for (std::size_t i = 0; i < combined.around.size(); ++i)
            expectSameRow(combined.around[i], expected.around[i], "row " + std::to_string(i),
                          combined.around[i].uid == player);
    }
}

TEST(RankStoreOpenTest, AFileThatCannotBeOpenedGivesNoStore) {
    // The directory does not exist, so SQLite cannot create the file. The failure shows as a null
    // pointer, which callers have to check before use.
    EXPECT_EQ(SqliteRankStore::open("/nonexistent-dir/for/sure/scores.db"), nullptr);
}

TEST(RankStoreOpenTest, ARedisThatDoesNotAnswerGivesNoStore) {
    EXPECT_EQ(RedisRankStore::open("127.0.0.1", RedisServer::freePort()), nullptr);
}

using SqliteFileTest = BothStoresFixture;
// Runs on SQLite alone, since the log file checked below has no counterpart in Redis.
INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteFileTest, ::testing::Values(StoreKind::Sqlite), storeName);

TEST_P(SqliteFileTest, TheFileIsInWriteAheadLogMode) {
    // The write makes SQLite create the "-wal" file beside the database. It has to be looked for
    // while the store is open, because SQLite normally deletes it when the last connection closes.
    m_store->submit(uid(1), 1, 1);
    EXPECT_TRUE(std::filesystem::exists(m_path + "-wal"));
}
