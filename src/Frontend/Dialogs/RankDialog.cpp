/*
 * Fills and refreshes three rank rows and sends the player on to the other dialogs. The rows start
 * with placeholders and then take data from two sources: ranks cached in the profile, read at the
 * menu's opening, and the host's list file, read when its event arrives. Once the list has written
 * a row, m_rowsFromList shuts out the cached ranks. Buttons close the dialog with a follow-on code
 * that the layout table maps to a state, or ask the host to open a portal page.
 */
#include "Frontend/Dialogs/RankDialog.h"

#include <cinttypes>
#include <cstdio>

#include "Frontend/Dialogs/GetLifeDialog.h"
#include "Frontend/MenuLayer.h"
#include "Frontend/MenuStates.h"
#include "Platform/Communication.h"
#include "Progress/LifeManager.h"
#include "Progress/PlayerProfile.h"
#include "Shell/SoundManager.h"
#include "Shell/TextManager.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PropertyList.h"

namespace {

const char* const kTag = "RankDialog";
const char* const kOpening = "RankUp";
const char* const kClosing = "RankDown";
// The notice that replaces row 1's name once the player has logged in to the portal.
const float kNoticeWidth = 350;
const float kNoticeHeight = 150;

// Sixteen bytes are enough for a 32-bit int: the longest, -2147483648, takes 11 characters and the
// terminator.
std::string formatInt(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

void playButtonSound() {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}

}  // namespace

const char* const RankDialog::kPlaceholderNames[kRows] = {"Ruby", "Jade", "Opal"};
const int RankDialog::kPlaceholderScores[kRows] = {200000, 150000, 100000};

// Three differently named login selectors lead to the one onPressLogin. A new closing needs both a
// code and a toState entry here, or no state is tied to its code.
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

// Both subscriptions made in the constructor are withdrawn with the same event and method pairs,
// so that no host event is delivered to a destroyed dialog.
RankDialog::~RankDialog() {
    Communication* host = Communication::getInstance();
    host->unsubscribeEvent(Communication::Event_Refresh_Rank_Info,
                           EventSubscriber(this, &RankDialog::refreshRankInfo));
    host->unsubscribeEvent(Communication::Event_On_Finished_First_Login,
                           EventSubscriber(this, &RankDialog::refreshDialogAfterFirstLogin));
}

// The limit itself is still shown plainly: 9999 gives "9999", and 10000 is the first to give
// "+9999".
std::string RankDialog::formatRank(int rank) {
    if (rank > kHighestShownRank) return "+" + formatInt(kHighestShownRank);
    return formatInt(rank);
}

// ---- layout loaded: placeholders -------------------------------------------------------------------

void RankDialog::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // Our file lookup has no pop-up for missing files to turn off: a missing file is only "not found".
    for (int row = 0; row < kRows; ++row) {
        UserBar* bar = m_userBars[row].get();
        // A bar the layout did not supply is skipped; the other rows are still filled.
        if (!bar) continue;
        char rank[16];
        std::snprintf(rank, sizeof rank, "%04d", row + 1);
        // The last argument marks the player's own row, here the first. showRow never changes that
        // mark; only the host's list sets it again.
        bar->setUserInfo(rank, kPlaceholderNames[row], formatInt(kPlaceholderScores[row]), "", "", "", "",
                         row == 0);
    }
}

// ---- openings and closings -------------------------------------------------------------------------

void RankDialog::thisRankLayerUp() {
    loadCachedRankData();
    // Clears the code left by an earlier closing, so that the end of this opening does not lead to
    // another state.
    setFollowOnCode(kNothingFollows);
    if (m_myTopScoreLabel) m_myTopScoreLabel->setString(formatInt(PlayerProfile::loadHighestScore()));
    openWith(kOpening);
}

void RankDialog::thisLayerup() {
    openWith(kOpening);
    // The list is only requested here. The rows change later, when the host's event calls
    // refreshRankInfo; until then they keep what they had, as this opening does not read the
    // cached ranks.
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
        // Set during the call so that a nested completion arriving from inside it would not start
        // the life animation twice. A call that finds the flag already set skips the animation,
        // but still clears the flag and hides the dialog.
        m_isPlayButtonPressed = true;
        if (auto* menu = dynamic_cast<MenuLayer*>(getParent())) menu->playReduceLifeAnimation();
    }
    m_isPlayButtonPressed = false;
    setVisible(false);
}

// ---- rank rows -------------------------------------------------------------------------------------

void RankDialog::showRow(int index, int rank, int score) {
    // Writes only rank and score, leaving the name and the own-row mark alone. The rank goes
    // through formatRank without padding, so 7 shows as "7", where refreshRankInfo would show
    // "0007".
    UserBar* bar = m_userBars[index].get();
    if (!bar) return;
    bar->setRankNUM(formatRank(rank));
    bar->setUserTopScore(formatInt(score));
}

void RankDialog::loadCachedRankData() {
    // The list names its rows' players; the cached ranks under its names would mix two players a row.
    // Within one dialog's life the list is never older than the cached reply: a round, and with it a
    // new upload, rebuilds the menu.
    if (m_rowsFromList) return;
    int my = PlayerProfile::loadmyselfRank();
    if (my == 0) return;  // no upload has told us a rank yet
    // The player's own row is the first when leading, otherwise the middle one; names stay as they are.
    int self = my == 1 ? 0 : 1;
    // With rank 57 the player takes row index 1 and the front record row 0. With rank 1 nobody is
    // ahead, so the player takes row 0 and the front record fills row 1. The later record goes to
    // row 2 in both cases.
    int front = my == 1 ? 1 : 0;
    showRow(self, my, PlayerProfile::loadHighestScore());
    showRow(front, PlayerProfile::loadFrontRank(), PlayerProfile::loadFrontscore());
    showRow(2, PlayerProfile::loadLaterRan(), PlayerProfile::loadLaterscore());
}

// Unusable data is not treated as a failure: each early return leaves the rows as they were and
// still answers true. The event's payload is not read; the file is the only source.
bool RankDialog::refreshRankInfo(const CEventObject*) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Before the host's first list there is no file: that is normal, not an error.
    if (!files->isFileExist(kRankListFile)) return true;
    std::string document = files->getStringFromFile(kRankListFile);
    if (document.empty()) return true;
    engine::PlistValue root;
    if (!engine::PropertyList::readString(document, root)) return true;  // the reader has said why
    const engine::PlistValue* list = root.find("RankInfos");
    if (!list || !list->isArray()) {
        ENGINE_LOGW(kTag, "%s has no \"RankInfos\" list; the rows are kept", kRankListFile);
        return true;
    }
    // Bounded by both the rows and the list: with two entries the third row keeps its old content,
    // and a fourth entry is ignored.
    for (int row = 0; row < kRows && row < static_cast<int>(list->size()); ++row) {
        const engine::PlistValue& entry = list->at(row);
        UserBar* bar = m_userBars[row].get();
        if (!bar) continue;
        if (!entry.isDict()) {
            ENGINE_LOGW(kTag, "entry %d of %s is not a dictionary; row %d is kept", row, kRankListFile,
                        row + 1);
            continue;
        }
        char rank[32];
        // PRId64 matches the 64-bit integer on every platform. The width pads but does not cap: 12
        // becomes "0012", while 12345 stays "12345" with no "+9999" form.
        std::snprintf(rank, sizeof rank, "%04" PRId64, entry["rankNumber"].asInteger());
        bar->setUserInfo(rank, entry["name"].asString(), entry["score"].asString(), "", "", "", "",
                         entry["isSelf"].asString() == "1");
        // Set only after a row has really been written, so a list without a single usable entry
        // leaves the cached ranks in use. Nothing here clears it again.
        m_rowsFromList = true;
    }
    return true;
}

void RankDialog::checkLoginState() {
    // The flag reads true while the first-login bonus is still due, so the notice appears only
    // once it is false.
    if (PlayerProfile::loadFirstTimeLoginVelmoraBox()) return;
    if (m_userBars[0])
        m_userBars[0]->showNotice(TextManager::getText("present_more_games"),
                                  engine::Size(kNoticeWidth, kNoticeHeight));
}

bool RankDialog::refreshDialogAfterFirstLogin(const CEventObject*) {
    // This guard makes the reward one-time: the event may arrive again, but after the flag has
    // been saved below no more lives are added.
    if (!PlayerProfile::loadFirstTimeLoginVelmoraBox()) return true;  // paid before
    LifeManager::getInstance()->addLife(kFirstLoginRewardLives);
    PlayerProfile::saveFirstTimeLoginVelmoraBox();
    // The lives are already added and the flag saved by now, so a parent that is not a MenuLayer
    // costs only the refreshed display and the confirmation's amount.
    if (auto* menu = dynamic_cast<MenuLayer*>(getParent())) {
        menu->refreshLives();
        // The confirmation shows whatever amount it was last given (the layout's, or an earlier
        // purchase's): give it this gift's before it opens.
        if (GetLifeDialog* confirmation = menu->getGetLifeDialog())
            confirmation->setLifeNum(kFirstLoginRewardLives);
    }
    // Has to follow the save above, because it returns early for as long as the flag still reads
    // true.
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
    // The flag is raised around the closing call and lowered before returning, so it stops presses
    // that arrive during the handler, not those made after it.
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
    // Only chooses the page, 1 while the bonus is due and 3 afterwards. The reward itself waits
    // for the host's event and refreshDialogAfterFirstLogin. Unlike the settings and achievement
    // handlers, this one checks the busy flag without raising it.
    bool firstLoginDue = PlayerProfile::loadFirstTimeLoginVelmoraBox();
    playButtonSound();
    Communication::getInstance()->gotoVelmoraBoxPage(firstLoginDue ? kPortalFirstLoginPage
                                                                   : kPortalLoginPage);
}
