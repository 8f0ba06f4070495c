/*
 * Checks the score upload from the query it sends to the ranks it stores, and the parser for the
 * reply. The fixture first fills the stored ranks with sevens, so a test can tell a reply that was
 * stored from one that was dropped. upload() starts a transfer and steps frames until its reply is
 * handled; after it the test compares PlayerProfile with the expected values. The rank server
 * address and the client settings are process-wide and are put back after each test.
 */
#include <atomic>
#include <mutex>

#include "Platform/NetWorkData.h"
#include "Platform/RankReply.h"
#include "PlatformFixture.h"
#include "Progress/PlayerProfile.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackServer.h"
#include "engine/net/Md5.h"

namespace {

using namespace std::chrono_literals;

const char* const kAddress = "a4:5e:60:c1:22:9f";
// 13 fields, the used ones distinct: front rank 11, front score 2200, own rank 12, later rank 13,
// later score 1900, post time 1700000123.
const std::string kReply = "11+2200+x+y+12+a+b+c+13@1900+d+e+1700000123@";

// The six stored numbers as one value, so a single comparison covers them all and a failure prints
// them all through the operator below.
struct Ranks {
    int myself, front, later, frontScore, laterScore, postTime;
    bool operator==(const Ranks& o) const {
        return myself == o.myself && front == o.front && later == o.later && frontScore == o.frontScore &&
               laterScore == o.laterScore && postTime == o.postTime;
    }
};

std::ostream& operator<<(std::ostream& out, const Ranks& r) {
    return out << r.myself << "," << r.front << "," << r.later << "," << r.frontScore << "," << r.laterScore
               << "," << r.postTime;
}

// The order must match the members of Ranks, since the braces fill them by position and every
// member is an int: a swap would compile.
Ranks storedRanks() {
    return {PlayerProfile::loadmyselfRank(),
            PlayerProfile::loadFrontRank(),
            PlayerProfile::loadLaterRan(),
            PlayerProfile::loadFrontscore(),
            PlayerProfile::loadLaterscore(),
            engine::UserDefault::getInstance()->getIntegerForKey(PlayerProfile::SKEY_POST_TIME)};
}

// The values SetUp stores. Finding them unchanged after an upload means that the reply touched
// none of the six.
const Ranks kEarlier{7, 7, 7, 7, 7, 7};

class NetWorkDataTest : public PlatformFixture {
protected:
    // The 500 ms limit on a transfer is what ends the upload to the silent server. The list is
    // marked as newer so that the flag found false after a good reply must have been cleared by
    // that reply.
    void SetUp() override {
        PlatformFixture::SetUp();
        engine::HttpClient::Settings settings;
        settings.connectTimeout = 1000ms;
        settings.totalTimeout = 500ms;
        engine::HttpClient::getInstance()->setSettings(settings);
        PlayerProfile::saveMyselfRank(7);
        PlayerProfile::saveFrontRank(7);
        PlayerProfile::saveLaterRank(7);
        PlayerProfile::savefrontTopScore(7);
        PlayerProfile::saveLaterTopScore(7);
        PlayerProfile::SavePostTime(7);
        PlayerProfile::saveRankListNewer(true);
    }
    void TearDown() override {
        NetWorkData::setRankServer("");
        engine::HttpClient::getInstance()->setSettings(engine::HttpClient::Settings());
        PlatformFixture::TearDown();
    }

    // Uploads and steps frames until the reply has been handled.
    static void upload(int score) {
        // ASSERT_NE returns from the function on failure, which is why upload() is void. It leaves
        // only upload(), not the test that called it.
        ASSERT_NE(NetWorkData::sendUserData(kAddress, score), nullptr);
        EXPECT_TRUE(pumpFramesUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; }));
        // The reply was posted before the transfer counted as done; this frame handles it.
        engine::Director::getInstance()->stepFrame(1.0f / 60);
    }
};

TEST_F(NetWorkDataTest, TheUploadSendsTheExactQueryAndStoresTheSixRanks) {
    std::mutex mutex;
    std::string path, query;
    LoopbackServer server([&](httplib::Server& routes) {
        routes.Get("/rank/wumble/", [&](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex);
            path = request.path;
            query = request.target.substr(request.target.find('?') + 1);
            response.set_content(kReply, "text/plain");
        });
    });
    // Adds a path without a final slash, so the expected /rank/wumble/ also shows that the upload
    // puts the separator in.
    NetWorkData::setRankServer(server.base() + "rank");
    upload(1296);

    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(path, "/rank/wumble/");
    EXPECT_EQ(query, "uid=" + engine::md5Hex(kAddress) + "&topScore=1296&contry=&name=");
    EXPECT_EQ(engine::md5Hex(kAddress).size(), 32u);
    // The reply lists the front player before the player himself, while Ranks starts with his own
    // rank, hence 12 before 11. The names come from the third, sixth and eleventh fields.
    EXPECT_EQ(storedRanks(), (Ranks{12, 11, 13, 2200, 1900, 1700000123}));
    // The board's names of the three players, kept with their ranks.
    EXPECT_EQ(PlayerProfile::loadFrontName(), "x");
    EXPECT_EQ(PlayerProfile::loadMyselfName(), "a");
    EXPECT_EQ(PlayerProfile::loadLaterName(), "d");
    EXPECT_FALSE(PlayerProfile::loadRankListNewer()) << "the reply is now the newer source";
}

TEST_F(NetWorkDataTest, RepliesThatAreNotThirteenFieldsOrFailedStoreNothing) {
    LoopbackServer server([&](httplib::Server& routes) {
        routes.Get("/wumble/", [&](const httplib::Request& request, httplib::Response& response) {
            // The score doubles as the number of the case, so one route can serve all the bad
            // replies.
            const int score = std::stoi(request.get_param_value("topScore"));
            if (score == 1)
                response.set_content(kReply.substr(0, kReply.size() - 1), "text/plain");  // 12 fields
            if (score == 2) response.set_content("1+500++@", "text/plain");
            // The body is a complete reply, so the status alone must keep it from being stored.
            if (score == 3) {
                response.status = 500;
                response.set_content(kReply, "text/plain");
            }
            // Thirteen fields, then ten megabytes without a separator: only the cap keeps this out.
            if (score == 4) response.set_content(kReply + std::string(10 * 1024 * 1024, '9'), "text/plain");
        });
    });
    SilentServer silent;
    for (int score : {1, 2, 3, 4}) {
        SCOPED_TRACE(score);
        NetWorkData::setRankServer(server.base());
        upload(score);
        EXPECT_EQ(storedRanks(), kEarlier);
    }
    SCOPED_TRACE("a server that never answers");
    NetWorkData::setRankServer(silent.base());
    const auto start = std::chrono::steady_clock::now();
    upload(5);
    // The limit is far above the 500 ms timeout to allow for a slow machine, yet it still fails if
    // the upload waits on the silent server without end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(storedRanks(), kEarlier);
}

TEST_F(NetWorkDataTest, NoUploadWithoutARankServerOrANetworkAddress) {
    EXPECT_EQ(NetWorkData::sendUserData(kAddress, 100), nullptr);
    // Nothing needs to listen at this address, since a missing network address must stop the
    // upload before a request is queued. The pending count of 0 confirms that for both calls.
    NetWorkData::setRankServer("http://127.0.0.1:9/");
    EXPECT_EQ(NetWorkData::sendUserData("", 100), nullptr);
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
}

// The upload's path and query are appended to the base address, so anything but an http(s) address
// without a query of its own is refused and the address set before stays.
TEST_F(NetWorkDataTest, OnlyAnHttpBaseAddressOrNoneIsTakenAsTheRankServer) {
    // The scheme may be in capitals, the final slash may be missing, and the address is kept
    // exactly as given. The empty string is accepted too and leaves no rank server set.
    for (const char* good :
         {"http://127.0.0.1:8080/", "https://ranks.example/glintfall", "HTTP://host", ""}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(NetWorkData::setRankServer(good));
        EXPECT_EQ(NetWorkData::getRankServer(), good);
    }
    NetWorkData::setRankServer("http://127.0.0.1:9/");
    for (const char* bad :
         {"ftp://127.0.0.1/", "http://", "https:///path", "127.0.0.1:8080", "http://host/?a=1",
          "http://host/#top", "http://a b/", "http://host/\n", "http://caf\xc3\xa9/"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(NetWorkData::setRankServer(bad));
        EXPECT_EQ(NetWorkData::getRankServer(), "http://127.0.0.1:9/");
    }
}

TEST(RankReplyTest, FieldsEndAtEitherSeparatorAndNumbersReadAsAtoiDoes) {
    // A field counts once its separator has been seen. The two empty ones before the @ are kept,
    // giving four, while tail has no separator after it and is dropped.
    const std::string four = "1+500++@";
    EXPECT_EQ(RankReply::splitFields(four.data(), four.size()),
              (std::vector<std::string>{"1", "500", "", ""}));
    const std::string trailing = "1+2+tail";
    EXPECT_EQ(RankReply::splitFields(trailing.data(), trailing.size()), (std::vector<std::string>{"1", "2"}));

    // Thirteen fields, most of them empty. Leading blanks are skipped and reading stops at the
    // first character that is no digit, so 12x gives 12 and " 42junk" gives 42. Text without a
    // number and an empty field both give 0.
    const std::string odd = "abc+12x+++ -3+++++ 42junk+++9999@";
    RankReply reply;
    ASSERT_TRUE(RankReply::parse(odd.data(), odd.size(), reply));
    EXPECT_EQ(reply.frontUserRank, 0);
    EXPECT_EQ(reply.frontTopScore, 12);
    EXPECT_EQ(reply.myselfRank, -3);
    EXPECT_EQ(reply.laterUserRank, 0);
    EXPECT_EQ(reply.laterTopScore, 42);
    EXPECT_EQ(reply.postTime, 9999);
}

}  // namespace
