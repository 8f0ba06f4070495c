// The main menu's rank dialog, read from the shipped layout inside a real menu scene: placeholders,
// the cached ranks with the player's row, the host's rank list file, the first-login reward, the
// buttons with their busy flag, and what follows when a timeline ends.
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>

#include "Frontend/Dialogs/GetLifeDialog.h"
#include "Frontend/Dialogs/RankDialog.h"
#include "Platform/Communication.h"
#include "Platform/HostUpcalls.h"
#include "Shell/Start/LoadingScene.h"
#include "Shell/TextManager.h"
#include "engine/base/Log.h"
#include "game/frontend/FrontendFixture.h"

namespace {

// Records the host methods called with their integer argument; `during` runs inside a call, as if the
// host answered while the library is still in the handler that called it.
class PortalHost : public HostUpcalls {
public:
    // Only an integer argument becomes part of the record, so a page request reads
    // "gotoVelmoraBoxPage 4" while a call with another kind of argument is kept as its bare name,
    // such as "getRankList". The expected lists in the tests rely on this format.
    bool callStaticVoidMethod(const char* name, const char*, const HostArgument& argument) override {
        std::string call = name;
        if (argument.kind == HostArgument::Kind::Int) call += " " + std::to_string(argument.number);
        calls.push_back(call);
        if (during) {
            // The callback is moved to a local and the member cleared before it runs. It therefore
            // fires for one host call only: a host call made from inside it is recorded but does
            // not start it again, and the callable stays alive until it returns.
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
        FrontendFixture::SetUp();
        // The host writes its rank list into the data directory, which the game searches first.
        engine::FileUtils::getInstance()->addSearchPath((m_root / "data").string(), true);
        // The bridge is a singleton that outlives the test while m_host is a member of the
        // fixture, so TearDown must detach it again by passing null.
        Communication::getInstance()->setHost(&m_host);
        drainBridge();
        TextManager::loadLocalizationFile("Language/en/loc-kit.plist");
        // The new sink captures this fixture. TearDown has to put the previous sink back before
        // the object is destroyed, or the next log message would write into a dead vector.
        m_previousSink = engine::setLogSink(
            [this](engine::LogLevel level, const std::string& tag, const std::string& message) {
                if (level >= engine::LogLevel::Warn) warnings.push_back(tag + ": " + message);
            });
    }

    void TearDown() override {
        engine::setLogSink(m_previousSink);
        TextManager::unload();
        Communication::setHost(nullptr);
        drainBridge();
        FrontendFixture::TearDown();
    }

    // Another test may have left a report of the host pending.
    static void drainBridge() {
        Communication* bridge = Communication::getInstance();
        // The flags are lowered without calling update(), so a leftover report is dropped rather
        // than delivered to a dialog. SetUp does this for what came before, TearDown for what
        // follows.
        bridge->setShouldRefreshRankInfo(false);
        bridge->setShouldRefreshCoin(false, 0);
        bridge->setShoudRefreshFirstLogin(false);
    }

    // Profile values that the opening should show have to be saved before this call. The result is
    // null when there is no menu layer, which is why the tests assert on it before using the
    // dialog.
    RankDialog* openMainMenu() {
        m_menu = openMenu(FrontendManager::ENTRY_SPLASH_MENU);
        RankDialog* dialog = menuLayer() ? menuLayer()->getRankDialog() : nullptr;
        frames(40);  // "RankUp" has ended
        return dialog;
    }

    // Reads through m_menu, which is null until openMainMenu() has run.
    std::string state() const { return m_menu->getFSM()->GetCurrentState(); }

    // Overwrites an earlier list, so one test can install several in turn. Copying the file
    // changes nothing on screen by itself; the rows are compared only after hostReportsRankList()
    // has announced it.
    void installRankList(const char* fixture) {
        std::filesystem::path target = m_root / "data" / "xml" / "RankInfos.plist";
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(std::filesystem::path(envDir("GLINTFALL_FIXTURES")) / "rank" / fixture,
                                   target, std::filesystem::copy_options::overwrite_existing);
    }

    // What the host reports on its thread, handed over as the menu's next frame does.
    static void hostReportsRankList() {
        // Raising the flag only leaves the report pending; update() is the step that hands it to
        // the subscribers, here within the same call, so the tests can check the result without
        // running a frame.
        Communication::getInstance()->setShouldRefreshRankInfo(true);
        Communication::getInstance()->update();
    }
    static void hostReportsFirstLogin() {
        Communication::getInstance()->setShoudRefreshFirstLogin(true);
        Communication::getInstance()->update();
    }

    // Returns the strings as displayed, after any zero padding, "+9999" cap or shortening of the
    // name, not the values that were passed in.
    static Row row(RankDialog* dialog, int index) {
        UserBar* bar = dialog->getUserBar(index);
        return {bar->getRankLabel()->getString(), bar->getNameLabel()->getString(),
                bar->getTopScoreLabel()->getString()};
    }

    // Depth-first search by selector name. A child is tested before its own descendants, nodes
    // that are not buttons are still searched, and the root itself is not considered. Null means
    // that no button below the root carries the selector.
    static engine::ControlButton* button(engine::Node* root, const std::string& selector) {
        for (engine::Node* child : root->getChildren()) {
            auto* found = dynamic_cast<engine::ControlButton*>(child);
            if (found && found->getSelectorName() == selector) return found;
            if (engine::ControlButton* inner = button(child, selector)) return inner;
        }
        return nullptr;
    }
    // Sends the control event instead of calling the handler, so the layout's binding of the
    // selector is tested too. A failed assertion here returns from this helper only; the calling
    // test goes on.
    static void press(RankDialog* dialog, const std::string& selector) {
        engine::ControlButton* found = button(dialog, selector);
        ASSERT_NE(found, nullptr) << selector;
        found->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
    }

    PortalHost m_host;
    FrontendManager* m_menu = nullptr;
    std::vector<std::string> warnings;
    engine::LogSink m_previousSink;
};

TEST_F(RankDialogTest, ShowsTheBestScoreAndPlaceholdersBeforeAnyRankData) {
    PlayerProfile::saveHighestScore(4321);
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(state(), "SplashMenuState");
    EXPECT_EQ(dialog->getPosition(), engine::Point(0, 0));  // on screen
    EXPECT_EQ(dialog->getTopScoreLabel()->getString(), "4321");
    for (int i = 0; i < RankDialog::kRows; ++i) {
        char rank[8];
        // Four digits with leading zeros, so row 0 expects "0001"; with the terminator that takes
        // five of the eight bytes.
        std::snprintf(rank, sizeof rank, "%04d", i + 1);
        EXPECT_EQ(row(dialog, i), (Row{rank, RankDialog::kPlaceholderNames[i],
                                       std::to_string(RankDialog::kPlaceholderScores[i])}));
        EXPECT_EQ(dialog->getUserBar(i)->isPointSelf(), i == 0);
    }
    // A literal on purpose: the loop compares the labels with the dialog's own constants and would
    // follow any change to them, while this pins the third row's score.
    EXPECT_EQ(row(dialog, 2)[2], "100000");
    EXPECT_NE(button(dialog, "BtnPalyGame"), nullptr);
}

// One set of saved profile values and the rows they should give. The name column is left empty in
// the cases because the test fills in the placeholder before comparing.
struct CachedRankCase {
    int myRank, best, frontRank, frontScore, laterRank, laterScore;
    Row rows[3];  // ranks and scores; names must stay the placeholders
};

// GoogleTest picks this overload up for the parameter's type and uses it in its messages, which
// otherwise would show the struct as raw bytes.
void PrintTo(const CachedRankCase& c, std::ostream* out) {
    *out << "my rank " << c.myRank;
}

class CachedRanks : public RankDialogTest, public testing::WithParamInterface<CachedRankCase> {};

// With rank 57 the front neighbour 56 takes row 1, the player row 2 and the later neighbour 58 row
// 3. With rank 1 the player takes row 1, and the saved "front" pair (2, 800) moves down to row 2,
// followed by the "later" pair (3, 700).
TEST_P(CachedRanks, PutThePlayerFirstWhenLeadingAndInTheMiddleOtherwise) {
    const CachedRankCase& c = GetParam();
    PlayerProfile::saveMyselfRank(c.myRank);
    PlayerProfile::saveHighestScore(c.best);
    PlayerProfile::saveFrontRank(c.frontRank);
    PlayerProfile::savefrontTopScore(c.frontScore);
    PlayerProfile::saveLaterRank(c.laterRank);
    PlayerProfile::saveLaterTopScore(c.laterScore);
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < RankDialog::kRows; ++i) {
        Row expected = c.rows[i];
        expected[1] = RankDialog::kPlaceholderNames[i];
        EXPECT_EQ(row(dialog, i), expected) << "row " << i + 1;
    }
}

// Cached ranks are shown without padding, "57" and not "0057". The cap applies above 9999: 9999 is
// still printed as it is, while 10000 and 12345 both become "+9999". It is decided for each row
// separately and leaves the scores alone.
INSTANTIATE_TEST_SUITE_P(
    Ranks, CachedRanks,
    testing::Values(
        CachedRankCase{1, 900, 2, 800, 3, 700, {{"1", "", "900"}, {"2", "", "800"}, {"3", "", "700"}}},
        CachedRankCase{
            57, 5000, 56, 5100, 58, 4900, {{"56", "", "5100"}, {"57", "", "5000"}, {"58", "", "4900"}}},
        CachedRankCase{
            12345, 10, 12344, 11, 12346, 9, {{"+9999", "", "11"}, {"+9999", "", "10"}, {"+9999", "", "9"}}},
        CachedRankCase{
            9999, 10, 9998, 11, 10000, 9, {{"9998", "", "11"}, {"9999", "", "10"}, {"+9999", "", "9"}}},
        // No rank known yet: the placeholders stay.
        CachedRankCase{
            0, 10, 5, 11, 6, 9, {{"0001", "", "200000"}, {"0002", "", "150000"}, {"0003", "", "100000"}}}));

TEST_F(RankDialogTest, TheHostsRankListFillsTheRowsItHas) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    installRankList("four_entries.plist");
    hostReportsRankList();
    // Ranks from the host's list are padded to four digits, unlike the cached ones. The list also
    // decides which row is the player's own, here the second, although the placeholders had marked
    // the first.
    EXPECT_EQ(row(dialog, 0), (Row{"0041", "Mirela", "98765"}));
    EXPECT_EQ(row(dialog, 1), (Row{"0042", "You", "97000"}));
    EXPECT_EQ(row(dialog, 2), (Row{"0043", "Tobias", "95120"}));
    EXPECT_FALSE(dialog->getUserBar(0)->isPointSelf());
    EXPECT_TRUE(dialog->getUserBar(1)->isPointSelf());

    // One entry, then one that is no entry at all: only the first row changes.
    installRankList("short_list.plist");
    hostReportsRankList();
    EXPECT_EQ(row(dialog, 0), (Row{"0007", "さくら", "5000"}));
    EXPECT_TRUE(dialog->getUserBar(0)->isPointSelf());
    // These are the values of the first list, not placeholders: a row without a usable entry is
    // left as it stands instead of being reset.
    EXPECT_EQ(row(dialog, 1), (Row{"0042", "You", "97000"}));
    EXPECT_EQ(row(dialog, 2), (Row{"0043", "Tobias", "95120"}));
}

TEST_F(RankDialogTest, AnOpeningAfterTheHostsListKeepsEachRowsPlayerWhole) {
    // A cached reply of an upload, then the host's list (it usually arrives while the launch's dialogs
    // are up): a later opening of the dialog must not write the cached ranks under the list's names.
    PlayerProfile::saveMyselfRank(57);
    PlayerProfile::saveHighestScore(5000);
    PlayerProfile::saveFrontRank(56);
    PlayerProfile::savefrontTopScore(5100);
    PlayerProfile::saveLaterRank(58);
    PlayerProfile::saveLaterTopScore(4900);
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(row(dialog, 1)[0], "57") << "the cached ranks before any list";
    installRankList("four_entries.plist");
    hostReportsRankList();
    // The cached ranks are still in the profile at this point. If this opening applied them again,
    // the second row would pair rank 57 and score 5000 with the list's name "You" and lose 0042
    // and 97000.
    dialog->thisRankLayerUp();
    frames(40);
    EXPECT_EQ(row(dialog, 0), (Row{"0041", "Mirela", "98765"}));
    EXPECT_EQ(row(dialog, 1), (Row{"0042", "You", "97000"}));
    EXPECT_EQ(row(dialog, 2), (Row{"0043", "Tobias", "95120"}));
}

TEST_F(RankDialogTest, ANameTooLongForItsRowIsShortenedClearOfTheScore) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    UserBar* bar = dialog->getUserBar(0);
    const std::string names[] = {"Maximiliana von Sternberg-Hohenlohe",
                                 "ひまわり組のさくらさんとゆかいな仲間たち"};
    for (const std::string& name : names) {
        bar->setUserInfo("0001", name, "1234567", "", "", "", "", false);
        const std::string shown = bar->getNameLabel()->getString();
        ASSERT_GT(shown.size(), 3u);
        // The ellipsis takes three bytes in UTF-8, so the last three bytes of the label are
        // compared, and the next check takes everything before them as an unchanged prefix of the
        // full name.
        EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << shown;
        EXPECT_EQ(name.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << "a prefix of " << name;
        engine::LabelTTF* score = bar->getTopScoreLabel();
        // The name runs to the right from its position and the score to the left from its own, so
        // this compares the name's right edge with the score's left edge.
        EXPECT_LT(bar->getNameLabel()->getPosition().x + bar->getNameLabel()->getContentSize().width,
                  score->getPosition().x - score->getContentSize().width);
    }
    // A short name set afterwards appears whole, so the earlier shortening leaves nothing behind
    // in the label.
    bar->setUserName("Ann");
    EXPECT_EQ(bar->getNameLabel()->getString(), "Ann");
}

TEST_F(RankDialogTest, AMissingListIsQuietAndABadOneKeepsTheRows) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    Row placeholder = row(dialog, 0);

    // Messages logged while the menu opened are discarded, so that only the missing list can fail
    // the check below.
    warnings.clear();
    hostReportsRankList();  // the host has not written a list yet
    EXPECT_EQ(row(dialog, 0), placeholder);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    for (const char* fixture : {"empty.plist", "truncated.plist", "no_rank_list.plist"}) {
        installRankList(fixture);
        hostReportsRankList();
        for (int i = 0; i < RankDialog::kRows; ++i)
            EXPECT_EQ(row(dialog, i)[1], RankDialog::kPlaceholderNames[i]) << fixture;
    }
}

TEST_F(RankDialogTest, TheFirstPortalLoginPaysTenLivesOnce) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    const int lives = LifeManager::getInstance()->getLifeCount();
    // True means that the first login is still to come. Paying the reward turns it false, and that
    // saved flag is what makes the second report below pay nothing.
    ASSERT_TRUE(PlayerProfile::loadFirstTimeLoginVelmoraBox());

    hostReportsFirstLogin();
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), lives + RankDialog::kFirstLoginRewardLives);
    // The live count and the saved one are checked separately, since the reward has to reach the
    // profile as well as the running LifeManager.
    EXPECT_EQ(PlayerProfile::loadLives(), lives + RankDialog::kFirstLoginRewardLives);
    EXPECT_FALSE(PlayerProfile::loadFirstTimeLoginVelmoraBox());
    EXPECT_EQ(state(), "GetLifeState");
    EXPECT_EQ(menuLayer()->getGetLifeDialog()->getLifeNumLabel()->getString(), "10");  // not the layout's 5
    // The label carries the lives beyond five: starting from 5, the reward gives 15 and the label
    // reads "+10".
    EXPECT_EQ(menuLayer()->getLifeLabel()->getString(), "+" + std::to_string(lives + 10 - 5));
    // Row 1 has become the notice.
    engine::LabelTTF* notice = dialog->getUserBar(0)->getNameLabel();
    EXPECT_EQ(notice->getString(), TextManager::getText("present_more_games"));
    // The comparison above would also pass if the text lookup merely gave back its key, so this
    // rules out a missing translation.
    EXPECT_NE(notice->getString(), "present_more_games");
    EXPECT_EQ(notice->getDimensions(), engine::Size(350, 150));
    EXPECT_FALSE(dialog->getUserBar(0)->getRankLabel()->isVisible());  // the notice has the row
    EXPECT_FALSE(dialog->getUserBar(0)->getTopScoreLabel()->isVisible());
    EXPECT_TRUE(dialog->getUserBar(1)->getTopScoreLabel()->isVisible());

    // The menu has to be back in its resting state first; otherwise a second report that wrongly
    // opened the reward dialog could not be told from the first one's GetLifeState.
    m_menu->getFSM()->TransitionTo(SplashMenuState::sName);
    frames(30);
    hostReportsFirstLogin();
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), lives + RankDialog::kFirstLoginRewardLives);
    EXPECT_EQ(state(), "SplashMenuState");
}

TEST_F(RankDialogTest, PortalButtonsOpenTheLoginPageByTheFirstLoginAndTheAchievementPage) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    press(dialog, "BtnclickedInVelmora");
    dialog->onPressLogin(nullptr);  // the two selectors the layout does not place share the handler
    press(dialog, "BtnClickedChievement");
    // Marks the first login as done. From here the same login button asks for page 3 instead of
    // page 1, which is the last entry in the expected calls.
    PlayerProfile::saveFirstTimeLoginVelmoraBox();
    press(dialog, "BtnclickedInVelmora");
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"gotoVelmoraBoxPage 1", "gotoVelmoraBoxPage 1",
                                                      "gotoVelmoraBoxPage 4", "gotoVelmoraBoxPage 3"}));
    // One sound for each of the four presses, including the one made by calling the handler
    // directly.
    EXPECT_EQ(buttonSounds(), 4);
    EXPECT_FALSE(dialog->getIsPlayButtonPressed());
    EXPECT_EQ(state(), "SplashMenuState");
}

TEST_F(RankDialogTest, APressWhileAHandlerRunsIsIgnoredExceptPlay) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    bool busyInside = false;
    int soundsInside = -1;
    // While the achievement page is being opened, every other button is pressed once more.
    m_host.during = [&](const std::string&) {
        // Runs inside the outer press, after its sound and before its handler has returned, so the
        // flag must read as set here.
        busyInside = dialog->queryFlag("getIsPlayButtonPressed");
        press(dialog, "BtnClickedChievement");
        press(dialog, "BtnClickedSetting");
        press(dialog, "BtnclickedInVelmora");
        menuLayer()->onPressBuyCoin(nullptr);  // the shop buttons only sound
        menuLayer()->onPressBuyLife(nullptr);
        soundsInside = buttonSounds();
        // Had the settings press been accepted, its closing would already have stored a follow-on
        // code.
        EXPECT_EQ(dialog->getFollowOnCode(), Dialog::kNothingFollows);
        press(dialog, "BtnPalyGame");  // play does not look at the flag
    };
    press(dialog, "BtnClickedChievement");
    EXPECT_TRUE(busyInside);
    EXPECT_EQ(soundsInside, 3);  // the first press and the two shop buttons
    // The fourth sound belongs to play. The three ignored presses made none, and the single host
    // call below shows that neither the repeated achievement press nor the login press got
    // through.
    EXPECT_EQ(buttonSounds(), 4);
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"gotoVelmoraBoxPage 4"});
    EXPECT_FALSE(dialog->getIsPlayButtonPressed());
    // The code set by the nested play press survives the end of the outer handler, which clears
    // only the busy flag; the frames below then carry the menu on to the item prompt.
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

// A closing stores its code first and starts "RankDown"; the state changes only when that timeline
// ends. Checking after 5 frames and again after 25 catches both a change that comes too early and
// one that does not come.
TEST_P(Closings, TheEndOfRankDownActsOnTheCode) {
    const ClosingCase& c = GetParam();
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    if (*c.operation) {
        ASSERT_TRUE(dialog->runOperation(c.operation));
    } else {
        // The code must be in place before the timeline runs, because the end of the timeline
        // reads it.
        dialog->setFollowOnCode(c.code);
        dialog->getAnimationManager()->runAnimationsForSequenceNamed("RankDown");
    }
    EXPECT_EQ(dialog->getFollowOnCode(), c.code);
    frames(5);
    EXPECT_EQ(state(), "SplashMenuState");  // not before the timeline ends
    frames(20);
    EXPECT_EQ(state(), c.nextState);
    EXPECT_EQ(dialog->getPosition().y, -1000);  // below the screen
}

// The last two cases carry codes with no follow-up: the dialog still leaves the screen, but the
// menu stays in its splash state.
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
    // The flag covers the handler only, not the closing timeline, which is still running at this
    // point.
    EXPECT_FALSE(dialog->getIsPlayButtonPressed());
    frames(25);
    EXPECT_EQ(state(), "SettingsState");
}

TEST_F(RankDialogTest, TheHeartAnimationsEndTakesALifeAndStartsTheRound) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    const int lives = LifeManager::getInstance()->getLifeCount();
    // With no lives the operation starts nothing, as the next test shows, so the checks below need
    // at least one.
    ASSERT_GT(lives, 0);
    ASSERT_TRUE(dialog->runOperation("completeAnimatioin"));
    // No frames are run in between: the life is taken and the scene changed within the operation
    // itself.
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), lives - 1);
    EXPECT_EQ(LoadingScene::getLoadingContent(), LOADING_GAME);
    EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneId(), SCENE_LOADING);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->getIsPlayButtonPressed());
}

TEST_F(RankDialogTest, WithoutALifeTheHeartAnimationsEndStartsNothing) {
    // Saved before the menu opens, so that the dialog starts out with no life to spend. The count
    // must then stay at 0 and not drop to -1.
    PlayerProfile::saveLives(0);
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    dialog->completeAnimatioin();
    EXPECT_EQ(LifeManager::getInstance()->getLifeCount(), 0);
    EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneId(), SCENE_FRONTEND);
    EXPECT_FALSE(dialog->getIsPlayButtonPressed());
}

TEST_F(RankDialogTest, TheItemPromptsOpeningAsksForAFreshListAndShowsTheLoginNotice) {
    RankDialog* dialog = openMainMenu();
    ASSERT_NE(dialog, nullptr);
    // Leaves a follow-on code behind, so that the check after "thisLayerup" proves the opening
    // clears it. Without this step the code might have been empty all along.
    dialog->runOperation("thisLayerDownAndBuyPropUp");
    dialog->runOperation("thisLayerup");
    EXPECT_EQ(dialog->getFollowOnCode(), Dialog::kNothingFollows);
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"getRankList"});
    EXPECT_EQ(row(dialog, 0)[1], RankDialog::kPlaceholderNames[0]);  // first login still to come

    PlayerProfile::saveFirstTimeLoginVelmoraBox();
    dialog->thisLayerup();
    EXPECT_EQ(row(dialog, 0)[1], TextManager::getText("present_more_games"));
    frames(40);
    // The code of the abandoned closing must not take effect later: after the timelines have had
    // time to end, the menu has not moved on to the item prompt.
    EXPECT_EQ(state(), "SplashMenuState");
}

TEST_F(RankDialogTest, SubscriptionsLastAsLongAsTheDialog) {
    Communication* bridge = Communication::getInstance();
    // The bridge is shared by the whole process, so the test compares against the count found here
    // instead of assuming zero.
    const std::size_t before = bridge->subscriberCount(Communication::Event_Refresh_Rank_Info);
    ASSERT_NE(openMainMenu(), nullptr);
    EXPECT_EQ(bridge->subscriberCount(Communication::Event_Refresh_Rank_Info), before + 1);
    EXPECT_EQ(bridge->subscriberCount(Communication::Event_On_Finished_First_Login), before + 1);
    // Resetting the director and the scene manager ends the menu scene, and the dialog's
    // subscriptions must go with it; a leftover one would call into a destroyed dialog at the next
    // report.
    engine::Director::getInstance()->reset();
    SceneManager::getInstance()->reset();
    EXPECT_EQ(bridge->subscriberCount(Communication::Event_Refresh_Rank_Info), before);
    hostReportsFirstLogin();  // nobody left to pay it
    // A report that nobody receives leaves the first login unspent, so the reward is not used up
    // without being paid.
    EXPECT_TRUE(PlayerProfile::loadFirstTimeLoginVelmoraBox());
}

}  // namespace
