// A new best score goes to the rank server only when the device's network address is known.
#include <atomic>
#include <mutex>

#include "Platform/NetWorkData.h"
#include "ResultsFixture.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackServer.h"

namespace {

// Runs a local HTTP server in place of the rank server and keeps the query string of each request
// to /wumble/, so the tests can check what was sent.
class RankUploadTest : public ResultsFixture {
protected:
    void SetUp() override {
        ResultsFixture::SetUp();
        server = std::make_unique<LoopbackServer>([this](httplib::Server& routes) {
            routes.Get("/wumble/", [this](const httplib::Request& request, httplib::Response& response) {
                // The handler runs on a thread of the server while the test thread reads the list,
                // so both sides take the lock.
                std::lock_guard<std::mutex> lock(mutex);
                // Keeps what follows the question mark. Without one, find() gives npos, adding 1
                // wraps to 0, and the whole target is kept.
                queries.push_back(request.target.substr(request.target.find('?') + 1));
                // Thirteen different numbers, so the stored rank tells which field was read: the
                // first test expects 5, the fifth one.
                response.set_content("1+2+3+4+5+6+7+8+9+10+11+12+13+", "text/plain");
            });
        });
        NetWorkData::setRankServer(server->base());
    }
    // Undoes SetUp() in reverse: the address is replaced before the server behind it goes. The
    // server is also reset here because its handler uses the mutex and the list, which are
    // declared later and so destroyed earlier.
    void TearDown() override {
        NetWorkData::setRankServer("");
        server.reset();
        ResultsFixture::TearDown();
    }

    // Returns a copy made under the lock, so callers can look through it while the server may
    // still add to the list.
    std::vector<std::string> received() {
        std::lock_guard<std::mutex> lock(mutex);
        return queries;
    }

    std::unique_ptr<LoopbackServer> server;
    std::mutex mutex;
    std::vector<std::string> queries;
};

// Level 6 gives 5 percent: 1234 × 1.05 = 1295.7, rounded up to 1296, and that is the score to be
// sent.
TEST_F(RankUploadTest, ANewBestIsSentWithTheBonusWhenTheAddressIsKnown) {
    PlayerProfile::saveMacAdress("a4:5e:60:c1:22:9f");
    startAt(6, 0);
    round.score = 1234;
    ASSERT_TRUE(bookRound()->isBooked());
    ASSERT_TRUE(pumpFramesUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; }));
    frames(1);
    std::vector<std::string> got = received();
    ASSERT_EQ(got.size(), 1u);
    // The ampersands on both sides pin the whole value, so 12960 would not match.
    EXPECT_NE(got[0].find("&topScore=1296&"), std::string::npos) << got[0];
    EXPECT_EQ(PlayerProfile::loadmyselfRank(), 5);  // the reply was stored
    // The upload is the rank server's channel: the post to the host stays pending.
    EXPECT_FALSE(PlayerProfile::loadPostHighestScoreStatus());
}

TEST_F(RankUploadTest, WithoutAnAddressTheBestIsKeptAndNothingIsSent) {
    round.score = 5000;
    ASSERT_TRUE(bookRound()->isBooked());
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
    frames(30);
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(PlayerProfile::loadHighestScore(), 5000);
    EXPECT_FALSE(PlayerProfile::loadPostHighestScoreStatus());
}

// A score has to beat the stored best to be sent; here 5000 meets 5000, with the address known, so
// only the comparison can hold it back.
TEST_F(RankUploadTest, AScoreThatIsNoNewBestIsNotSent) {
    PlayerProfile::saveMacAdress("a4:5e:60:c1:22:9f");
    PlayerProfile::saveHighestScore(5000);
    round.score = 5000;
    ASSERT_TRUE(bookRound()->isBooked());
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
    frames(30);
    EXPECT_TRUE(received().empty());
}

}  // namespace
