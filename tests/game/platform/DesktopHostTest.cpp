/*
 * Runs DesktopHost the way the game's library does, inside the throwaway directory that
 * PlatformFixture makes. A test builds a host on its stack, installs it in Communication, asks it
 * for something, and then steps frames while the answer comes back from another thread, the game
 * clock or a loopback server. Answers first show as flags on the bridge; bridge->update() turns
 * them into the events that BridgeEvents records. Communication keeps a pointer to the installed
 * host, so it has to be cleared before that host leaves scope. The second half opens the
 * achievements page through the same host call and checks its rows, gestures and Back key.
 */
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "AchievementsPage.h"
#include "DesktopHost.h"
#include "PlatformFixture.h"
#include "Progress/PlayerProfile.h"
#include "Shell/VelLanguageMan.h"
#include "engine/app/Director.h"
#include "engine/app/KeypadDispatcher.h"
#include "engine/app/TouchDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackServer.h"
#include "engine/net/Md5.h"
#include "engine/resource/PropertyList.h"
#include "engine/scene/Scene.h"

namespace {

using namespace std::chrono_literals;

// What the loopback server hands out as a good list. The RankInfos array holds one entry, which is
// the size the test expects when it reads the written file back.
const char* const kRankList = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>RankInfos</key><array>
<dict><key>name</key><string>Ann</string><key>score</key><string>3000</string><key>rankNumber</key><string>4</string><key>isSelf</key><string>0</string><key>avatarURL</key><string></string></dict>
</array></dict></plist>)";

class DesktopHostTest : public PlatformFixture {
protected:
    // The writable path lies under m_root, so a rank list written by one test is deleted with that
    // directory and cannot satisfy the next test. The one second limit on a transfer keeps a
    // request that gets no answer from holding a test up.
    void SetUp() override {
        PlatformFixture::SetUp();
        engine::FileUtils::getInstance()->setWritablePath((m_root / "data").string());
        engine::HttpClient::Settings settings;
        settings.totalTimeout = 1000ms;
        engine::HttpClient::getInstance()->setSettings(settings);
    }
    // The client settings and the writable path are process-wide, so both go back to their
    // defaults here, before the base class deletes the directory the path points into.
    void TearDown() override {
        engine::HttpClient::getInstance()->setSettings(engine::HttpClient::Settings());
        engine::FileUtils::getInstance()->setWritablePath("");
        PlatformFixture::TearDown();
    }
    // Installs the host and then calls it directly, so the result is the host's own answer to
    // whether it knows the method. The installation outlasts the call: answers that come later go
    // through the bridge, and the caller must set the host to nullptr before desktop is destroyed.
    static bool call(DesktopHost& desktop, const HostMethod& method, const HostArgument& argument) {
        Communication::setHost(&desktop);
        return desktop.callStaticVoidMethod(method.name, method.signature, argument);
    }
    std::filesystem::path rankListFile() const { return m_root / "data" / "xml" / "RankInfos.plist"; }
    // The stream is a temporary and closes at the end of its statement, so the file is complete on
    // return. The added newline matters to the address test: the address must come back without
    // it.
    static void write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text << "\n";
    }
};

// The names are picked so that alphabetical order puts two unusable entries first. a0loop has bit
// 0x8 in its flags (0x9 = 0x8 + 0x1), which 0x1003 lacks, and bond has an address of zeros. Of the
// two usable ones, eth1 sorts before wlan0 and wins. A directory that does not exist yields an
// empty string.
TEST_F(DesktopHostTest, TheNetworkAddressIsTheFirstNonLoopbackInterfaces) {
    const std::filesystem::path net = m_root / "net";
    write(net / "a0loop" / "flags", "0x9");  // a loopback by its flags, whatever its name
    write(net / "a0loop" / "address", "02:00:00:00:00:01");
    write(net / "bond" / "flags", "0x1003");
    write(net / "bond" / "address", "00:00:00:00:00:00");
    write(net / "eth1" / "flags", "0x1003");
    write(net / "eth1" / "address", "a4:5e:60:c1:22:9f");
    write(net / "lo" / "flags", "0x9");
    write(net / "wlan0" / "flags", "0x1003");
    write(net / "wlan0" / "address", "b8:27:eb:00:00:02");
    EXPECT_EQ(DesktopHost::findNetworkAddress(net.string()), "a4:5e:60:c1:22:9f");
    EXPECT_EQ(DesktopHost::findNetworkAddress((m_root / "none").string()), "");
}

TEST_F(DesktopHostTest, TheSandboxStoreReportsThePurchaseLaterFromItsOwnThread) {
    BridgeEvents events(bridge);
    {
        DesktopHost desktop("");
        // This delay runs in real time, since the game clock option is left off. It has to be long
        // enough for the next check to find the flag still down, and far below the three seconds
        // allowed for the answer.
        desktop.setStoreDelay(50ms);
        EXPECT_TRUE(call(desktop, HostMethods::buyItem, HostArgument::ofText("item_02")));
        EXPECT_FALSE(bridge->shouldRefreshCoin());
        EXPECT_TRUE(pumpFramesUntil([&] { return bridge->shouldRefreshCoin(); }, 3000ms));
        // The raised flag is only a note that something is waiting. The coin event goes out during
        // update(), on the test's thread, and item_02 is worth 65 coins in it.
        bridge->update();
        EXPECT_EQ(events.coins, (std::vector<int>{65}));
        Communication::setHost(nullptr);
    }
    bool sandboxLogged = false;
    // logLines() returns a copy taken under the fixture's lock, so the loop can walk it even if
    // another thread is logging.
    for (const std::string& line : logLines())
        sandboxLogged |= line.find("SANDBOX purchase of \"item_02\"") != std::string::npos;
    EXPECT_TRUE(sandboxLogged);

    // A host that goes away first reports nothing more, and does not wait out the store.
    const auto start = std::chrono::steady_clock::now();
    {
        DesktopHost desktop("");
        // With a 60 second delay and a 2 second limit on the whole block, the test can pass only
        // if destroying the host cuts the store's wait short instead of joining a thread that
        // sleeps to the end.
        desktop.setStoreDelay(60s);
        call(desktop, HostMethods::buyItem, HostArgument::ofText("item_01"));
        Communication::setHost(nullptr);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(bridge->shouldRefreshCoin());
}

// The fixture puts the clock in simulated mode, so it moves by Clock::advance alone and the delay
// can be tested to the millisecond: 0.149 s is one short of the 150 ms, and the further 0.001 s
// reaches it. The report then comes within the next stepped frame, without any waiting in real
// time.
TEST_F(DesktopHostTest, OnTheGameClockAPurchaseIsReportedInTheFirstFrameAfterTheDelay) {
    engine::Director* director = engine::Director::getInstance();
    DesktopHost desktop("");
    desktop.setStoreDelay(150ms);
    desktop.setStoreDelayOnGameClock(true);
    EXPECT_TRUE(call(desktop, HostMethods::buyItem, HostArgument::ofText("item_03")));
    // Real time passing does not count, nor do frames that leave the game's clock where it was.
    std::this_thread::sleep_for(250ms);
    for (int i = 0; i < 10; ++i) director->stepFrame(1.0f / 60);
    EXPECT_FALSE(bridge->shouldRefreshCoin());
    engine::Clock::advance(0.149);
    director->stepFrame(1.0f / 60);
    EXPECT_FALSE(bridge->shouldRefreshCoin());
    engine::Clock::advance(0.001);
    director->stepFrame(1.0f / 60);
    EXPECT_TRUE(bridge->shouldRefreshCoin());
    // Subscribing after the flag is up still catches the event, because nothing is sent out before
    // update() runs. item_03 brings 180 coins.
    BridgeEvents events(bridge);
    bridge->update();
    EXPECT_EQ(events.coins, (std::vector<int>{180}));
    Communication::setHost(nullptr);
}

// A double tap in the coin shop reaches the bridge twice; the sandbox store must see one purchase,
// and each of its answers must end the wait: bought, failed, or none at all until the game stops waiting.
TEST_F(DesktopHostTest, TwoBuysWhileTheSandboxStoreWorksMakeOnePurchaseAndEachAnswerEndsTheWait) {
    // One way for the store to answer, the game seconds from the first buy until the wait must be
    // over, and the events expected by then. Exactly one of the two lists has an entry in each
    // case, so a purchase that both paid and failed would be noticed.
    struct Case {
        DesktopHost::StoreAnswer answer;
        double secondsUntilOver;
        std::vector<int> coins;
        std::vector<std::string> failures;
    };
    // Dividing by 1000.0 keeps fractions of a second. The silent case takes its length from the
    // bridge's own timeout, so it follows when that constant is changed.
    const double wait = Communication::kPurchaseTimeoutMs / 1000.0;
    const Case cases[] = {
        {DesktopHost::StoreAnswer::Bought, 0.2, {30}, {}},
        {DesktopHost::StoreAnswer::Failed, 0.2, {}, {"item_01 failed"}},
        {DesktopHost::StoreAnswer::Silent, wait, {}, {"item_01 timed out"}},
    };
    engine::Director* director = engine::Director::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        BridgeEvents events(bridge);
        DesktopHost desktop("");
        desktop.setStoreDelay(200ms);
        desktop.setStoreDelayOnGameClock(true);
        desktop.setStoreAnswer(c.answer);
        Communication::setHost(&desktop);
        // The log grows through all three cases, so the count below starts at the lines this case
        // adds. Without the mark, the second case would count the first one's purchase too.
        const std::size_t before = logLines().size();
        bridge->buyCoin("item_01");
        // At 0.1 s the store, which takes 0.2 s, is still busy. The two buys that follow therefore
        // arrive during the wait, one for the same product and one for another, and both must be
        // dropped.
        engine::Clock::advance(0.1);
        director->stepFrame(1.0f / 60);
        bridge->update();
        bridge->buyCoin("item_01");
        bridge->buyCoin("item_02");
        // Brings the time since the first buy to exactly secondsUntilOver: 0.1 + (0.2 - 0.1) = 0.2
        // s for the answering stores, and the full timeout for the silent one.
        engine::Clock::advance(c.secondsUntilOver - 0.1);
        director->stepFrame(1.0f / 60);
        bridge->update();
        EXPECT_FALSE(bridge->isPurchaseInFlight());
        EXPECT_EQ(events.coins, c.coins);
        EXPECT_EQ(events.failures, c.failures);
        // The pattern stops at item_0 so that a purchase of item_02 would be counted as well as a
        // second one of item_01. Both texts must stand in the same line for it to count.
        int purchases = 0;
        const std::vector<std::string> lines = logLines();
        for (std::size_t i = before; i < lines.size(); ++i)
            purchases += lines[i].find("SANDBOX purchase of \"item_0") != std::string::npos &&
                         lines[i].find("no money is taken") != std::string::npos;
        EXPECT_EQ(purchases, 1);
        Communication::setHost(nullptr);
    }
}

// The status is stored as false first, so the true that ends the wait must come from the host. The
// extra frame gives a rank report that might still be queued its chance to show up before the two
// negative checks.
TEST_F(DesktopHostTest, WithoutARankServerAPostIsConfirmedAndNoRankListIsWritten) {
    PlayerProfile::savePostHighestScoreStatus(false);
    DesktopHost desktop("");
    EXPECT_TRUE(call(desktop, HostMethods::postMyScore, HostArgument::ofInt(1296)));
    EXPECT_TRUE(pumpFramesUntil([] { return PlayerProfile::loadPostHighestScoreStatus(); }, 1000ms));
    engine::Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_FALSE(std::filesystem::exists(rankListFile()));
    EXPECT_FALSE(bridge->shouldRefreshRankInfo());
    Communication::setHost(nullptr);
}

// The route handlers run on the server's threads, which is why the query string is guarded by a
// mutex and the two values shared with the test are atomic. Posting a score is enough to bring the
// rank list: the flag awaited first goes up although getRankList has not been called yet.
TEST_F(DesktopHostTest, ARankServerConfirmsThePostAndSuppliesTheRankList) {
    std::atomic<int> rankLists{0};
    std::string scoreQuery;
    std::mutex mutex;
    std::atomic<bool> badList{false};
    LoopbackServer server([&](httplib::Server& routes) {
        routes.Get("/portal/score", [&](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex);
            // Takes the raw text after the question mark rather than parsed parameters, so the
            // comparison below also covers the order and spelling of the query.
            scoreQuery = request.target.substr(request.target.find('?') + 1);
            response.set_content("ok", "text/plain");
        });
        routes.Get("/portal/ranklist", [&](const httplib::Request&, httplib::Response& response) {
            ++rankLists;
            // The bad answer is a well formed property list that lacks the RankInfos key, so
            // parsing alone does not show that it is useless.
            response.set_content(badList ? "<plist><dict><key>Other</key><array/></dict></plist>" : kRankList,
                                 "application/xml");
        });
    });
    PlayerProfile::saveMacAdress("a4:5e:60:c1:22:9f");
    PlayerProfile::savePostHighestScoreStatus(false);
    // LoopbackServer's base ends in a slash. With it cut off, the routes are reached only if the
    // host puts a separator in before portal/.
    DesktopHost desktop(server.base().substr(0, server.base().size() - 1));  // no final slash

    call(desktop, HostMethods::postMyScore, HostArgument::ofInt(1296));
    EXPECT_TRUE(pumpFramesUntil([&] { return bridge->shouldRefreshRankInfo(); }));
    EXPECT_TRUE(PlayerProfile::loadPostHighestScoreStatus());
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(scoreQuery, "uid=" + engine::md5Hex("a4:5e:60:c1:22:9f") + "&score=1296");
    }
    engine::PlistValue written;
    ASSERT_TRUE(engine::PropertyList::readString(
        std::string(std::istreambuf_iterator<char>(std::ifstream(rankListFile()).rdbuf()), {}), written));
    ASSERT_NE(written.find("RankInfos"), nullptr);
    EXPECT_EQ(written.find("RankInfos")->asArray().size(), 1u);
    // Lowers the flag raised by the good list. Otherwise the later check that the bad list reports
    // nothing would find the old flag still up.
    bridge->update();

    // A list that is not one keeps the file as it was and reports nothing.
    badList = true;
    const auto before = std::filesystem::last_write_time(rankListFile());
    call(desktop, HostMethods::getRankList, HostArgument::none());
    // The count of 2 is the list fetched after the post plus this one. An empty queue alone would
    // not prove that the second request was made, and the count alone would not prove that its
    // reply had arrived.
    EXPECT_TRUE(pumpFramesUntil(
        [&] { return rankLists == 2 && engine::HttpClient::getInstance()->pendingCount() == 0; }));
    engine::Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_FALSE(bridge->shouldRefreshRankInfo());
    EXPECT_EQ(std::filesystem::last_write_time(rankListFile()), before);
    Communication::setHost(nullptr);
}

// A handler under the page: it must hear nothing while the page is up.
struct Underneath : engine::TouchDelegate, engine::KeypadDelegate {
    // The comma operator counts the touch and then returns true. Moves and ends are not counted,
    // so a full tap adds one.
    bool ccTouchBegan(engine::Touch*) override { return ++touches, true; }
    void keyBackClicked() override { ++keys; }
    int touches = 0;
    int keys = 0;
};

// The achievements page over a running scene, with the shipped language table and pictures behind the
// fixture's progress tables.
class AchievementsPageTest : public DesktopHostTest {
protected:
    // The search paths replace the single one set by PlatformFixture, so this has to come after
    // the base SetUp, and the progress tables must be listed again. The page opens over a running
    // scene, so an empty one is started last.
    void SetUp() override {
        DesktopHostTest::SetUp();
        const char* fixtures = std::getenv("GLINTFALL_FIXTURES");
        const char* assets = std::getenv("GLINTFALL_ASSETS");
        const char* generated = std::getenv("GLINTFALL_GENERATED_ASSETS");
        engine::FileUtils::getInstance()->setSearchPaths(
            {std::string(fixtures ? fixtures : "tests/fixtures") + "/progress/tables",
             assets ? assets : "assets", generated ? generated : "build/generated-assets"});
        director->reset();
        director->runWithScene(engine::Scene::create());
    }
    // The director goes first, while the language table and the progress singletons behind an open
    // page still exist. The base class then destroys those singletons and the directory.
    void TearDown() override {
        director->reset();
        VelLanguageMan::destroyInstance();
        Communication::setHost(nullptr);
        DesktopHostTest::TearDown();
    }
    // Page number 4 is the achievements page. The result is null if the host turns the call down
    // or no page came up, so callers check it before use.
    AchievementsPage* open(DesktopHost& desktop) {
        if (!call(desktop, HostMethods::gotoVelmoraBoxPage, HostArgument::ofInt(4))) return nullptr;
        return AchievementsPage::current();
    }
    // Kinds without levels get no row, so a row's index is the number of kinds before it that have
    // some. If kinds 0 and 2 had levels and kind 1 had none, kind 2 would be at index 1. The type
    // asked for must have levels itself, or the result is a later kind's row, or at() throws.
    static const AchievementsPage::Row& rowOf(AchievementsPage* page, AchievementType type) {
        std::size_t index = 0;
        for (int kind = 0; kind < type; ++kind)
            if (AchievementManager::getLevelCount(kind) > 0) ++index;
        return page->rows().at(index);
    }
    engine::Director* director = engine::Director::getInstance();
};

TEST_F(AchievementsPageTest, EachKindShowsItsTierAndTheNextGoalsProgressInThePlayersLanguage) {
    AchievementManager* achievements = AchievementManager::getInstance();
    // The fixture's ladders: rounds 1, 1, 5, 10; a round's score 1000, 2000, ...; coins 100, 500, 1000.
    achievements->recordAchievement(AchievementType_PlayRounds, 1);
    // 1500 passes the goal of 1000 but not 2000, so the row stands at tier 1. The 1000 coins below
    // meet all three goals of their ladder and climb it in one step.
    achievements->recordAchievement(AchievementType_ScoreInARound, 1500);
    achievements->recordAchievement(AchievementType_UsehascoinCount, 1000);
    DesktopHost desktop("");

    // Every row as the manager has it: the tier reached, the next level's goal and the figure booked.
    ASSERT_TRUE(VelLanguageMan::instance()->init(VelLanguageMan::LANG_ENGLISH));
    AchievementsPage* page = open(desktop);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(AchievementsPage::show(), page) << "one page at a time";
    std::vector<int> kinds;
    for (int kind = 0; kind < AchievementManager::kTypeCount; ++kind)
        if (AchievementManager::getLevelCount(kind) > 0) kinds.push_back(kind);
    ASSERT_EQ(page->rows().size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const auto type = static_cast<AchievementType>(kinds[i]);
        const AchievementsPage::Row& row = page->rows()[i];
        const Achievement& achievement = achievements->getAchievement(type);
        // Levels count from 1, and gotIndex is the last one reached, 0 for none. The next goal is
        // one further, held at the last level: the finished coin ladder gives min(3 + 1, 3) = 3.
        // The icon takes the reached level instead, raised to 1 so that an untouched kind has a
        // picture.
        const int next = std::min(achievement.gotIndex + 1, row.levels);
        SCOPED_TRACE(kinds[i]);
        EXPECT_EQ(row.reached, achievement.gotIndex);
        EXPECT_EQ(row.levels, AchievementManager::getLevelCount(kinds[i]));
        EXPECT_EQ(row.description, achievements->getAchievementdescription(type, next));
        EXPECT_EQ(row.icon, achievements->getAchievementIconName(type, std::max(achievement.gotIndex, 1)));
        EXPECT_EQ(row.value, achievement.value);
        EXPECT_EQ(row.goal, achievements->getAchievementCondition(type, next));
        EXPECT_FALSE(row.description.empty());
    }

    // Rounds show 1 / 1 at tier 1 because the second level's goal is also 1. Numbers are grouped
    // in thousands, and a finished ladder shows a word in place of figures. The entries are
    // grouped by language, so the page is reopened once.
    const struct {
        VelLanguageMan::Language language;
        AchievementType type;
        const char* tier;
        const char* progress;
    } shown[] = {
        {VelLanguageMan::LANG_ENGLISH, AchievementType_PlayRounds, "TIER 1 OF 4", "1 / 1"},
        {VelLanguageMan::LANG_ENGLISH, AchievementType_ScoreInARound, "TIER 1 OF 10", "1,500 / 2,000"},
        {VelLanguageMan::LANG_ENGLISH, AchievementType_TriggerFireRingTimes, "TIER 0 OF 3", "0 / 1"},
        {VelLanguageMan::LANG_ENGLISH, AchievementType_UsehascoinCount, "TIER 3 OF 3", "COMPLETE!"},
        {VelLanguageMan::LANG_JAPANESE, AchievementType_ScoreInARound, "段階 1/10", "1,500 / 2,000"},
        {VelLanguageMan::LANG_JAPANESE, AchievementType_UsehascoinCount, "段階 3/3", "コンプリート！"},
    };
    for (const auto& expected : shown) {
        SCOPED_TRACE(testing::Message() << "language " << expected.language << ", kind " << expected.type);
        // An open page has to be closed before the language changes, because opening it again
        // would just return the same page with its old texts.
        if (VelLanguageMan::instance()->getLanguage() != expected.language) {
            AchievementsPage::current()->close();
            ASSERT_TRUE(VelLanguageMan::instance()->init(expected.language));
            page = open(desktop);
            ASSERT_NE(page, nullptr);
        }
        EXPECT_EQ(rowOf(page, expected.type).tier, expected.tier);
        EXPECT_EQ(rowOf(page, expected.type).progress, expected.progress);
    }
}

// A gesture closes the page only when it starts and ends in the same closing place, around the
// panel or on the close button. The drags that cross the panel's edge in either direction, and the
// press that slides off the button, pin that down.
TEST_F(AchievementsPageTest, OnlyItsCloseButtonBackOrATapAroundItsPanelCloseIt) {
    Underneath under;
    director->getTouchDispatcher()->addTargetedDelegate(&under, 0, true);
    director->getKeypadDispatcher()->addDelegate(&under);
    DesktopHost desktop("");
    const engine::Point closeButton(593, 901), row(320, 500), panelTop(590, 860), left(5, 480), below(320, 4);
    const struct {
        const char* gesture;
        engine::Point from, to;
        bool closes;
    } cases[] = {
        {"a tap on a row", row, row, false},
        {"a tap on the panel under the status bar's life button", panelTop, panelTop, false},
        {"a drag along the panel", engine::Point(320, 300), engine::Point(320, 700), false},
        {"a drag from the panel off it", row, left, false},
        {"a drag from around the panel onto it", left, row, false},
        {"a press on the close button let go on the panel", closeButton, row, false},
        {"a tap left of the panel", left, left, true},
        {"a tap below the panel", below, below, true},
        {"a tap on the close button", closeButton, closeButton, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gesture);
        // The page is opened again only after a case that closed it. The six gestures that must
        // not close it therefore run on one page, which also shows that none leaves something
        // behind that the next one trips over.
        if (!AchievementsPage::current()) {
            ASSERT_NE(open(desktop), nullptr);
        }
        engine::TouchDispatcher* touches = director->getTouchDispatcher();
        touches->touchBegan(1, c.from);
        // One move halfway and one at the end make the gesture a real drag: from the row to the
        // left edge it passes (162.5, 490). For a tap both moves stay on the starting point.
        touches->touchMoved(1, engine::Point((c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2));
        touches->touchMoved(1, c.to);
        touches->touchEnded(1, c.to);
        director->stepFrame(1.0f / 60);
        EXPECT_EQ(AchievementsPage::current() == nullptr, c.closes);
        EXPECT_EQ(under.touches, 0) << "nothing under the page hears a touch";
    }

    ASSERT_NE(open(desktop), nullptr);
    // The first Back is used up by the page, so the handler beneath still counts 0. The second
    // finds no page and gets through, which proves that the handler was registered all along.
    director->getKeypadDispatcher()->dispatchKey(engine::KeypadDispatcher::Key::Back);
    EXPECT_EQ(AchievementsPage::current(), nullptr) << "Back closes the page";
    EXPECT_EQ(under.keys, 0) << "and is not heard under it";
    director->getKeypadDispatcher()->dispatchKey(engine::KeypadDispatcher::Key::Back);
    EXPECT_EQ(under.keys, 1);
    // Once the page is gone, what is under it answers again.
    director->getTouchDispatcher()->touchBegan(1, row);
    director->getTouchDispatcher()->touchEnded(1, row);
    EXPECT_EQ(under.touches, 1);

    director->getTouchDispatcher()->removeDelegate(&under);
    director->getKeypadDispatcher()->removeDelegate(&under);
}

// Page number 1 is the login page, and the flag is already up when the call returns, with no frame
// in between. The last call pairs a known name with an integer signature: it must be refused, so
// the name alone does not select a method.
TEST_F(DesktopHostTest, OpeningTheLoginPageCompletesTheFirstLogin) {
    DesktopHost desktop("");
    EXPECT_FALSE(bridge->shouldRefreshFirstLogin());
    EXPECT_TRUE(call(desktop, HostMethods::gotoVelmoraBoxPage, HostArgument::ofInt(1)));
    EXPECT_TRUE(bridge->shouldRefreshFirstLogin());
    EXPECT_FALSE(desktop.callStaticVoidMethod("buyItem", "(I)V", HostArgument::ofInt(1)));
    Communication::setHost(nullptr);
}

}  // namespace
