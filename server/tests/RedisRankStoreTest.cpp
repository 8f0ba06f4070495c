#include <gtest/gtest.h>

#include "BothStoresFixture.h"
#include "RankService.h"

// What only the Redis store has to get right: its connection, its scripts and its order key.
using RedisRankStoreTest = BothStoresFixture;
INSTANTIATE_TEST_SUITE_P(Redis, RedisRankStoreTest, ::testing::Values(StoreKind::Redis), storeName);

TEST_P(RedisRankStoreTest, AConnectionDroppedByRedisIsOpenedAgain) {
    ASSERT_TRUE(m_store->submit(uid(1), 300, 1).stored);
    // SKIPME keeps the killing connection alive; the store's is cut.
    ASSERT_NE(redis().command({"CLIENT", "KILL", "TYPE", "normal", "SKIPME", "yes"}), "0");
    const SubmitResult after = m_store->submit(uid(2), 400, 2);
    EXPECT_TRUE(after.stored);
    EXPECT_EQ(after.self.rank, 1);
    EXPECT_EQ(m_store->playerCount(), 2);
}

TEST_P(RedisRankStoreTest, ScriptsForgottenByRedisAreLoadedAgain) {
    ASSERT_EQ(redis().command({"SCRIPT", "FLUSH"}), "OK");
    EXPECT_TRUE(m_store->submit(uid(1), 300, 1).stored);
    EXPECT_EQ(m_store->find(uid(1))->score, 300);
}

TEST_P(RedisRankStoreTest, AScoreTheOrderKeyCannotHoldIsRefused) {
    for (std::int64_t score : {std::int64_t{-1}, RedisRankStore::kHighestScore + 1})
        EXPECT_FALSE(m_store->submit(uid(1), score, 1).stored) << score;
    EXPECT_EQ(m_store->playerCount(), 0);
}

TEST_P(RedisRankStoreTest, TiesBeyondTheTailsStillShareTheRank) {
    // A player already on the lowest tail at 500, as after 2^22 ties at it.
    const std::string lowest = std::to_string(std::int64_t{500} << 22);
    ASSERT_EQ(redis().command({"ZADD", "glintfall:{main}:order", lowest, uid(1)}), "1");
    ASSERT_EQ(redis().command({"HSET", "glintfall:{main}:reached", uid(1), "7"}), "1");
    m_store->submit(uid(3), 600, 8);
    const SubmitResult tie = m_store->submit(uid(2), 500, 9);
    EXPECT_TRUE(tie.stored);
    EXPECT_TRUE(tie.improved);
    EXPECT_EQ(tie.self.rank, 2);
    EXPECT_EQ(m_store->find(uid(1))->rank, 2);
    EXPECT_EQ(m_store->find(uid(1))->score, 500);
    EXPECT_EQ(m_store->playerCount(), 3);
}

TEST(RedisOutageTest, AStoppedRedisFailsEveryCallAndARestartedOneIsUsedAgain) {
    RedisServer server;
    std::string error;
    ASSERT_TRUE(server.start(0, error)) << error;
    std::unique_ptr<RedisRankStore> store = RedisRankStore::open("127.0.0.1", server.port());
    ASSERT_NE(store, nullptr);
    const std::string player(32, 'a');
    ASSERT_TRUE(store->submit(player, 300, 1).stored);

    server.stop();
    EXPECT_FALSE(store->submit(player, 400, 2).stored);
    bool failed = false;
    EXPECT_FALSE(store->remove(player, failed));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(store->find(player));
    EXPECT_TRUE(store->neighbourhood(player, 2, 2).empty());
    EXPECT_TRUE(store->top(3).empty());
    EXPECT_EQ(store->playerCount(), 0);
    ServiceLimits limits;
    limits.maxScore = 1000;
    RankService service(*store, limits, "");
    ServiceRequest request{"GET", "/portal/score?uid=" + player + "&score=10", "127.0.0.1", ""};
    EXPECT_EQ(service.handle(request, 1, RankService::Clock::now()).status, 503);

    // The test server keeps nothing on disk, so the restarted one is empty.
    ASSERT_TRUE(server.start(server.port(), error)) << error;
    const SubmitResult back = store->submit(player, 500, 3);
    EXPECT_TRUE(back.stored);
    EXPECT_EQ(back.self.score, 500);
    EXPECT_EQ(store->playerCount(), 1);
}
