/*
 * Sends whole requests through RankService::handle() and checks the status, the allowed method and
 * the body, on both kinds of store. SetUp builds the service over the fixture's store; get() and
 * upload() send requests one clock step apart, and parsed() reads an upload's reply with
 * RankReply. The tests also look into m_store directly, to prove that a refused request left the
 * board alone. Where a test needs other limits or an empty token, it builds a second service over
 * the same store, so both services see one board.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "BothStoresFixture.h"
#include "DisplayName.h"
#include "Platform/RankReply.h"
#include "RankService.h"
#include "engine/resource/PlistValue.h"
#include "engine/resource/PropertyList.h"

namespace {

const std::string kToken = "a-moderators-token-of-some-length";

}  // namespace

class RankServiceTest : public BothStoresFixture {
protected:
    // The base SetUp has to run first, because the service is built on *m_store and the fixture
    // provides that.
    void SetUp() override {
        BothStoresFixture::SetUp();
        ServiceLimits limits;
        // BadInputGetsA400AndChangesNothing depends on this bound: its score of 1000001 is one
        // past it.
        limits.maxScore = 1000000;
        m_service = std::make_unique<RankService>(*m_store, limits, kToken);
    }

    // By default this is a GET without credentials. The clock is advanced before the call, so
    // afterwards m_clock still holds the time the last request was given, which the postTime check
    // relies on.
    ServiceResponse get(const std::string& target, const std::string& method = "GET",
                        const std::string& authorization = "") {
        ServiceRequest request{method, target, "127.0.0.1", authorization};
        return m_service->handle(request, ++m_clock, RankService::Clock::now());
    }
    ServiceResponse upload(int player, int score) {
        return get("/wumble/?uid=" + uid(player) + "&topScore=" + std::to_string(score) + "&contry=&name=");
    }
    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failure the test goes on with whatever the parser left in the reply.
    RankReply parsed(const ServiceResponse& response) {
        RankReply reply;
        EXPECT_EQ(response.status, 200) << response.body;
        EXPECT_TRUE(RankReply::parse(response.body.data(), response.body.size(), reply)) << response.body;
        return reply;
    }

    std::unique_ptr<RankService> m_service;
    std::int64_t m_clock = 1700000000;
};
INSTANTIATE_FOR_BOTH_STORES(RankServiceTest);

TEST_P(RankServiceTest, TheGamesParserReadsTheUploadReplyInTheMiddleOfTheBoard) {
    upload(1, 900);
    upload(2, 500);
    upload(3, 100);
    const ServiceResponse response = upload(2, 400);  // lower: 500 stays
    const RankReply reply = parsed(response);
    EXPECT_EQ(reply.myselfRank, 2);
    EXPECT_EQ(reply.frontUserRank, 1);
    EXPECT_EQ(reply.frontTopScore, 900);
    EXPECT_EQ(reply.laterUserRank, 3);
    EXPECT_EQ(reply.laterTopScore, 100);
    EXPECT_EQ(reply.postTime, m_clock);
    // The raw fields show what the checks above do not: field 3 is the kept best, not the 400 just
    // sent, and field 5 is the name derived from the uid although the upload sent an empty name.
    const std::vector<std::string> fields =
        RankReply::splitFields(response.body.data(), response.body.size());
    EXPECT_EQ(fields[3], "500");
    EXPECT_EQ(fields[5], DisplayName::forUid(uid(2)));
    EXPECT_EQ(fields[6], "3");
    EXPECT_EQ(fields[7], "0");  // not an improvement
}

TEST_P(RankServiceTest, TheLeaderIsToldTheNextTwoAndTheLastHasNobodyBelow) {
    upload(1, 100);
    upload(2, 200);
    // Nobody stands above the leader, so the front fields carry the second row and the later
    // fields the third, instead of leaving one side empty.
    const RankReply top = parsed(upload(3, 300));
    EXPECT_EQ(top.myselfRank, 1);
    EXPECT_EQ(top.frontUserRank, 2);
    EXPECT_EQ(top.frontTopScore, 200);
    EXPECT_EQ(top.laterUserRank, 3);
    EXPECT_EQ(top.laterTopScore, 100);

    // Player 1 already has 100, so 50 changes nothing and the reply describes the unchanged board.
    // Below the last player, rank and score are both 0, meaning nobody.
    const RankReply last = parsed(upload(1, 50));
    EXPECT_EQ(last.myselfRank, 3);
    EXPECT_EQ(last.frontUserRank, 2);
    EXPECT_EQ(last.laterUserRank, 0);
    EXPECT_EQ(last.laterTopScore, 0);

    // Removing through the store skips the service's token check. Player 3 then repeats the same
    // 300, which improves nothing but still gets a full reply, now with nobody on either side.
    bool failed = false;
    m_store->remove(uid(1), failed);
    m_store->remove(uid(2), failed);
    const RankReply alone = parsed(upload(3, 300));
    EXPECT_EQ(alone.myselfRank, 1);
    EXPECT_EQ(alone.frontUserRank, 0);
    EXPECT_EQ(alone.laterUserRank, 0);
}

TEST_P(RankServiceTest, TiedPlayersShareTheRankAndTheEarlierIsAbove) {
    upload(1, 500);
    // No best is higher than 500, so both players hold rank 1, and the front rank equals the
    // player's own. Code reading the reply must not assume it is smaller.
    const RankReply reply = parsed(upload(2, 500));
    EXPECT_EQ(reply.myselfRank, 1);
    EXPECT_EQ(reply.frontUserRank, 1);  // the other leader, shown in the row below
    EXPECT_EQ(reply.frontTopScore, 500);
}

TEST_P(RankServiceTest, TheRankListIsThePropertyListTheDialogReads) {
    upload(1, 300);
    upload(2, 200);
    upload(3, 100);
    upload(4, 50);
    // Fetches the list as the given player and flattens each entry to "rank score isSelf name", so
    // a whole list compares at once. If RankInfos is absent or not an array the result is empty,
    // and the comparison fails without touching a null pointer.
    auto rows = [&](int player) {
        const ServiceResponse response = get("/portal/ranklist?uid=" + uid(player));
        EXPECT_EQ(response.status, 200);
        engine::PlistValue root;
        EXPECT_TRUE(engine::PropertyList::readString(response.body, root)) << response.body;
        const engine::PlistValue* list = root.find("RankInfos");
        std::vector<std::string> out;
        if (!list || !list->isArray()) return out;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const engine::PlistValue& entry = list->at(i);
            out.push_back(entry["rankNumber"].asString() + " " + entry["score"].asString() + " " +
                          entry["isSelf"].asString() + " " + entry["name"].asString());
        }
        return out;
    };
    // Builds the expected text in the same shape: row(2, 200, true, 2) gives "2 200 1 " followed
    // by player 2's display name.
    auto row = [](int rank, int score, bool self, int player) {
        return std::to_string(rank) + " " + std::to_string(score) + (self ? " 1 " : " 0 ") +
               DisplayName::forUid(uid(player));
    };
    // A player in the middle sees one row above and one below. At either end the window slides to
    // keep three rows: the last of four players gets ranks 2, 3 and 4.
    EXPECT_EQ(rows(2),
              (std::vector<std::string>{row(1, 300, false, 1), row(2, 200, true, 2), row(3, 100, false, 3)}));
    EXPECT_EQ(rows(1),
              (std::vector<std::string>{row(1, 300, true, 1), row(2, 200, false, 2), row(3, 100, false, 3)}));
    EXPECT_EQ(rows(4),
              (std::vector<std::string>{row(2, 200, false, 2), row(3, 100, false, 3), row(4, 50, true, 4)}));
    // Not on the board yet: the top three, nobody marked.
    EXPECT_EQ(rows(9), (std::vector<std::string>{row(1, 300, false, 1), row(2, 200, false, 2),
                                                 row(3, 100, false, 3)}));
}

TEST_P(RankServiceTest, AShortBoardFillsTheRemainingRowsWithNobody) {
    upload(1, 300);
    const ServiceResponse response = get("/portal/ranklist?uid=" + uid(1));
    engine::PlistValue root;
    ASSERT_TRUE(engine::PropertyList::readString(response.body, root));
    const engine::PlistValue* list = root.find("RankInfos");
    // Three entries come back even with one player on the board. This must be an ASSERT, since the
    // checks below index up to entry 2.
    ASSERT_TRUE(list && list->size() == 3);
    EXPECT_EQ(list->at(0)["isSelf"].asString(), "1");
    EXPECT_EQ(list->at(1)["name"].asString(), "-");
    // Rank 0 cannot belong to a player, because ranks start at 1, so together with the name "-" it
    // marks a filler row.
    EXPECT_EQ(list->at(2)["rankNumber"].asInteger(), 0);
}

TEST_P(RankServiceTest, BadInputGetsA400AndChangesNothing) {
    upload(1, 700);
    const std::string good = uid(1);
    // Several targets carry 800 or 900, so one that slipped through would either raise the stored
    // 700 or add a second player, and the checks after the loop catch both. "%38%30%30" is 800 in
    // percent-encoding and is refused, not decoded. The two upload paths name the score
    // differently: /portal/score wants score, so topScore there counts as missing.
    const char* const targets[] = {
        "/wumble/?uid=ABCDEF0123456789abcdef0123456789&topScore=5",
        "/wumble/?uid=short&topScore=5",
        "/wumble/?topScore=5",
        "/wumble/?uid=00000000000000000000000000000001",
        "/wumble/?uid=00000000000000000000000000000001&topScore=",
        "/wumble/?uid=00000000000000000000000000000001&topScore=-800",
        "/wumble/?uid=00000000000000000000000000000001&topScore=9e9",
        "/wumble/?uid=00000000000000000000000000000001&topScore=2147483648",
        "/wumble/?uid=00000000000000000000000000000001&topScore=1000001",  // above the bound
        "/wumble/?uid=00000000000000000000000000000001&topScore=800&topScore=900",
        "/portal/score?uid=00000000000000000000000000000001&score=%38%30%30",
        "/portal/score?uid=00000000000000000000000000000001&topScore=800",
        "/portal/ranklist?uid=",
        "/portal/ranklist?uid=<script>alert(1)</script>",
    };
    for (const char* target : targets) {
        const ServiceResponse response = get(target);
        EXPECT_EQ(response.status, 400) << target;
        // The targets hold a script tag and an upper-case uid, so finding '<' or "ABCDEF" in a
        // reply means that input was copied into it.
        EXPECT_EQ(response.body.find('<'), std::string::npos) << "the reply echoes input: " << response.body;
        EXPECT_EQ(response.body.find("ABCDEF"), std::string::npos);
    }
    EXPECT_EQ(m_store->find(good)->score, 700);
    EXPECT_EQ(m_store->playerCount(), 1);
}

TEST_P(RankServiceTest, UnknownPathsAndMethodsAreRefused) {
    EXPECT_EQ(get("/nowhere").status, 404);
    EXPECT_EQ(get("/wumble/?uid=" + uid(1) + "&topScore=5", "POST").status, 405);
    // The token is the right one, so only the method can cause this 405, and allow names the
    // method that would work.
    const ServiceResponse admin = get("/admin/remove?uid=" + uid(1), "GET", "Bearer " + kToken);
    EXPECT_EQ(admin.status, 405);
    EXPECT_EQ(admin.allow, "POST");
    EXPECT_EQ(get("/healthz").status, 200);
    EXPECT_EQ(get("/").status, 200);
    EXPECT_EQ(get("/", "POST").allow, "GET");
}

TEST_P(RankServiceTest, RemovalNeedsTheRightBearerToken) {
    upload(1, 700);
    const std::string target = "/admin/remove?uid=" + uid(1);
    // Covers a missing header, a scheme with no token, a wrong token, another scheme, the token
    // one character too long and one too short, and a lower-case scheme name, which is refused as
    // well.
    const std::string refused[] = {"",
                                   "Bearer",
                                   "Bearer ",
                                   "Bearer wrong",
                                   "Basic " + kToken,
                                   "Bearer " + kToken + "x",
                                   "Bearer " + kToken.substr(1),
                                   "bearer " + kToken};
    for (const std::string& authorization : refused) {
        const ServiceResponse response = get(target, "POST", authorization);
        EXPECT_EQ(response.status, 401) << authorization;
        EXPECT_EQ(response.body.find(kToken), std::string::npos);
    }
    EXPECT_EQ(m_store->find(uid(1))->score, 700);
    EXPECT_EQ(get(target, "POST", "Bearer " + kToken).status, 200);
    EXPECT_FALSE(m_store->find(uid(1)));
    // The same request again is authorised but finds no player, so it gets 404, not 401 or a
    // second 200.
    EXPECT_EQ(get(target, "POST", "Bearer " + kToken).status, 404);
}

TEST_P(RankServiceTest, WithoutATokenModerationIsOff) {
    ServiceLimits limits;
    limits.maxScore = 1000;
    RankService service(*m_store, limits, "");
    // This upload goes through m_service, which has a token and a higher bound; the service under
    // test shares only the store.
    upload(1, 700);
    // "Bearer " carries an empty token, which equals the empty configured one. It must still be
    // refused, or leaving the token unset would open removal to everybody.
    ServiceRequest request{"POST", "/admin/remove?uid=" + uid(1), "127.0.0.1", "Bearer "};
    EXPECT_EQ(service.handle(request, 1, RankService::Clock::now()).status, 401);
    EXPECT_TRUE(m_store->find(uid(1)));
}

TEST(RankServiceTokenTest, TokensCompareWholly) {
    EXPECT_TRUE(RankService::tokensEqual("secret-token", "secret-token"));
    // A prefix, an extension, and a difference in only the first or only the last character must
    // each count as unequal, so no part of the token can be skipped.
    for (const char* given : {"", "secret-toke", "secret-tokenx", "Secret-token", "secret-tokeN"})
        EXPECT_FALSE(RankService::tokensEqual(given, "secret-token")) << given;
    // Two empty strings are deliberately unequal; this is the rule that keeps moderation off when
    // no token is configured.
    EXPECT_FALSE(RankService::tokensEqual("", ""));
}

TEST_P(RankServiceTest, ThePerUidAndPerAddressLimitsAnswer429) {
    ServiceLimits limits;
    limits.maxScore = 1000;
    limits.uploadsPerUidPerMinute = 2;
    limits.requestsPerAddressPerMinute = 5;
    RankService service(*m_store, limits, "");
    // Every request uses this one instant, so no allowance refills during the test and the counts
    // are exact.
    const auto now = RankService::Clock::now();
    auto send = [&](int player, const std::string& peer) {
        ServiceRequest request{"GET", "/portal/score?uid=" + uid(player) + "&score=10", peer, ""};
        return service.handle(request, 1, now).status;
    };
    EXPECT_EQ(send(1, "10.0.0.1"), 200);
    EXPECT_EQ(send(1, "10.0.0.2"), 200);
    EXPECT_EQ(send(1, "10.0.0.3"), 429);  // the uid's two are spent, whatever the address
    EXPECT_EQ(send(2, "10.0.0.1"), 200);
    EXPECT_EQ(send(3, "10.0.0.1"), 200);
    EXPECT_EQ(send(4, "10.0.0.1"), 200);
    EXPECT_EQ(send(5, "10.0.0.1"), 200);
    EXPECT_EQ(send(6, "10.0.0.1"), 429);  // the address's five are spent
    // Player 6 gets through from another address, so the refusal just before was the address's and
    // not the uid's.
    EXPECT_EQ(send(6, "10.0.0.4"), 200);
    // The health check comes from the address that has just run out and still gets 200, so it must
    // stay outside the address limit.
    ServiceRequest health{"GET", "/healthz", "10.0.0.1", ""};
    EXPECT_EQ(service.handle(health, 1, now).status, 200);
}

// Only the uploads of a store that queues them with threads of its own may run on a thread that must
// not sleep: Redis answers them later, from its writer; SQLite before handle() returns.
TEST_P(RankServiceTest, OnlyAStoreThatAnswersUploadsLaterLetsHandleReturnBeforeTheAnswer) {
    const bool later = GetParam() == StoreKind::Redis;
    EXPECT_EQ(m_service->waitsForStore("/wumble/?uid=" + uid(1) + "&topScore=5"), !later);
    EXPECT_EQ(m_service->waitsForStore("/portal/score?uid=" + uid(1) + "&score=5"), !later);
    EXPECT_TRUE(m_service->waitsForStore("/portal/ranklist?uid=" + uid(1)));
    EXPECT_TRUE(m_service->waitsForStore("/"));
    EXPECT_FALSE(m_service->waitsForStore("/healthz"));

    upload(1, 900);
    // Redis holds every command meanwhile, so an answer given before handle() returns is a store that
    // was waited for.
    if (later) {
        // The pause lasts one second: long enough for the immediate poll below to find no answer
        // yet, and well within the ten seconds the test then waits.
        ASSERT_EQ(redis().command({"CLIENT", "PAUSE", "1000", "ALL"}), "OK");
    }
    std::promise<ServiceResponse> answer;
    std::future<ServiceResponse> answered = answer.get_future();
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id answeredOn;
    ServiceRequest request{"GET", "/wumble/?uid=" + uid(2) + "&topScore=500&contry=&name=", "127.0.0.1", ""};
    // The callback writes answeredOn before it fulfils the promise. Waiting on the future
    // therefore makes the later read of answeredOn safe from a race, even when the callback ran on
    // another thread; swapping the two lines would lose that.
    m_service->handle(request, ++m_clock, RankService::Clock::now(), [&](ServiceResponse response) {
        answeredOn = std::this_thread::get_id();
        answer.set_value(std::move(response));
    });
    // A wait of zero only polls: SQLite must have answered by now, and Redis must not have.
    EXPECT_EQ(answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready, !later);
    ASSERT_EQ(answered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(answeredOn != caller, later);
    const RankReply reply = parsed(answered.get());
    EXPECT_EQ(reply.myselfRank, 2);
    EXPECT_EQ(reply.frontTopScore, 900);

    // A refused upload never reaches the store, so it is answered at once on either.
    bool refused = false;
    ServiceRequest bad{"GET", "/wumble/?uid=" + uid(3) + "&topScore=-1&contry=&name=", "127.0.0.1", ""};
    m_service->handle(bad, ++m_clock, RankService::Clock::now(),
                      [&refused](ServiceResponse response) { refused = response.status == 400; });
    // Read straight after handle() returns, without any waiting, so the callback must already have
    // run by then, with Redis too.
    EXPECT_TRUE(refused);
}
