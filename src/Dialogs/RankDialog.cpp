#include "Dialogs/RankDialog.h"

#include <cctype>
#include <cstdio>

#include "Dialogs/GetLifeDialog.h"
#include "Frontend/MenuLayer.h"
#include "Frontend/MenuStates.h"
#include "Platform/Communication.h"
#include "Platform/NetWorkData.h"
#include "Progress/LifeManager.h"
#include "Progress/PlayerProfile.h"
#include "Shell/SoundManager.h"
#include "Shell/TextManager.h"
#include "engine/layout/NodeLoader.h"

namespace {

const char* const kOpening = "RankUp";
const char* const kClosing = "RankDown";
// The notice that replaces row 1's name once the player has logged in to the portal.
const float kNoticeWidth = 350;
const float kNoticeHeight = 150;

// The login button's backgrounds: the layout's blue invites a login, green says it is done.
const char* const kLoggedInBackground = "img/ui/img_btn_small_green.png";
const char* const kLoggedInBackgroundLit = "img/ui/img_btn_small_green_highlight.png";

// Titles are upper-cased as the layout's button titles are.
std::string buttonTitle(const char* textId) {
    std::string title = TextManager::getText(textId);
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return title;
}

engine::ControlButton* findButton(engine::Node* root, const std::string& selector) {
    for (engine::Node* child : root->getChildren()) {
        auto* button = dynamic_cast<engine::ControlButton*>(child);
        if (button && button->getSelectorName() == selector) return button;
        if (engine::ControlButton* inner = findButton(child, selector)) return inner;
    }
    return nullptr;
}

std::string formatInt(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

void playButtonSound() {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}

}  // namespace

const int RankDialog::kExampleScores[kRows] = {200000, 150000, 100000};

const LayoutTable<RankDialog>& RankDialog::layoutTable() {
    static const LayoutTable<RankDialog> table{
        {
            bindMemberAt<&RankDialog::m_userBars, 0>("UserBar1"),
            bindMemberAt<&RankDialog::m_userBars, 1>("UserBar2"),
            bindMemberAt<&RankDialog::m_userBars, 2>("UserBar3"),
            bindMember<&RankDialog::m_myTopScoreLabel>("myTopScoreLabel"),
            bindMember<&RankDialog::m_rankDialogLayer>("RankDialogLayer"),
        },
        {
            bindSelector("BtnPalyGame", &RankDialog::onPressPlayButton),
            bindSelector("BtnClickedChievement", &RankDialog::onPressAchievementButton),
            bindSelector("BtnClickedSetting", &RankDialog::onPressSettingsButton),
            bindSelector("BtnclickedInVelmora", &RankDialog::onPressLogin),
            bindSelector("BtnClickedLoadingVelmora", &RankDialog::onPressLogin),
            bindSelector("BtnClickedHerttoVelmora", &RankDialog::onPressLogin),
        },
        {
            bindOperation<&RankDialog::thisRankLayerUp>("thisRankLayerUp"),
            bindOperation<&RankDialog::thisLayerup>("thisLayerup"),
            bindOperation<&RankDialog::thisLayerDownAndSettingup>("thisLayerDownAndSettingup"),
            bindOperation<&RankDialog::thisRankLayerDownCoinUp>("thisRankLayerDownCoinUp"),
            bindOperation<&RankDialog::thisRankLayerDownLifeUp>("thisRankLayerDownLifeUp"),
            bindOperation<&RankDialog::thisLayerDownAndBuyPropUp>("thisLayerDownAndBuyPropUp"),
            bindOperation<&RankDialog::completeAnimatioin>("completeAnimatioin"),
            bindOperation<&RankDialog::loadCachedRankData>("loadCachedRankData"),
            bindOperation<&RankDialog::checkLoginState>("checkLoginState"),
        },
        {
            bindQuery("getIsPlayButtonPressed", &RankDialog::getIsPlayButtonPressed),
        },
        {
            toState(kCodeSettings, SettingsState::sName),
            toState(kCodePurchaseCoin, PurchaseCoinState::sName),
            toState(kCodePurchaseLife, PurchaseLifeState::sName),
            toState(kCodeBuyProp, BuyPropState::sName),
        },
    };
    return table;
}

RankDialog::RankDialog() {
    Communication* host = Communication::getInstance();
    host->subscribeEvent(Communication::Event_Refresh_Rank_Info,
                         EventSubscriber(this, &RankDialog::refreshRankInfo));
    host->subscribeEvent(Communication::Event_On_Finished_First_Login,
                         EventSubscriber(this, &RankDialog::refreshDialogAfterFirstLogin));
}

RankDialog::~RankDialog() {
    Communication* host = Communication::getInstance();
    host->unsubscribeEvent(Communication::Event_Refresh_Rank_Info,
                           EventSubscriber(this, &RankDialog::refreshRankInfo));
    host->unsubscribeEvent(Communication::Event_On_Finished_First_Login,
                           EventSubscriber(this, &RankDialog::refreshDialogAfterFirstLogin));
}

// ---- layout loaded ---------------------------------------------------------------------------------

void RankDialog::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // Our file lookup has no pop-up for missing files to turn off: a missing file is only "not found".
    m_loginButton = findButton(this, kLoginSelector);
    showLoginState();
    // The host is asked for its list when the dialog opens, not while the menu is being built: on a
    // first launch it does not know the player yet.
    showStoredRows();
}

// ---- openings and closings -------------------------------------------------------------------------

void RankDialog::thisRankLayerUp() {
    loadCachedRankData();
    setFollowOnCode(kNothingFollows);
    if (m_myTopScoreLabel) m_myTopScoreLabel->setString(formatInt(PlayerProfile::loadHighestScore()));
    openWith(kOpening);
}

void RankDialog::thisLayerup() {
    openWith(kOpening);
    Communication::getInstance()->getRankList();
    checkLoginState();
}

void RankDialog::thisLayerDownAndSettingup() {
    closeWith(kClosing, kCodeSettings);
}

void RankDialog::thisRankLayerDownCoinUp() {
    closeWith(kClosing, kCodePurchaseCoin);
}

void RankDialog::thisRankLayerDownLifeUp() {
    closeWith(kClosing, kCodePurchaseLife);
}

void RankDialog::thisLayerDownAndBuyPropUp() {
    closeWith(kClosing, kCodeBuyProp);
}

void RankDialog::completeAnimatioin() {
    if (!m_isPlayButtonPressed) {
        m_isPlayButtonPressed = true;
        if (auto* menu = dynamic_cast<MenuLayer*>(getParent())) menu->playReduceLifeAnimation();
    }
    m_isPlayButtonPressed = false;
    setVisible(false);
}

// ---- rank rows -------------------------------------------------------------------------------------

void RankDialog::showRows(const RankRows& rows) {
    m_rowsSource = rows.source;
    const bool examples = rows.source == RankRows::Source::Examples;
    for (int index = 0; index < kRows; ++index) {
        UserBar* bar = m_userBars[index].get();
        // A row turned into the login notice stays the notice.
        if (!bar || bar->isNotice()) continue;
        const RankRows::Row& row = rows.rows[index];
        bar->setUserInfo(row.rank, row.name, row.score, "", "", "", "", row.self);
        bar->setExample(examples);
    }
}

bool RankDialog::showStoredRows() {
    // Both sources come from a board; the one that arrived last is the newer picture of it, and a row
    // is never pieced together from the two.
    RankRows rows;
    const bool found =
        PlayerProfile::loadRankListNewer()
            ? RankRows::fromRankListFile(kRankListFile, rows) || RankRows::fromCachedUpload(rows)
            : RankRows::fromCachedUpload(rows) || RankRows::fromRankListFile(kRankListFile, rows);
    // With no board anywhere: rows that show what the panel is for, and read as examples. Where a board
    // exists but has told us nothing yet (a new player), blank rows until its list comes.
    if (!found && NetWorkData::getRankServer().empty())
        rows = RankRows::examples(TextManager::getText(kExampleNameId), kExampleScores);
    showRows(rows);
    return found;
}

void RankDialog::loadCachedRankData() {
    showStoredRows();
    // A player with a score gets a fresh list after each post of it (the menu posts at its start); one
    // without a score, or without anything stored yet, would keep seeing an old list of others.
    if (!NetWorkData::getRankServer().empty() && !showsOwnRow()) Communication::getInstance()->getRankList();
}

bool RankDialog::showsOwnRow() const {
    for (const engine::RefPtr<UserBar>& bar : m_userBars)
        if (bar && bar->isPointSelf()) return true;
    return false;
}

bool RankDialog::refreshRankInfo(const CEventObject*) {
    RankRows rows;
    // A missing, unreadable or malformed list leaves the rows as they are.
    if (!RankRows::fromRankListFile(kRankListFile, rows)) return true;
    PlayerProfile::saveRankListNewer(true);
    showRows(rows);
    return true;
}

void RankDialog::showLoginState() {
    engine::ControlButton* button = m_loginButton.get();
    if (!button) return;
    const bool loggedIn = !PlayerProfile::loadFirstTimeLoginVelmoraBox();
    const std::string title = buttonTitle(loggedIn ? kLoggedInTitleId : kLoginTitleId);
    for (engine::ControlState state :
         {engine::ControlState::Normal, engine::ControlState::Highlighted, engine::ControlState::Disabled})
        button->setTitleForState(title, state);
    if (!loggedIn) return;  // the layout's look is the one that invites a login
    if (engine::SpriteFrame* normal = engine::NodeLoader::pictureFrame(kLoggedInBackground))
        button->setBackgroundSpriteFrameForState(normal, engine::ControlState::Normal);
    if (engine::SpriteFrame* lit = engine::NodeLoader::pictureFrame(kLoggedInBackgroundLit))
        button->setBackgroundSpriteFrameForState(lit, engine::ControlState::Highlighted);
}

void RankDialog::checkLoginState() {
    showLoginState();
    if (PlayerProfile::loadFirstTimeLoginVelmoraBox()) return;
    if (m_userBars[0])
        m_userBars[0]->showNotice(TextManager::getText("present_more_games"),
                                  engine::Size(kNoticeWidth, kNoticeHeight));
}

bool RankDialog::refreshDialogAfterFirstLogin(const CEventObject*) {
    if (!PlayerProfile::loadFirstTimeLoginVelmoraBox()) return true;  // paid before
    LifeManager::getInstance()->addLife(kFirstLoginRewardLives);
    PlayerProfile::saveFirstTimeLoginVelmoraBox();
    if (auto* menu = dynamic_cast<MenuLayer*>(getParent())) {
        menu->refreshLives();
        // The confirmation shows whatever amount it was last given (the layout's, or an earlier
        // purchase's): give it this gift's before it opens.
        if (GetLifeDialog* confirmation = menu->getGetLifeDialog())
            confirmation->setLifeNum(kFirstLoginRewardLives);
    }
    checkLoginState();
    requestState(GetLifeState::sName);
    return true;
}

// ---- buttons ---------------------------------------------------------------------------------------

void RankDialog::onPressPlayButton(engine::Ref*) {
    // Play does not look at the busy flag: the shop opens whatever else is being handled.
    playButtonSound();
    thisLayerDownAndBuyPropUp();
}

void RankDialog::onPressSettingsButton(engine::Ref*) {
    if (m_isPlayButtonPressed) return;
    m_isPlayButtonPressed = true;
    playButtonSound();
    thisLayerDownAndSettingup();
    m_isPlayButtonPressed = false;
}

void RankDialog::onPressAchievementButton(engine::Ref*) {
    if (m_isPlayButtonPressed) return;
    playButtonSound();
    m_isPlayButtonPressed = true;
    Communication::getInstance()->gotoVelmoraBoxPage(kPortalAchievementPage);
    m_isPlayButtonPressed = false;
}

void RankDialog::onPressLogin(engine::Ref*) {
    if (m_isPlayButtonPressed) return;
    bool firstLoginDue = PlayerProfile::loadFirstTimeLoginVelmoraBox();
    playButtonSound();
    Communication::getInstance()->gotoVelmoraBoxPage(firstLoginDue ? kPortalFirstLoginPage
                                                                   : kPortalLoginPage);
}
