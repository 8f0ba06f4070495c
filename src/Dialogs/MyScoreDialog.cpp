/*
 * Books a finished round once and shows its result. thisLayerUp clears m_booked and plays the
 * opening, whose end calls playAction through the kOpening code; that pays coins, applies the
 * level bonus, stores a new best, records achievements and adds experience. updateScore then
 * counts the label up to m_finalScore. The confirm button leads to the level-up dialog, a waiting
 * achievement or the main menu, in that order.
 */
#include "Dialogs/MyScoreDialog.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "Frontend/MenuLayer.h"
#include "Frontend/MenuStates.h"
#include "Game/GameLogic.h"
#include "Platform/NetWorkData.h"
#include "Progress/AchievementManager.h"
#include "Progress/LevelManager.h"
#include "Progress/PlayerProfile.h"
#include "Progress/SaturatedSum.h"
#include "Shell/SoundManager.h"
#include "Shell/Tween.h"
#include "engine/base/Log.h"

namespace {

const char* const kTag = "MyScoreDialog";
const char* const kUpTimeline = "GameoverUp";
const char* const kDownTimeline = "GameoverDown";
const char* const kCountUpKey = "updateScore";

// Shared by all instances of the dialog. While it is empty, playAction reads the figures from
// GameLogic.
MyScoreDialog::RoundSource g_roundSource;

// Reads the live game logic at booking time, so its counters must still hold the finished round
// when playAction runs.
MyScoreDialog::RoundFigures figuresOfTheRoundLogic() {
    GameLogic* logic = GameLogic::getInstance();
    MyScoreDialog::RoundFigures round;
    round.score = logic->getScore();
    round.oneTapScore = logic->getOneTapScore();
    round.fireRingTimes = logic->getFireRingTimes();
    round.eliminatedDiamonds = logic->getEliminateDiamondCount();
    round.bombsUsed = logic->getUseBombCount();
    return round;
}

std::string formatInt(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

std::string formatPercent(float extra) {
    char text[32];
    // The fraction is rounded to a whole percentage: 0.256 is shown as "26".
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(extra * 100.0f));
    return text;
}

}  // namespace

void MyScoreDialog::setRoundSource(RoundSource source) {
    g_roundSource = std::move(source);
}

const LayoutTable<MyScoreDialog>& MyScoreDialog::layoutTable() {
    static const LayoutTable<MyScoreDialog> table{
        {
            bindMember<&MyScoreDialog::m_scoreLabel>("ScoreLabel"),
            bindMember<&MyScoreDialog::m_percent>("Percent"),
            bindMember<&MyScoreDialog::m_starNum>("StarNum"),
            bindMember<&MyScoreDialog::m_coinNum>("CoinNum"),
            bindMember<&MyScoreDialog::m_newRecord>("NewRecord"),
        },
        {bindSelector("BtnComforn", &MyScoreDialog::clickComforn)},
        {
            bindOperation<&MyScoreDialog::thisLayerUp>("thisLayerUp"),
            bindOperation<&MyScoreDialog::playAction>("playAction"),
            bindOperation<&MyScoreDialog::thisLayerDowntoLevelUp>("thisLayerDowntoLevelUp"),
            bindOperation<&MyScoreDialog::thisLayerdownToAchievementLayerUp>(
                "thisLayerdownToAchievementLayerUp"),
            bindOperation<&MyScoreDialog::thisLayerDownRankUp>("thisLayerDownRankUp"),
        },
        {bindQuery("getIsLevelUp", &MyScoreDialog::getIsLevelUp)},
        {
            callOnCode(kOpening, &MyScoreDialog::playAction),
            toState(kToLevelUp, LevelUpState::sName),
            toState(kToAchievement, AchievementState::sName),
            toState(kToMainMenu, SplashMenuState::sName),
        },
    };
    return table;
}

int MyScoreDialog::applyLevelBonus(int score, float extra) {
    float product = static_cast<float>(score) * (1.0f + extra);
    // Fractions round up: a score of 1001 with a bonus of 0.5 gives 1501.5 and is booked as 1502.
    double rounded = std::ceil(static_cast<double>(product));
    // A score the bonus pushes past the integer range stays at its top rather than wrapping.
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    // Both limits are tested before the cast, because converting a double outside the int range is
    // undefined behaviour.
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}

void MyScoreDialog::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // Nothing is paid here: the menu is built at launch and after the tutorial too, with no round.
    if (m_scoreLabel) m_scoreLabel->setString("0");
    if (m_coinNum) m_coinNum->setString("0");
    if (m_newRecord) m_newRecord->setVisible(false);
}

void MyScoreDialog::thisLayerUp() {
    // Cleared for each showing. Without this, playAction would return at once and a second round
    // would not be booked.
    m_booked = false;
    openWith(kUpTimeline, kOpening);
}

bool MyScoreDialog::isCountingUp() const {
    return isScheduled(kCountUpKey);
}

void MyScoreDialog::playAction() {
    // The end of the opening, an early press and the named operation can all lead here. The flag
    // is set before any work, so the round's coins, achievements and experience are booked only
    // once.
    if (m_booked) return;
    m_booked = true;
    RoundFigures round = g_roundSource ? g_roundSource() : figuresOfTheRoundLogic();
    LevelManager* levels = LevelManager::getInstance();

    // Drawn at the level the round was played at, before its experience can lift it to the cap.
    payBonusCoins();

    // Read before addExp below, so both the score and the percentage label use the bonus of the
    // level the round was played at.
    float extra = levels->getExtraBonusPercent();
    m_finalScore = applyLevelBonus(round.score, extra);
    // Needs m_finalScore from the line above, as do the achievements further down.
    bookBestScore();

    // The clock goes back to zero before the count-up is scheduled; updateScore removes itself
    // from the schedule when it is done.
    m_countUpClock = 0;
    schedule([this](float dt) { updateScore(dt); }, kCountUpKey, 0);

    recordAchievements(round);

    if (m_percent) m_percent->setString(formatPercent(extra));
    // Experience comes from the raw round score, not from the score raised by the level bonus.
    int exp = levels->getExpFromScore(round.score);
    if (m_starNum) m_starNum->setString(formatInt(exp));
    // The result decides where clickComforn leads, so it has to be set before a press is handled.
    m_isLevelUp = levels->addExp(exp);
    if (exp > 0)
        if (MenuLayer* layer = MenuLayer::current()) layer->refreshEXP(true);
}

void MyScoreDialog::payBonusCoins() {
    // Drawn once and kept, so the label shows exactly the amount that was added to the profile.
    m_bonusCoins = LevelManager::getInstance()->getBonusCoin();
    PlayerProfile::saveCoins(saturatedSum(PlayerProfile::loadCoins(), m_bonusCoins));
    if (m_coinNum) {
        m_coinNum->setVisible(true);
        m_coinNum->setString(formatInt(m_bonusCoins));
    }
    if (MenuLayer* layer = MenuLayer::current()) layer->refreshCoin();
}

void MyScoreDialog::bookBestScore() {
    // Equal is no new best: nothing is stored or sent.
    if (m_finalScore <= PlayerProfile::loadHighestScore()) return;
    // The best is stored before any sending is tried, so a missing address or a failed send does
    // not lose it on the device.
    PlayerProfile::saveHighestScore(m_finalScore);
    // The rank dialog reads the best score from the profile each time it opens.
    PlayerProfile::savePostHighestScoreStatus(false);
    if (m_newRecord) m_newRecord->setVisible(true);
    std::string address = PlayerProfile::loadMacAddress();
    if (address.empty()) {
        ENGINE_LOGI(kTag, "no network address yet; the best score %d is kept here only", m_finalScore);
        return;
    }
    if (!NetWorkData::sendUserData(address, m_finalScore))
        ENGINE_LOGW(kTag, "the best score %d was not sent: no rank server is set", m_finalScore);
}

void MyScoreDialog::recordAchievements(const RoundFigures& round) {
    AchievementManager* achievements = AchievementManager::getInstance();
    // Round figures are mixed with counters read from the profile as they stand now. The entry
    // with the value 1 adds this one round, which relies on the guard in playAction to stay right.
    const struct {
        AchievementType type;
        int value;
    } figures[] = {
        {AchievementType_ScoreInARound, m_finalScore},
        {AchievementType_ScoreByOneTap, round.oneTapScore},
        {AchievementType_TriggerFireRingTimes, round.fireRingTimes},
        {AchievementType_EliminateDiamondTotalCount, round.eliminatedDiamonds},
        {AchievementType_UseBombCount, round.bombsUsed},
        {AchievementType_UsetimeItemCount, PlayerProfile::loadUseTimePropCount()},
        {AchievementType_UseScoreItemCount, PlayerProfile::loadUseScorePropCount()},
        {AchievementType_UsesmallchangeItemCount, PlayerProfile::loadUseSmallColorPropCount()},
        {AchievementType_UseBigchangeItemCount, PlayerProfile::loadUseBigColorPropCount()},
        {AchievementType_PlayRounds, 1},
        {AchievementType_hadPlaycount, PlayerProfile::loadPlaygameCount()},
        {AchievementType_UsehascoinCount, PlayerProfile::loadHadcoin()},
    };
    for (const auto& figure : figures) achievements->recordAchievement(figure.type, figure.value);
}

void MyScoreDialog::updateScore(float dt) {
    // Shows the value for the time so far and then adds dt, so the first call shows 0. With a
    // final score of 1000 and a duration of 2 seconds, the label reads 250 at half a second.
    if (m_countUpClock < m_countUpDuration) {
        float shown = Tween::Linear(m_countUpClock, 0, static_cast<float>(m_finalScore), m_countUpDuration);
        if (m_scoreLabel) m_scoreLabel->setString(formatInt(static_cast<int>(shown)));
        m_countUpClock += dt;
        return;
    }
    // The exact score is written at the end, because the last interpolated value normally falls
    // short of it.
    if (m_scoreLabel) m_scoreLabel->setString(formatInt(m_finalScore));
    // A fire ring's music may still be playing from the round.
    SoundManager::getInstance()->stopBGMusic();
    unschedule(kCountUpKey);
    m_countUpClock = 0;
}

void MyScoreDialog::clickComforn(engine::Ref*) {
    // A press while the dialog is still coming in would stop the opening before its end books the
    // round, and the round would be lost: book it now.
    if (getFollowOnCode() == kOpening && !m_booked) playAction();
    // A level-up goes first without hiding a waiting achievement, since the level-up dialog makes
    // the same check when it is confirmed.
    if (m_isLevelUp) {
        thisLayerDowntoLevelUp();
    } else if (AchievementManager::getInstance()->hasNewAchievement()) {
        thisLayerdownToAchievementLayerUp();
    } else {
        thisLayerDownRankUp();
    }
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}

void MyScoreDialog::thisLayerDowntoLevelUp() {
    // The code passed here selects the next menu state in the layout table; the other two closing
    // methods differ only in that code.
    closeWith(kDownTimeline, kToLevelUp);
}

void MyScoreDialog::thisLayerdownToAchievementLayerUp() {
    closeWith(kDownTimeline, kToAchievement);
}

void MyScoreDialog::thisLayerDownRankUp() {
    closeWith(kDownTimeline, kToMainMenu);
}
