// The main menu's rank dialog, read from the shipped layout inside a real menu scene: the rows from one
// source at a time (the host's rank list file, the ranks an upload's reply cached, examples where no
// board exists, blank while a board has told nothing), the player's marked row, the first-login reward
// and the logged-in state, the buttons with their busy flag, and what follows when a timeline ends.
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "Dialogs/GetLifeDialog.h"
#include "Dialogs/RankDialog.h"
#include "Platform/Communication.h"
#include "Platform/HostCallbacks.h"
#include "Platform/HostUpcalls.h"
#include "Platform/NetWorkData.h"
#include "Shell/TextManager.h"
#include "Start/LoadingScene.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackServer.h"
#include "game/frontend/FrontendFixture.h"

namespace {

// Records the host methods called with their integer argument; `during` runs inside a call, as if the
// host answered while the library is still in the handler that called it.
class PortalHost : public HostUpcalls {
public:
    // Notes the name and, for an integer argument, the number after a space: page 3 gives
    // "gotoVelmoraBoxPage 3". Other kinds of argument leave only the name.
    bool callStaticVoidMethod(const char* name, const char*, const HostArgument& argument) override {
        std::string call = name;
        if (argument.kind == HostArgument::Kind::Int) call += " " + std::to_string(argument.number);
        calls.push_back(call);
        if (during) {
            // Taken out and cleared before it runs, because the callback may press buttons that
            // call the host again. It therefore runs for one call only, and the local copy keeps
            // it alive meanwhile.
            auto once = std::move(during);
            during = nullptr;
            once(call);
        }
        return true;
    }
    std::vector<std::string> calls;
    std::function<void(const std::string&)> during;
};

using Row = std::array<std::string, 3>;  // rank, name, score

class RankDialogTest : public FrontendFixture {
protected:
    void SetUp() override {
        // Comes first because the search path below is built from the inherited m_root.
        FrontendFixture::SetUp();
        // The host writes its rank list into the data directory, which the game searches first.
        engine::FileUtils::getInstance()->addSearchPath((m_root / "data").string(), true);
        Communication::getInstance()->setHost(&m_host);
        drainBridge();
        TextManager::loadLocalizationFile("Language/en/loc-kit.plist");
        // The previous sink is kept for TearDown. The new one captures this object and must not
        // stay installed after the test.
        m_previousSink = engine::setLogSink(
            [this](engine::LogLevel level, const std::string& tag, const std::string& message) {
                if (level >= engine::LogLevel::Warn) warnings.push_back(tag + ": " + message);
            });
    }

    void TearDown() override {
        // All of this is undone before the base class cleans up: the sink and the host both point
        // into this object, and the bridge outlives it.
        NetWorkData::setRankServer("");
        engine::setLogSink(m_previousSink);
        TextManager::unload();
        Communication::setHost(nullptr);
        drainBridge();
        FrontendFixture::TearDown();
    }

    // Another test may have left a report of the host pending.
    static void drainBridge() {
        Communication* bridge = Communication::getInstance();
        bridge->setShouldRefreshRankInfo(false);
        bridge->setShouldRefreshCoin(false, 0);
        bridge->setShoudRefreshFirstLogin(false);
    }

    // Opens the splash menu and lets the opening timeline finish, so that callers find the dialog
    // at rest. The result is null when there is no menu layer, which is why the tests assert on it
    // before going on.
    RankDialog* openMainMenu() {
        m_menu = openMenu(FrontendManager::ENTRY_SPLASH_MENU);
        RankDialog* dialog = menuLayer() ? menuLayer()->getRankDialog() : nullptr;
        frames(40);  // "RankUp" has ended
        return dialog;
    }

    // Needs a preceding openMainMenu(), since m_menu is null until then.
    std::string state() const { return m_menu->getFSM()->GetCurrentState(); }

    // Puts the fixture where the host would write its list, replacing an earlier one. The open
    // dialog learns of it only through hostReportsRankList().
    void installRankList(const char* fixture) {
        std::filesystem::path target = m_root / "data" / "xml" / "RankInfos.plist";
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(std::filesystem::path(envDir("GLINTFALL_FIXTURES")) / "rank" / fixture,
                                   target, std::filesystem::copy_options::overwrite_existing);
    }

    // What the host reports on its thread, handed over as the menu's next frame does.
    static void hostReportsRankList() {
        // Raises the flag and lets update() deliver the event at once on this thread, so a test
        // can check the rows right after the call.
        Communication::getInstance()->setShouldRefreshRankInfo(true);
        Communication::getInstance()->update();
    }
    static void hostReportsFirstLogin() {
        Communication::getInstance()->setShoudRefreshFirstLogin(true);
        Communication::getInstance()->update();
    }

    // The cache an upload's reply leaves in the profile.
    static void cacheReply(int my, int best, int front, int frontScore, int later, int laterScore) {
        // The names are not part of this; a test that needs them saves them with saveRankNames().
        // A rank of 0 means that nobody holds the place.
        PlayerProfile::saveMyselfRank(my);
        PlayerProfile::saveHighestScore(best);
        PlayerProfile::saveFrontRank(front);
        PlayerProfile::savefrontTopScore(frontScore);
        PlayerProfile::saveLaterRank(later);
        PlayerProfile::saveLaterTopScore(laterScore);
    }

    // Looks at the direct children only. A bar without such a child gives false too, so a check
    // for false says little without one for true elsewhere.
    static bool headShown(UserBar* bar) {
        for (engine::Node* child : bar->getChildren())
            if (child->getName() == UserBar::kHeadNodeName) return child->isVisible();
        return false;
    }

    // Which rows show the player's mark.
    static std::vector<bool> marked(RankDialog* dialog) {
        std::vector<bool> marks;
        for (int i = 0; i < RankDialog::kRows; ++i) marks.push_back(dialog->getUserBar(i)->showsSelfMark());
        return marks;
    }

    // The three texts exactly as displayed, with the rank already padded or capped, so that a test
    // compares a row as a whole and notices parts of different players.
    static Row row(RankDialog* dialog, int index) {
        UserBar* bar = dialog->getUserBar(index);
        return {bar->getRankLabel()->getString(), bar->getNameLabel()->getString(),
                bar->getTopScoreLabel()->getString()};
    }

    // Searches depth first, looking at a child before its descendants, and returns the first
    // button with the selector, or null when the tree has none.
    static engine::ControlButton* button(engine::Node* root, const std::string& selector) {
        for (engine::Node* child : root->getChildren()) {
            auto* found = dynamic_cast<engine::ControlButton*>(child);
            if (found && found->getSelectorName() == selector) return found;
            if (engine::ControlButton* inner = button(child, selector)) return inner;
        }
        return nullptr;
    }
    static void press(RankDialog* dialog, const std::string& selector) {
        // The assertion ends only this helper, not the calling test, which goes on with the
        // failure recorded.
        engine::ControlButton* found = button(dialog, selector);
        ASSERT_NE(found, nullptr) << selector;
        // The event goes straight to the control, so no touch position has to be worked out.
        found->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
    }

    PortalHost m_host;
    // Set by each openMainMenu(). After a reset of the scenes it must not be used until the menu
    // has been opened again.
    FrontendManager* m_menu = nullptr;
    // Messages of level Warn and above, each as "tag: message".
    std::vector<std::string> warnings;
    engine::LogSink m_previousSink;
};

TEST_F(RankDialogTest, WithoutABoardTheRowsAreGreyedExamplesThatNoPlayerHolds) {
    // Saved before the menu opens, so that its top score label shows it.
    PlayerProfile::saveHighestScore(4321);
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(state(), "SplashMenuState");
    EXPECT_EQ(dialog->getPosition(), engine::Point(0, 0));  // on screen
    EXPECT_EQ(dialog->getTopScoreLabel()->getString(), "4321");
    EXPECT_EQ(dialog->getRowsSource(), RankRows::Source::Examples);
    const std::string example = TextManager::getText(RankDialog::kExampleNameId);
    EXPECT_EQ(example, "Example");
    for (int i = 0; i < RankDialog::kRows; ++i) {
        char rank[8];
        // Index 0 gives "0001", the same four digits that real ranks are shown with.
        std::snprintf(rank, sizeof rank, "%04d", i + 1);
        EXPECT_EQ(row(dialog, i), (Row{rank, example, std::to_string(RankDialog::kExampleScores[i])}));
        UserBar* bar = dialog->getUserBar(i);
        EXPECT_TRUE(bar->isExample());
        EXPECT_FALSE(bar->isPointSelf());
        EXPECT_NE(bar->getNameLabel()->getColor(), engine::Color3B(255, 255, 255)) << "greyed";
    }
    EXPECT_EQ(marked(dialog), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(m_host.calls.empty()) << "no board to ask";
    EXPECT_NE(button(dialog, "BtnPalyGame"), nullptr);
}

TEST_F(RankDialogTest, WithABoardThatHasToldNothingTheRowsAreBlankUntilItsListComes) {
    // An address is enough for a board to exist; the list itself is asked of the host, not fetched
    // from here.
    NetWorkData::setRankServer("http://127.0.0.1:9/");
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getRowsSource(), RankRows::Source::Nothing);
    for (int i = 0; i < RankDialog::kRows; ++i) {
        EXPECT_EQ(row(dialog, i), (Row{"", "", ""})) << "row " << i + 1;
        EXPECT_FALSE(dialog->getUserBar(i)->isExample());
        EXPECT_EQ(dialog->getUserBar(i)->getNameLabel()->getColor(), engine::Color3B(255, 255, 255));
        EXPECT_FALSE(headShown(dialog->getUserBar(i))) << "an empty bar, not a player without a name";
    }
    // An assertion and not an expectation, because back() on an empty vector is undefined.
    ASSERT_FALSE(m_host.calls.empty());
    EXPECT_EQ(m_host.calls.back(), "getRankList");
    // The list arrives while the dialog is open and fills the blank rows without a new opening.
    installRankList("four_entries.plist");
    hostReportsRankList();
    EXPECT_EQ(row(dialog, 0), (Row{"0041", "Mirela", "98765"}));
    EXPECT_TRUE(headShown(dialog->getUserBar(0)));

    // A list with the player's row is refreshed by the posts of the player's score; one of others only
    // (a player without a score) is asked for again at each opening, or it would never change.
    m_host.calls.clear();
    dialog->thisRankLayerUp();
    EXPECT_TRUE(m_host.calls.empty());
    installRankList("others_only.plist");
    hostReportsRankList();
    dialog->thisRankLayerUp();
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"getRankList"});
    EXPECT_EQ(row(dialog, 1), (Row{"0002", "Jet 0b0b", "1296"}));
}

// The six numbers have the order of cacheReply()'s parameters; selfRow is the index, from 0, of
// the row that must carry the mark.
struct CachedRankCase {
    int myRank, best, frontRank, frontScore, laterRank, laterScore;
    Row rows[3];
    int selfRow;
};

// GoogleTest finds this by argument lookup, so it has to be in the namespace of the type. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const CachedRankCase& c, std::ostream* out) {
    *out << "my rank " << c.myRank;
}

class CachedRanks : public RankDialogTest, public testing::WithParamInterface<CachedRankCase> {};

TEST_P(CachedRanks, PutThePlayerFirstWhenLeadingAndInTheMiddleOtherwiseEachRowWhole) {
    const CachedRankCase& c = GetParam();
    // The cache is filled before the menu opens, which builds the rows from it.
    cacheReply(c.myRank, c.best, c.frontRank, c.frontScore, c.laterRank, c.laterScore);
    // The order is the player in front, the player, the one after: the player is "Topaz 2222" in
    // every case below.
    PlayerProfile::saveRankNames("Jade 1111", "Topaz 2222", "Opal 3333");
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getRowsSource(), RankRows::Source::CachedUpload);
    for (int i = 0; i < RankDialog::kRows; ++i) {
        EXPECT_EQ(row(dialog, i), c.rows[i]) << "row " << i + 1;
        // Compares both ways, so a mark missing from the player's row fails as well as one on
        // another row.
        EXPECT_EQ(dialog->getUserBar(i)->showsSelfMark(), i == c.selfRow) << "row " << i + 1;
        EXPECT_FALSE(dialog->getUserBar(i)->isExample());
    }
}

const Row kBlank{"", "", ""};

// A leader has nobody above, so with rank 1 the player takes the first row and the "front" values,
// here rank 2, move to the second. From rank 2 on the player is in the middle. Ranks are padded to
// four digits, 57 to "0057", and those above 9999 become "+9999": 9999 still shows as itself,
// 10000 does not, and 12344 to 12346 all look alike.
INSTANTIATE_TEST_SUITE_P(
    Ranks, CachedRanks,
    testing::Values(
        CachedRankCase{
            1,
            900,
            2,
            800,
            3,
            700,
            {{"0001", "Topaz 2222", "900"}, {"0002", "Jade 1111", "800"}, {"0003", "Opal 3333", "700"}},
            0},
        CachedRankCase{
            57,
            5000,
            56,
            5100,
            58,
            4900,
            {{"0056", "Jade 1111", "5100"}, {"0057", "Topaz 2222", "5000"}, {"0058", "Opal 3333", "4900"}},
            1},
        CachedRankCase{
            12345,
            10,
            12344,
            11,
            12346,
            9,
            {{"+9999", "Jade 1111", "11"}, {"+9999", "Topaz 2222", "10"}, {"+9999", "Opal 3333", "9"}},
            1},
        CachedRankCase{
            9999,
            10,
            9998,
            11,
            10000,
            9,
            {{"9998", "Jade 1111", "11"}, {"9999", "Topaz 2222", "10"}, {"+9999", "Opal 3333", "9"}},
            1},
        // The server says "nobody" with rank 0: the last player has no one below, a lone one no one.
        CachedRankCase{
            4, 10, 3, 11, 0, 0, {{"0003", "Jade 1111", "11"}, {"0004", "Topaz 2222", "10"}, kBlank}, 1},
        CachedRankCase{1, 10, 0, 0, 0, 0, {{"0001", "Topaz 2222", "10"}, kBlank, kBlank}, 0}));

// Steps frames until the upload's reply has been handled.
void awaitReply() {
    ASSERT_TRUE(pumpFramesUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; }));
    // One frame more after the last request is done, so that whatever the reply set off has run
    // before the caller looks.
    engine::Director::getInstance()->stepFrame(1.0f / 60);
}

TEST_F(RankDialogTest, AnUploadsReplyShowsThePlayersBoardNameInTheMarkedRow) {
    // What the rank server answers the second of two players: the leader in front, nobody later.
    LoopbackServer server([](httplib::Server& routes) {
        routes.Get("/wumble/", [](const httplib::Request&, httplib::Response& response) {
            // The fields are separated by "+": rank, score and name of the player in front, then
            // score, rank and name of the sender, and after two more fields the rank, score and
            // name of the one below. Here those last three are 0, 0 and empty, which gives the
            // blank third row.
            response.set_content("1+9000+Pearl 77aa+1296+2+Topaz 3f9a+2+1+0+0++1700000000+1700000100+",
                                 "text/plain");
        });
    });
    NetWorkData::setRankServer(server.base());
    PlayerProfile::saveHighestScore(1296);
    ASSERT_NE(NetWorkData::sendUserData("02:00:00:00:00:0a", 1296), nullptr);
    awaitReply();
    // The menu takes its rows from the profile, so the reply must have arrived there before it
    // opens.
    ASSERT_EQ(PlayerProfile::loadmyselfRank(), 2);

    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(row(dialog, 0), (Row{"0001", "Pearl 77aa", "9000"}));
    EXPECT_EQ(row(dialog, 1), (Row{"0002", "Topaz 3f9a", "1296"}));
    EXPECT_EQ(row(dialog, 2), kBlank);
    EXPECT_EQ(marked(dialog), (std::vector<bool>{false, true, false}));
}

TEST_F(RankDialogTest, TheHostsRankListFillsTheRowsAndLeavesThePlacesItLacksBlank) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    // The dialog is open already and shows examples; the list has to replace them in place.
    installRankList("four_entries.plist");
    hostReportsRankList();
    EXPECT_EQ(dialog->getRowsSource(), RankRows::Source::RankList);
    EXPECT_EQ(row(dialog, 0), (Row{"0041", "Mirela", "98765"}));
    EXPECT_EQ(row(dialog, 1), (Row{"0042", "You", "97000"}));
    EXPECT_EQ(row(dialog, 2), (Row{"0043", "Tobias", "95120"}));
    EXPECT_FALSE(dialog->getUserBar(0)->isPointSelf());
    // Checked apart from the mark: the row must know that it is the player's, and must also show
    // it.
    EXPECT_TRUE(dialog->getUserBar(1)->isPointSelf());
    EXPECT_EQ(marked(dialog), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(dialog->getUserBar(0)->isExample());

    // One entry, then one that is no entry at all: the rest of the newer list is blank, never the
    // older list's players.
    installRankList("short_list.plist");
    hostReportsRankList();
    EXPECT_EQ(row(dialog, 0), (Row{"0007", "さくら", "5000"}));
    EXPECT_EQ(marked(dialog), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(row(dialog, 1), kBlank);
    EXPECT_EQ(row(dialog, 2), kBlank);

    // A board of two, as the rank server lists it: its filler entry (rank 0, "-") is a blank row.
    installRankList("two_players.plist");
    hostReportsRankList();
    EXPECT_EQ(row(dialog, 0), (Row{"0001", "Pearl 77aa", "9000"}));
    EXPECT_EQ(row(dialog, 1), (Row{"0002", "Topaz 3f9a", "1296"}));
    EXPECT_EQ(row(dialog, 2), kBlank);
    EXPECT_EQ(marked(dialog), (std::vector<bool>{false, true, false}));
}

TEST_F(RankDialogTest, TheListAndTheCachedReplyNeverMixTheNewerShowsWhole) {
    // Gives the dialog a cached reply first, so that the list arriving later has older rows to
    // displace.
    cacheReply(57, 5000, 56, 5100, 58, 4900);
    PlayerProfile::saveRankNames("Jade 1111", "Topaz 2222", "Opal 3333");
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(row(dialog, 1), (Row{"0057", "Topaz 2222", "5000"}));

    // The host's list arrives after the reply: its rows, whole, also at the next opening.
    installRankList("four_entries.plist");
    hostReportsRankList();
    const Row listed[3] = {
        {"0041", "Mirela", "98765"}, {"0042", "You", "97000"}, {"0043", "Tobias", "95120"}};
    for (int i = 0; i < RankDialog::kRows; ++i) EXPECT_EQ(row(dialog, i), listed[i]);
    // Opening again rebuilds the rows and has to choose between both sources. The cached reply is
    // still in the profile, so the choice must go by age and not by which source exists.
    dialog->thisRankLayerUp();
    frames(40);
    for (int i = 0; i < RankDialog::kRows; ++i) EXPECT_EQ(row(dialog, i), listed[i]) << "reopened";

    // A new upload's reply after that list: the next opening shows the reply's rows, whole.
    LoopbackServer server([](httplib::Server& routes) {
        routes.Get("/wumble/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("2+6000+Jet 0b0b+7000+1+Topaz 2222+3+1+3+5100+Jade 1111+1+2+", "text/plain");
        });
    });
    NetWorkData::setRankServer(server.base());
    PlayerProfile::saveHighestScore(7000);
    ASSERT_NE(NetWorkData::sendUserData("02:00:00:00:00:0a", 7000), nullptr);
    awaitReply();
    dialog->thisRankLayerUp();
    frames(40);
    EXPECT_EQ(dialog->getRowsSource(), RankRows::Source::CachedUpload);
    // The reply ranks the sender first with 7000, so the player takes the first row and the front
    // entry, rank 2 with 6000, goes second. None of the listed players is left.
    EXPECT_EQ(row(dialog, 0), (Row{"0001", "Topaz 2222", "7000"}));
    EXPECT_EQ(row(dialog, 1), (Row{"0002", "Jet 0b0b", "6000"}));
    EXPECT_EQ(row(dialog, 2), (Row{"0003", "Jade 1111", "5100"}));
    EXPECT_EQ(marked(dialog), (std::vector<bool>{true, false, false}));
}

TEST_F(RankDialogTest, ANameTooLongForItsRowIsShortenedClearOfTheScore) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    UserBar* bar = dialog->getUserBar(0);
    // One name has one byte per character, the other three, so a cut that counts bytes as
    // characters would show.
    const std::string names[] = {"Maximiliana von Sternberg-Hohenlohe",
                                 "ひまわり組のさくらさんとゆかいな仲間たち"};
    for (const std::string& name : names) {
        bar->setUserInfo("0001", name, "1234567", "", "", "", "", false);
        const std::string shown = bar->getNameLabel()->getString();
        // More than three bytes must be there, since the ellipsis takes three in UTF-8 and the
        // checks below subtract them from the size.
        ASSERT_GT(shown.size(), 3u);
        EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << shown;
        // What stands before the ellipsis must equal the start of the full name, byte for byte.
        EXPECT_EQ(name.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << "a prefix of " << name;
        engine::LabelTTF* score = bar->getTopScoreLabel();
        // The sum takes the name to begin at its position and the difference takes the score to
        // end at its own, so this compares the name's right edge with the score's left edge.
        EXPECT_LT(bar->getNameLabel()->getPosition().x + bar->getNameLabel()->getContentSize().width,
                  score->getPosition().x - score->getContentSize().width);
    }
    // A short name set afterwards appears whole, with no trace of the shortening.
    bar->setUserName("Ann");
    EXPECT_EQ(bar->getNameLabel()->getString(), "Ann");
}

TEST_F(RankDialogTest, AMissingListIsQuietAndABadOneKeepsTheRows) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    Row placeholder = row(dialog, 0);

    // Drops what opening the menu may have logged, so that only the missing list is judged.
    warnings.clear();
    hostReportsRankList();  // the host has not written a list yet
    EXPECT_EQ(row(dialog, 0), placeholder);
    // The message is built only when the check fails, and then there is a first warning to show.
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    // Three lists that give no rows, one after the other; after each, the dialog must still show
    // the very examples it opened with.
    for (const char* fixture : {"empty.plist", "truncated.plist", "no_rank_list.plist"}) {
        installRankList(fixture);
        hostReportsRankList();
        EXPECT_EQ(dialog->getRowsSource(), RankRows::Source::Examples) << fixture;
        for (int i = 0; i < RankDialog::kRows; ++i)
            EXPECT_TRUE(dialog->getUserBar(i)->isExample()) << fixture;
        EXPECT_EQ(row(dialog, 0), placeholder) << fixture;
    }
}

TEST_F(RankDialogTest, TheFirstPortalLoginPaysTenLivesOnce) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    const int lives = LifeManager::getInstance()->getLifeCount();
    // The reward depends on this flag, which is true until the first login has been paid.
    ASSERT_TRUE(PlayerProfile::loadFirstTimeLoginVelmoraBox());

    hostReportsFirstLogin();
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), lives + RankDialog::kFirstLoginRewardLives);
    // The profile is checked as well as the manager, since lives only in memory would be lost at
    // the next start.
    EXPECT_EQ(PlayerProfile::loadLives(), lives + RankDialog::kFirstLoginRewardLives);
    EXPECT_FALSE(PlayerProfile::loadFirstTimeLoginVelmoraBox());
    EXPECT_EQ(state(), "GetLifeState");
    EXPECT_EQ(menuLayer()->getGetLifeDialog()->getLifeNumLabel()->getString(), "10");  // not the layout's 5
    // The label shows what exceeds 5 lives: with 5 before the reward there are 15, shown as "+10".
    EXPECT_EQ(menuLayer()->getLifeLabel()->getString(), "+" + std::to_string(lives + 10 - 5));
    // Row 1 has become the notice.
    engine::LabelTTF* notice = dialog->getUserBar(0)->getNameLabel();
    EXPECT_EQ(notice->getString(), TextManager::getText("present_more_games"));
    // Rules out that both sides above are merely the text's identifier.
    EXPECT_NE(notice->getString(), "present_more_games");
    EXPECT_EQ(notice->getDimensions(), engine::Size(350, 150));
    EXPECT_FALSE(dialog->getUserBar(0)->getRankLabel()->isVisible());  // the notice has the row
    EXPECT_FALSE(dialog->getUserBar(0)->getTopScoreLabel()->isVisible());
    EXPECT_TRUE(dialog->getUserBar(1)->getTopScoreLabel()->isVisible());

    // Back to the menu first, so that a second payment would show in the state as well as in the
    // lives.
    m_menu->getFSM()->TransitionTo(SplashMenuState::sName);
    frames(30);
    hostReportsFirstLogin();
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), lives + RankDialog::kFirstLoginRewardLives);
    EXPECT_EQ(state(), "SplashMenuState");
}

TEST_F(RankDialogTest, AfterTheFirstLoginTheLoginButtonShowsTheLoggedInStateAndStillAnswers) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    engine::ControlButton* login = dialog->getLoginButton();
    ASSERT_NE(login, nullptr);
    // The dialog's own pointer and the search by selector must lead to the same button.
    ASSERT_EQ(login, button(dialog, RankDialog::kLoginSelector));
    EXPECT_EQ(login->getCurrentTitle(), "LOG IN");
    engine::SpriteFrame* invitation = login->getBackgroundSprite()->getSpriteFrame();

    // The host's native callback, from a thread of its own, then the hand-over of a menu frame.
    std::thread([] { HostCallbacks::finishFirstLogin(); }).join();
    // The host reports on another thread, so its call only leaves a note; the interface changes in
    // update(), on the thread that runs the menu.
    EXPECT_EQ(login->getCurrentTitle(), "LOG IN") << "not before the hand-over";
    Communication::getInstance()->update();
    EXPECT_EQ(state(), "GetLifeState");
    EXPECT_EQ(login->getCurrentTitle(), "LOGGED IN");
    EXPECT_NE(login->getBackgroundSprite()->getSpriteFrame(), invitation) << "looks done, not inviting";
    EXPECT_TRUE(login->isEnabled());
    m_host.calls.clear();
    // The changed look must not disable the button: it still opens a page, number 3 now that the
    // first login is done.
    press(dialog, RankDialog::kLoginSelector);
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"gotoVelmoraBoxPage 3"});

    // The state is the profile's: the next menu shows it from the start.
    engine::Director::getInstance()->reset();
    SceneManager::getInstance()->reset();
    // The reset ends the first menu, so the dialog is fetched again and the login pointer from
    // above is not used any more.
    dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getLoginButton(), nullptr);
    EXPECT_EQ(dialog->getLoginButton()->getCurrentTitle(), "LOGGED IN");
}

TEST_F(RankDialogTest, PortalButtonsOpenTheLoginPageByTheFirstLoginAndTheAchievementPage) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    press(dialog, "BtnclickedInVelmora");
    dialog->onPressLogin(nullptr);  // the two selectors the layout does not place share the handler
    press(dialog, "BtnClickedChievement");
    // Changes the profile alone, without the host's report: the page is chosen at the moment of
    // the press, 1 before the first login and 3 after it.
    PlayerProfile::saveFirstTimeLoginVelmoraBox();
    press(dialog, "BtnclickedInVelmora");
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"gotoVelmoraBoxPage 1", "gotoVelmoraBoxPage 1",
                                                      "gotoVelmoraBoxPage 4", "gotoVelmoraBoxPage 3"}));
    // Each of the four presses sounds once, the direct call of the handler included.
    EXPECT_EQ(buttonSounds(), 4);
    EXPECT_FALSE(dialog->getIsPlayButtonPressed());
    EXPECT_EQ(state(), "SplashMenuState");
}

TEST_F(RankDialogTest, APressWhileAHandlerRunsIsIgnoredExceptPlay) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    bool busyInside = false;
    // A count that cannot occur, so a callback that never ran would not pass for silence.
    int soundsInside = -1;
    // While the achievement page is being opened, every other button is pressed once more.
    m_host.during = [&](const std::string&) {
        busyInside = dialog->queryFlag("getIsPlayButtonPressed");
        press(dialog, "BtnClickedChievement");
        press(dialog, "BtnClickedSetting");
        press(dialog, "BtnclickedInVelmora");
        menuLayer()->onPressBuyCoin(nullptr);  // the shop buttons only sound
        menuLayer()->onPressBuyLife(nullptr);
        soundsInside = buttonSounds();
        // Nothing has been chosen to follow up to here, which shows that the ignored settings
        // button did not start a closing.
        EXPECT_EQ(dialog->getFollowOnCode(), Dialog::kNothingFollows);
        press(dialog, "BtnPalyGame");  // play does not look at the flag
    };
    press(dialog, "BtnClickedChievement");
    EXPECT_TRUE(busyInside);
    EXPECT_EQ(soundsInside, 3);  // the first press and the two shop buttons
    // The sound of play comes on top of the three counted inside; the ignored presses made none.
    EXPECT_EQ(buttonSounds(), 4);
    // The page was opened once although its button was pressed twice.
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"gotoVelmoraBoxPage 4"});
    EXPECT_FALSE(dialog->getIsPlayButtonPressed());
    // The code set by play inside the outer handler must survive that handler's end, or the
    // closing would lead nowhere.
    EXPECT_EQ(dialog->getFollowOnCode(), RankDialog::kCodeBuyProp);
    frames(30);
    EXPECT_EQ(state(), BuyPropState::sName);
}

struct ClosingCase {
    const char* operation;  // "" = the code set directly, as by a closing of another build
    int code;
    const char* nextState;
};

void PrintTo(const ClosingCase& c, std::ostream* out) {
    *out << "code " << c.code;
}

class Closings : public RankDialogTest, public testing::WithParamInterface<ClosingCase> {};

// Each closing first stores a code and then plays "RankDown"; the state changes only when that
// timeline ends.
TEST_P(Closings, TheEndOfRankDownActsOnTheCode) {
    const ClosingCase& c = GetParam();
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    // Codes without an operation of their own are set by hand, and the same timeline is started
    // directly.
    if (*c.operation) {
        ASSERT_TRUE(dialog->runOperation(c.operation));
    } else {
        dialog->setFollowOnCode(c.code);
        dialog->getAnimationManager()->runAnimationsForSequenceNamed("RankDown");
    }
    EXPECT_EQ(dialog->getFollowOnCode(), c.code);
    frames(5);
    EXPECT_EQ(state(), "SplashMenuState");  // not before the timeline ends
    // With the 5 frames above this makes 25, enough for the timeline to end.
    frames(20);
    EXPECT_EQ(state(), c.nextState);
    EXPECT_EQ(dialog->getPosition().y, -1000);  // below the screen
}

// The codes 100 and 5 lead to no other state: the dialog still goes down, and the menu stays where
// it is.
INSTANTIATE_TEST_SUITE_P(Codes, Closings,
                         testing::Values(ClosingCase{"thisLayerDownAndSettingup", 1, "SettingsState"},
                                         ClosingCase{"thisRankLayerDownCoinUp", 2, "PurchaseCoinState"},
                                         ClosingCase{"thisRankLayerDownLifeUp", 3, "PurchaseLifeState"},
                                         ClosingCase{"thisLayerDownAndBuyPropUp", 7, "BuyPropStateState"},
                                         ClosingCase{"", 100, "SplashMenuState"},
                                         ClosingCase{"", 5, "SplashMenuState"}));

TEST_F(RankDialogTest, TheSettingsButtonClosesTowardsTheSettings) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    press(dialog, "BtnClickedSetting");
    EXPECT_EQ(buttonSounds(), 1);
    EXPECT_FALSE(dialog->getIsPlayButtonPressed());
    // As long as the 5 + 20 frames that the closings need.
    frames(25);
    EXPECT_EQ(state(), "SettingsState");
}

TEST_F(RankDialogTest, TheHeartAnimationsEndTakesALifeAndStartsTheRound) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    const int lives = LifeManager::getInstance()->getLifeCount();
    ASSERT_GT(lives, 0);
    // Runs the end of the animation by its name, as a timeline does, without playing the
    // animation.
    ASSERT_TRUE(dialog->runOperation("completeAnimatioin"));
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), lives - 1);
    EXPECT_EQ(LoadingScene::getLoadingContent(), LOADING_GAME);
    EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneId(), SCENE_LOADING);
    EXPECT_FALSE(dialog->isVisible());
    // The busy flag has to be down again after the round has been started.
    EXPECT_FALSE(dialog->getIsPlayButtonPressed());
}

TEST_F(RankDialogTest, WithoutALifeTheHeartAnimationsEndStartsNothing) {
    // Saved before the menu opens, so that the lives are 0 from the start.
    PlayerProfile::saveLives(0);
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    dialog->completeAnimatioin();
    // The count must stop at 0 and not become -1, and the scene must stay the menu.
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), 0);
    EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneId(), SCENE_FRONTEND);
    EXPECT_FALSE(dialog->getIsPlayButtonPressed());
}

TEST_F(RankDialogTest, TheItemPromptsOpeningAsksForAFreshListAndShowsTheLoginNotice) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    // Leaves a follow-on code behind, which the opening on the next line has to clear.
    dialog->runOperation("thisLayerDownAndBuyPropUp");
    dialog->runOperation("thisLayerup");
    EXPECT_EQ(dialog->getFollowOnCode(), Dialog::kNothingFollows);
    // No board is set in this test and the menu's own opening asks for nothing then, so the one
    // request comes from thisLayerup().
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"getRankList"});
    EXPECT_EQ(row(dialog, 0)[1],
              TextManager::getText(RankDialog::kExampleNameId));  // first login still to come

    PlayerProfile::saveFirstTimeLoginVelmoraBox();
    dialog->thisLayerup();
    EXPECT_EQ(row(dialog, 0)[1], TextManager::getText("present_more_games"));
    frames(40);
    // Had the old code survived, the end of a timeline could have led on to the item prompt.
    EXPECT_EQ(state(), "SplashMenuState");
}

TEST_F(RankDialogTest, SubscriptionsLastAsLongAsTheDialog) {
    Communication* bridge = Communication::getInstance();
    // Counted relative to what is there already, since the bridge may have other subscribers.
    const std::size_t before = bridge->subscriberCount(Communication::Event_Refresh_Rank_Info);
    ASSERT_NE(openMainMenu(), nullptr);
    EXPECT_EQ(bridge->subscriberCount(Communication::Event_Refresh_Rank_Info), before + 1);
    EXPECT_EQ(bridge->subscriberCount(Communication::Event_On_Finished_First_Login), before + 1);
    engine::Director::getInstance()->reset();
    SceneManager::getInstance()->reset();
    EXPECT_EQ(bridge->subscriberCount(Communication::Event_Refresh_Rank_Info), before);
    // A subscription left behind would call into a dialog that is gone. The flag still being true
    // shows that the reward was not paid and remains for the next menu.
    hostReportsFirstLogin();  // nobody left to pay it
    EXPECT_TRUE(PlayerProfile::loadFirstTimeLoginVelmoraBox());
}

}  // namespace
