/*
 * Checks the leaderboard page at two levels. LeaderboardPageTest fills a store, renders the page
 * straight from it and reads the HTML back through section() and rows(); LeaderboardRouteTest
 * sends requests through RankService and looks at status, headers and body. The helpers match the
 * page's exact markup, so a change to the table's tags or classes has to be made here as well.
 */
#include <gtest/gtest.h>

#include <regex>

#include "DisplayName.h"
#include "LeaderboardPage.h"
#include "RankService.h"
#include "StoreFixture.h"

namespace {

// One table row as the page prints it; the rank stays text, so the tests compare what a reader
// sees.
struct Row {
    std::string rank;
    std::string name;
    bool self = false;
};

// The part of the page between a section's opening and the next section (or the end).
std::string section(const std::string& page, const std::string& id) {
    const std::size_t start = page.find("<section aria-labelledby=\"" + id + "\">");
    // A missing section gives an empty string, which is how the tests see that the page left it
    // out.
    if (start == std::string::npos) return {};
    // Searching from start + 1 skips the section's own opening tag.
    const std::size_t end = page.find("<section", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<Row> rows(const std::string& html) {
    // The optional first group matches only on the marked row. The name ends at the next '<', and
    // its entities stay escaped.
    static const std::regex kRow(
        R"re(<tr( class="self" aria-current="true")?><td class="rank">([^<]*)</td><td class="name">([^<]*))re");
    std::vector<Row> out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), kRow); it != std::sregex_iterator(); ++it)
        out.push_back({(*it)[2].str(), (*it)[3].str(), (*it)[1].matched});
    return out;
}

}  // namespace

class LeaderboardPageTest : public StoreFixture {
protected:
    // Player i (1-based) gets rank i: scores fall by ten down the board.
    void fill(int players) {
        // fill(20) gives player 1 a score of 200 and player 20 a score of 10, with no ties. The
        // time passed is i as well, so it rises down the board.
        for (int i = 1; i <= players; ++i)
            ASSERT_TRUE(m_store->submit(uid(i), 10 * (players + 1 - i), i).stored);
    }
};

TEST_F(LeaderboardPageTest, EscapesEverythingItShows) {
    EXPECT_EQ(LeaderboardPage::escape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
    // The store holds whatever a host or a later name column puts in it; the page must not trust it.
    const std::string odd = std::string(28, '0') + "<&\"'";
    ASSERT_TRUE(m_store->submit(odd, 500, 1).stored);
    const std::string page = LeaderboardPage::render(*m_store, odd);
    const std::string raw = DisplayName::forUid(odd);
    // Guards the next check: if the display name had lost the '<', the raw name's absence from the
    // page would prove nothing about escaping.
    ASSERT_NE(raw.find('<'), std::string::npos);
    EXPECT_EQ(page.find(raw), std::string::npos);
    EXPECT_NE(page.find(LeaderboardPage::escape(raw)), std::string::npos);
    // The only player on the board is also the one asked for, so both tables hold a single, marked
    // row.
    for (const char* id : {"place", "top"}) {
        const std::vector<Row> found = rows(section(page, id));
        ASSERT_EQ(found.size(), 1u) << id;
        EXPECT_TRUE(found[0].self);
    }
}

TEST_F(LeaderboardPageTest, MarksThePlayersOwnRowInTheNeighbourhoodAndTheTop) {
    fill(20);
    const std::string page = LeaderboardPage::render(*m_store, uid(3));
    const std::vector<Row> place = rows(section(page, "place"));
    // Two above (all there are), the player, five below.
    ASSERT_EQ(place.size(), 8u);
    EXPECT_EQ(place.front().rank, "1");
    EXPECT_EQ(place.back().rank, "8");
    const std::vector<Row> top = rows(section(page, "top"));
    ASSERT_EQ(top.size(), 20u);
    // Both tables are checked alike: exactly one marked row, and it carries this player's rank and
    // name.
    for (const std::vector<Row>* table : {&place, &top}) {
        int marked = 0;
        for (const Row& row : *table) {
            if (!row.self) continue;
            ++marked;
            EXPECT_EQ(row.rank, "3");
            EXPECT_EQ(row.name, DisplayName::forUid(uid(3)));
        }
        EXPECT_EQ(marked, 1);
    }
    EXPECT_NE(page.find("is ranked 3 of 20."), std::string::npos);
    // All 20 players fit in the top table, so there is no remainder to announce.
    EXPECT_EQ(page.find("more player"), std::string::npos);
    // Without a uid nobody is marked and there is no neighbourhood.
    const std::string anonymous = LeaderboardPage::render(*m_store, "");
    EXPECT_EQ(section(anonymous, "place"), "");
    EXPECT_EQ(anonymous.find("class=\"self\""), std::string::npos);
}

TEST_F(LeaderboardPageTest, TheEmptyBoardAndAPlayerWithoutAScoreSaySo) {
    const std::string page = LeaderboardPage::render(*m_store, uid(7));
    EXPECT_NE(page.find("No scores yet."), std::string::npos);
    EXPECT_NE(page.find("0 players on the board"), std::string::npos);
    EXPECT_NE(section(page, "place").find(DisplayName::forUid(uid(7)) + " has no score yet"),
              std::string::npos);
    // The messages for an empty board must not be table rows that rows() would take for players.
    EXPECT_TRUE(rows(page).empty());

    ASSERT_TRUE(m_store->submit(uid(1), 40, 1).stored);
    const std::string one = LeaderboardPage::render(*m_store, uid(7));
    EXPECT_EQ(one.find("No scores yet."), std::string::npos);
    // The singular matters: "1 players on the board" would not match.
    EXPECT_NE(one.find("1 player on the board"), std::string::npos);
    EXPECT_EQ(rows(section(one, "top")).size(), 1u);
    EXPECT_TRUE(rows(section(one, "place")).empty());
}

TEST_F(LeaderboardPageTest, TheTopStopsAtAHundredAndTheNeighbourhoodReachesBeyondIt) {
    fill(160);
    // Player 150 is outside the hundred rows of the top table, so only the neighbourhood can show
    // and mark them.
    const std::string page = LeaderboardPage::render(*m_store, uid(150));
    const std::vector<Row> top = rows(section(page, "top"));
    ASSERT_EQ(top.size(), 100u);
    EXPECT_EQ(top.front().rank, "1");
    EXPECT_EQ(top.back().rank, "100");
    for (const Row& row : top) EXPECT_FALSE(row.self);

    const std::vector<Row> place = rows(section(page, "place"));
    // Five above, the player and five below: ranks 145 to 155, with the player at index 5.
    ASSERT_EQ(place.size(), 11u);
    EXPECT_EQ(place.front().rank, "145");
    EXPECT_EQ(place[5].rank, "150");
    EXPECT_TRUE(place[5].self);
    EXPECT_EQ(place.back().rank, "155");
    EXPECT_NE(page.find("is ranked 150 of 160."), std::string::npos);
    // 160 players less the 100 shown leaves 60.
    EXPECT_NE(page.find("and 60 more players below them"), std::string::npos);
}

TEST_F(LeaderboardPageTest, TiedPlayersShareARankAndLongNumbersAreGrouped) {
    EXPECT_EQ(LeaderboardPage::groupDigits(0), "0");
    EXPECT_EQ(LeaderboardPage::groupDigits(999), "999");
    // Groups of three digits are parted by U+202F, the narrow no-break space; 1000 is the smallest
    // number that gets one.
    EXPECT_EQ(LeaderboardPage::groupDigits(1000), "1\u202F000");
    EXPECT_EQ(LeaderboardPage::groupDigits(2147483647), "2\u202F147\u202F483\u202F647");
    ASSERT_TRUE(m_store->submit(uid(1), 2147483647, 1).stored);
    ASSERT_TRUE(m_store->submit(uid(2), 2147483647, 2).stored);
    const std::string page = LeaderboardPage::render(*m_store, "");
    // Rendered without a uid, the page has no neighbourhood, so its rows are those of the top
    // table alone.
    const std::vector<Row> top = rows(page);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].rank, "1");
    // Nobody is strictly higher than either player, so both have rank 1; arrival decides only the
    // order of the rows.
    EXPECT_EQ(top[1].rank, "1");
    EXPECT_EQ(top[0].name, DisplayName::forUid(uid(1)));  // who reached it first stands first
    EXPECT_NE(page.find("2\u202F147\u202F483\u202F647"), std::string::npos);
}

class LeaderboardRouteTest : public StoreFixture {
protected:
    // Each request comes from the same address, so calls to one service add up against one
    // per-address limit.
    ServiceResponse get(RankService& service, const std::string& target, const std::string& method = "GET") {
        return service.handle({method, target, "127.0.0.1", ""}, 1700000000, RankService::Clock::now());
    }
};

TEST_F(LeaderboardRouteTest, AnswersHtmlWithoutScriptsAndRefusesBadInputWithoutEchoingIt) {
    RankService service(*m_store, ServiceLimits{}, "");
    ASSERT_TRUE(m_store->submit(uid(1), 300, 1).stored);
    // An empty uid and an unknown extra parameter are accepted, not refused.
    const std::string good[] = {"/", "/?uid=" + uid(1), "/?uid=", "/?uid=" + uid(1) + "&lang=x"};
    for (const std::string& target : good) {
        const ServiceResponse page = get(service, target);
        EXPECT_EQ(page.status, 200) << target;
        EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
        EXPECT_NE(page.contentSecurityPolicy.find("default-src 'none'"), std::string::npos);
        EXPECT_EQ(page.body.find("<script"), std::string::npos);
    }
    // The uid from the query reaches the page: the player's row is marked as it is when rendering
    // directly.
    EXPECT_NE(get(service, "/?uid=" + uid(1)).body.find("class=\"self\""), std::string::npos);

    // In order: percent-encoded markup, raw markup, 32 characters in upper case, the uid given
    // twice, and the uid without an equals sign.
    const std::string bad[] = {"/?uid=%3Cscript%3E", "/?uid=<b>x</b>", "/?uid=" + std::string(32, 'A'),
                               "/?uid=" + uid(1) + "&uid=" + uid(2), "/?uid"};
    for (const std::string& target : bad) {
        const ServiceResponse response = get(service, target);
        EXPECT_EQ(response.status, 400) << target;
        EXPECT_EQ(response.contentType, "text/plain; charset=utf-8");
        // Error bodies are plain text and must repeat none of the input, neither markup nor the
        // run of capitals.
        EXPECT_EQ(response.body.find('<'), std::string::npos) << response.body;
        EXPECT_EQ(response.body.find("script"), std::string::npos) << response.body;
        EXPECT_EQ(response.body.find("AAAA"), std::string::npos) << response.body;
    }

    const ServiceResponse post = get(service, "/", "POST");
    EXPECT_EQ(post.status, 405);
    // A 405 answer has to name the methods that are allowed.
    EXPECT_EQ(post.allow, "GET");
}

TEST_F(LeaderboardRouteTest, IsLimitedPerAddressLikeTheOtherRoutes) {
    ServiceLimits limits;
    // With a limit of 2, the first two requests pass and the third gets 429.
    limits.requestsPerAddressPerMinute = 2;
    RankService service(*m_store, limits, "");
    EXPECT_EQ(get(service, "/").status, 200);
    EXPECT_EQ(get(service, "/").status, 200);
    EXPECT_EQ(get(service, "/").status, 429);
    // The health check still answers an address that has used up its requests.
    EXPECT_EQ(get(service, "/healthz").status, 200);
}
