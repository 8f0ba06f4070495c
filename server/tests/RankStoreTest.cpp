#include <gtest/gtest.h>

#include "StoreFixture.h"

using RankStoreTest = StoreFixture;

TEST_F(RankStoreTest, RankCountsOnlyStrictlyHigherBestsAndTiesKeepArrivalOrder) {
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
    const std::int64_t ranks[] = {1, 2, 2, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(board[i].rank, ranks[i]) << i;
}

TEST_F(RankStoreTest, LowerOrEqualScoreKeepsTheBestAndWhenItWasReached) {
    SubmitResult first = m_store->submit(uid(1), 700, 100);
    EXPECT_TRUE(first.stored);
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
    EXPECT_EQ(m_store->top(1).at(0).uid, uid(1));

    SubmitResult higher = m_store->submit(uid(2), 800, 400);
    EXPECT_TRUE(higher.improved);
    EXPECT_EQ(higher.self.rank, 1);
    EXPECT_EQ(m_store->find(uid(1))->rank, 2);
}

TEST_F(RankStoreTest, NeighbourhoodStopsAtTheTopAndTheBottom) {
    for (int i = 1; i <= 5; ++i) m_store->submit(uid(i), i * 100, i);  // uid(5) leads

    auto uids = [](const std::vector<RankEntry>& rows) {
        std::vector<std::string> out;
        for (const RankEntry& row : rows) out.push_back(row.uid);
        return out;
    };
    EXPECT_EQ(uids(m_store->neighbourhood(uid(5), 2, 2)), (std::vector<std::string>{uid(5), uid(4), uid(3)}));
    EXPECT_EQ(uids(m_store->neighbourhood(uid(1), 2, 2)), (std::vector<std::string>{uid(3), uid(2), uid(1)}));
    EXPECT_EQ(uids(m_store->neighbourhood(uid(3), 1, 1)), (std::vector<std::string>{uid(4), uid(3), uid(2)}));
    EXPECT_TRUE(m_store->neighbourhood(uid(9), 2, 2).empty());
}

TEST_F(RankStoreTest, ScoresAndTieOrderSurviveAReopen) {
    m_store->submit(uid(1), 400, 10);
    m_store->submit(uid(2), 400, 11);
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

TEST_F(RankStoreTest, RemoveTakesThePlayerOffTheBoard) {
    m_store->submit(uid(1), 400, 10);
    m_store->submit(uid(2), 300, 11);
    bool failed = true;
    EXPECT_TRUE(m_store->remove(uid(1), failed));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(m_store->find(uid(1)));
    EXPECT_EQ(m_store->find(uid(2))->rank, 1);
    EXPECT_FALSE(m_store->remove(uid(1), failed));
    EXPECT_FALSE(failed);
}

TEST(RankStoreOpenTest, AFileThatCannotBeOpenedGivesNoStore) {
    EXPECT_EQ(SqliteRankStore::open("/nonexistent-dir/for/sure/scores.db"), nullptr);
}

TEST_F(RankStoreTest, TheFileIsInWriteAheadLogMode) {
    m_store->submit(uid(1), 1, 1);
    EXPECT_TRUE(std::filesystem::exists(m_path + "-wal"));
}
