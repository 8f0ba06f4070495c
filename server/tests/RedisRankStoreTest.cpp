#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BoardModel.h"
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

TEST_P(RedisRankStoreTest, ALongTopKeepsEveryRowsRankAndReachTime) {
    // More rows than the script reads reach times for in one command, in ties of two.
    constexpr int kPlayers = 2500;
    for (int player = 0; player < kPlayers; ++player)
        ASSERT_TRUE(m_store->submit(uid(player), player / 2, 1000 + player).stored);
    const std::vector<RankEntry> board = m_store->top(kPlayers);
    ASSERT_EQ(board.size(), static_cast<std::size_t>(kPlayers));
    for (int row = 0; row < kPlayers; ++row) {
        // Best first; of a tie, the player who reached it first.
        const int player = kPlayers - 2 + (row % 2) - 2 * (row / 2);
        SCOPED_TRACE(row);
        EXPECT_EQ(board[row].uid, uid(player));
        EXPECT_EQ(board[row].score, player / 2);
        EXPECT_EQ(board[row].rank, row / 2 * 2 + 1);
        EXPECT_EQ(board[row].reachedAt, 1000 + player);
    }
}

TEST_P(RedisRankStoreTest, UploadsInOneCallFromManyThreadsEachAnswerTheirOwnPlayer) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const int player = t * kPerThread + i;
                // A first upload, then a raise, so raises race with other players' first uploads.
                for (std::int64_t score : {std::int64_t{player}, std::int64_t{player} + 1000}) {
                    const UploadResult result = m_store->submitAndLookAround(uid(player), score, score, 2, 2);
                    ASSERT_TRUE(result.submit.stored);
                    EXPECT_TRUE(result.submit.improved);
                    EXPECT_EQ(result.submit.self.uid, uid(player));
                    EXPECT_EQ(result.submit.self.score, score);
                    EXPECT_GE(result.playerCount, i + 1);
                    EXPECT_LE(result.playerCount, kThreads * kPerThread);
                    // The window holds the player at the rank the write answered, whatever ran beside it.
                    bool seen = false;
                    for (const RankEntry& row : result.around)
                        if (row.uid == uid(player)) {
                            seen = true;
                            EXPECT_EQ(row.rank, result.submit.self.rank);
                            EXPECT_EQ(row.score, score);
                        }
                    EXPECT_TRUE(seen);
                }
            }
        });
    for (std::thread& thread : threads) thread.join();

    constexpr int kPlayers = kThreads * kPerThread;
    EXPECT_EQ(m_store->playerCount(), kPlayers);
    const std::vector<RankEntry> board = m_store->top(kPlayers);
    ASSERT_EQ(board.size(), static_cast<std::size_t>(kPlayers));
    for (std::size_t i = 0; i < board.size(); ++i) {
        EXPECT_EQ(board[i].score, 1000 + kPlayers - 1 - static_cast<std::int64_t>(i));
        EXPECT_EQ(board[i].rank, static_cast<std::int64_t>(i) + 1);
    }
    // The calls ran on a pool of connections, never more than its bound.
    const std::string clients = redis().command({"CLIENT", "LIST", "TYPE", "normal"});
    std::size_t connections = 0;
    for (std::size_t at = clients.find("id="); at != std::string::npos; at = clients.find("id=", at + 1))
        ++connections;
    EXPECT_LE(connections, RedisRankStore::kMaxConnections + 1);  // + the test's own
}

// How many EVALSHA calls Redis has run since it started.
long scriptCalls(RedisServer& redis) {
    const std::string stats = redis.command({"INFO", "commandstats"});
    const std::size_t at = stats.find("cmdstat_evalsha:calls=");
    return at == std::string::npos ? 0 : std::stol(stats.substr(at + 22));
}

// Uploads that wait together go to Redis in one call, and each is still answered from the board its own
// write left. Every upload here is a new player, so the count each was told orders them; in that order
// the answers must be a plain replay's, window by window.
TEST_P(RedisRankStoreTest, UploadsWrittenTogetherAreEachAnsweredFromTheBoardTheirOwnWriteLeft) {
    BoardModel model;
    constexpr int kOnTheBoard = 40;
    for (int player = 0; player < kOnTheBoard; ++player) {
        ASSERT_TRUE(m_store->submit(uid(player), 100 + player % 7, player).stored);
        model.submit(uid(player), 100 + player % 7);
    }
    const long callsBefore = scriptCalls(redis());
    // Redis holds every command for a moment, so the uploads sent meanwhile queue up behind the
    // writers' first calls and go in one group after them.
    ASSERT_EQ(redis().command({"CLIENT", "PAUSE", "300", "ALL"}), "OK");
    constexpr int kUploads = 48;
    std::vector<UploadResult> results(kUploads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kUploads; ++i)
        threads.emplace_back([this, &results, i] {
            results[i] = m_store->submitAndLookAround(uid(1000 + i), 100 + i % 9, 5000 + i, 2, 2);
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_LT(scriptCalls(redis()) - callsBefore, kUploads / 4);

    std::vector<int> order(kUploads);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&results](int a, int b) { return results[a].playerCount < results[b].playerCount; });
    for (int k = 0; k < kUploads; ++k) {
        const int i = order[k];
        const UploadResult& result = results[i];
        SCOPED_TRACE(i);
        ASSERT_TRUE(result.submit.stored);
        ASSERT_EQ(result.playerCount, kOnTheBoard + k + 1);
        model.submit(uid(1000 + i), 100 + i % 9);
        const auto board = model.board();
        std::size_t at = 0;
        while (board[at].first != uid(1000 + i)) ++at;
        const std::size_t first = at >= 2 ? at - 2 : 0;
        const std::size_t last = std::min(board.size(), at + 3);
        ASSERT_EQ(result.around.size(), last - first);
        for (std::size_t row = first; row < last; ++row) {
            const RankEntry& got = result.around[row - first];
            EXPECT_EQ(got.uid, board[row].first);
            EXPECT_EQ(got.score, board[row].second);
            EXPECT_EQ(got.rank, model.rankOf(board[row].second));
        }
        EXPECT_EQ(result.submit.self.rank, model.rankOf(100 + i % 9));
        EXPECT_EQ(result.submit.self.reachedAt, 5000 + i);
    }
}

TEST(RedisLoginTest, ARedisThatAsksForAPasswordIsUsedOnlyWithTheRightOneOrAUsersOwn) {
    RedisServer server;
    std::string error;
    ASSERT_TRUE(server.start(0, error, "harbour-lantern-42")) << error;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RedisRankStore::open("127.0.0.1", server.port()), nullptr);
    EXPECT_EQ(RedisRankStore::open("127.0.0.1", server.port(), "main", {"", "harbour-lantern-41"}), nullptr);
    ASSERT_EQ(server.command({"ACL", "SETUSER", "ranks", "on", ">tide-pool-7", "~glintfall:*", "+@all"}),
              "OK");
    EXPECT_EQ(RedisRankStore::open("127.0.0.1", server.port(), "main", {"ranks", "harbour-lantern-42"}),
              nullptr);
    std::vector<std::string> errors;
    std::istringstream log(::testing::internal::GetCapturedStderr());
    for (std::string line; std::getline(log, line);)
        if (line.rfind("E/", 0) == 0) errors.push_back(line);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("asks for a password"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("refused the login"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("refused the login of user ranks"), std::string::npos) << errors[2];
    for (const std::string& message : errors)
        EXPECT_EQ(message.find("harbour-lantern"), std::string::npos) << "a password was logged: " << message;

    const std::string player(32, 'a');
    std::unique_ptr<RedisRankStore> asDefault =
        RedisRankStore::open("127.0.0.1", server.port(), "main", {"", "harbour-lantern-42"});
    ASSERT_NE(asDefault, nullptr);
    EXPECT_TRUE(asDefault->submit(player, 300, 1).stored);
    std::unique_ptr<RedisRankStore> asUser =
        RedisRankStore::open("127.0.0.1", server.port(), "main", {"ranks", "tide-pool-7"});
    ASSERT_NE(asUser, nullptr);
    EXPECT_EQ(asUser->find(player)->score, 300);
    EXPECT_TRUE(asUser->submit(std::string(32, 'b'), 400, 2).stored);
    EXPECT_NE(server.command({"CLIENT", "LIST"}).find("user=ranks"), std::string::npos);

    // A connection Redis cut logs in again as it reconnects.
    ASSERT_NE(server.command({"CLIENT", "KILL", "USER", "ranks"}), "0");
    EXPECT_EQ(asUser->playerCount(), 2);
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
