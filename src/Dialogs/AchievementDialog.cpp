/*
 * Drives the dialog that announces a reached achievement level and books its prize straight into
 * the player's saved progress. Opening runs playAction, which asks AchievementManager for a
 * waiting level, fills the picture and labels, and hands the prize to payPrize. Whether that prize
 * raised the level is kept in m_pendingLevelUp until the confirm button reads it, picks the
 * follow-on state and clears it. Labels, picture and menu layer may each be missing, and the prize
 * is booked all the same.
 */
#include "Dialogs/AchievementDialog.h"

#include <cstdio>
#include <string>

#include "Frontend/MenuLayer.h"
#include "Frontend/MenuStates.h"
#include "Progress/AchievementManager.h"
#include "Progress/LevelManager.h"
#include "Progress/PlayerProfile.h"
#include "Progress/SaturatedSum.h"
#include "Shell/SoundManager.h"
#include "Shell/TextManager.h"
#include "engine/base/Log.h"

namespace {

const char* const kTag = "AchievementDialog";
const char* const kUpTimeline = "AchievementUp";
const char* const kDownTimeline = "AchievementDown";

}  // namespace

// Built once, on the first call, and shared from then on. The strings are the keys under which
// members and methods are bound, so "onBtnComfirm" has to keep its spelling even if the method is
// renamed. The toState pairs give meaning to the codes that closeWith receives.
const LayoutTable<AchievementDialog>& AchievementDialog::layoutTable() {
    static const LayoutTable<AchievementDialog> table{
        {
            bindMember<&AchievementDialog::m_awardSprite>("AwardSprite"),
            bindMember<&AchievementDialog::m_awardDescription>("AwardDescription"),
            bindMember<&AchievementDialog::m_awardNum>("AwardNum"),
            bindMember<&AchievementDialog::m_awardType>("AwardType"),
        },
        {bindSelector("onBtnComfirm", &AchievementDialog::clickComfirn)},
        {
            bindOperation<&AchievementDialog::thisLayerUp>("thisLayerUp"),
            bindOperation<&AchievementDialog::playAction>("playAction"),
            bindOperation<&AchievementDialog::thisLayerDownToRank>("thisLayerDownToRank"),
            bindOperation<&AchievementDialog::thisLayerDowntoLevelUp>("thisLayerDowntoLevelUp"),
        },
        {bindQuery("getPendingLevelUp", &AchievementDialog::getPendingLevelUp)},
        {toState(kToMainMenu, SplashMenuState::sName), toState(kToLevelUp, LevelUpState::sName)},
    };
    return table;
}

void AchievementDialog::thisLayerUp() {
    openWith(kUpTimeline);
    playAction();
}

// Being bound as an operation too, this can run without thisLayerUp. Each run that finds a waiting
// level pays a prize, so it must not be used merely to redraw the dialog.
void AchievementDialog::playAction() {
    SoundManager::getInstance()->playSFX(SOUND_LEVEL_UP, false);
    AchievementManager* achievements = AchievementManager::getInstance();
    AchievementType type = AchievementType_PlayRounds;
    int level = 0;
    // On false the method leaves before any label is touched, so the texts of the previous award
    // stay as they were. The lookups below depend on the type and level this call has settled.
    if (!achievements->showAchievement(type, level)) {
        ENGINE_LOGW(kTag, "no achievement level is waiting; nothing is shown or paid");
        return;
    }
    showIcon(achievements->getAchievementIconName(type, level));
    if (m_awardDescription)
        m_awardDescription->setString(
            TextManager::getText(achievements->getAchievementdescription(type, level)));
    payPrize(achievements->getAchievementType(type, level),
             achievements->getAchievementExpPrize(type, level));
    if (m_awardType)
        m_awardType->setString(TextManager::getText(achievements->getAchievementUnit(type, level)));
}

void AchievementDialog::showIcon(const std::string& iconName) {
    // An empty name would otherwise leave only the folder as the path. With a name such as "a.png"
    // the path becomes "img/mainmenu/a.png".
    if (!m_awardSprite || iconName.empty()) return;
    // A picture that does not load leaves the one shown before.
    engine::Sprite* icon = engine::Sprite::create(kIconFolder + iconName);
    if (icon) m_awardSprite->setSpriteFrame(icon->getSpriteFrame());
}

void AchievementDialog::payPrize(int kind, int amount) {
    // Kinds 1 to 6 pass. A 0 or a 7 returns here, before the amount is written, so the label keeps
    // its old number and m_pendingLevelUp does not change.
    if (kind < PRIZE_EXPERIENCE || kind > PRIZE_BIG_COLOR_PROPS) {
        ENGINE_LOGW(kTag, "prize kind %d is not one the game pays; nothing is paid", kind);
        return;
    }
    // The longest int, -2147483648, takes 11 characters and the terminator, so 16 bytes hold any
    // amount.
    char text[16];
    std::snprintf(text, sizeof text, "%d", amount);
    if (m_awardNum) m_awardNum->setString(text);

    LevelManager* levels = LevelManager::getInstance();
    MenuLayer* layer = MenuLayer::current();
    bool levelUp = false;
    switch (kind) {
        case PRIZE_EXPERIENCE:
            levelUp = levels->addExp(amount);
            if (layer) layer->refreshEXP(true);
            break;
        case PRIZE_COINS:
            PlayerProfile::saveCoins(saturatedSum(PlayerProfile::loadCoins(), amount));
            // Adds no experience; the call is made for its result, so that every prize kind
            // delivers a levelUp value to the line after the switch. The prop kinds below do the
            // same.
            levelUp = levels->addExp(0);
            PlayerProfile::SaveHadcoin(PlayerProfile::loadHadcoin() + amount);
            if (layer) layer->refreshCoin();
            break;
        case PRIZE_DOUBLE_SCORE_PROPS:
            PlayerProfile::SaveDoubleScoreItems(PlayerProfile::loadDoubleScoreItems() + amount);
            levelUp = levels->addExp(0);
            break;
        case PRIZE_TIME_PROPS:
            PlayerProfile::SaveTimeItems(PlayerProfile::loadTimeItems() + amount);
            levelUp = levels->addExp(0);
            break;
        case PRIZE_SMALL_COLOR_PROPS:
            PlayerProfile::SaveSmallChangeColor(PlayerProfile::loadSmallChangeColor() + amount);
            levelUp = levels->addExp(0);
            break;
        case PRIZE_BIG_COLOR_PROPS:
            PlayerProfile::SaveBigChangeColor(PlayerProfile::loadBigChangeColor() + amount);
            levelUp = levels->addExp(0);
            break;
    }
    // Once set, the flag survives later prizes: if one prize raised the level and the next did
    // not, true || false stays true until the confirm button clears it.
    m_pendingLevelUp = m_pendingLevelUp || levelUp;
}

void AchievementDialog::clickComfirn(engine::Ref*) {
    // The flag has to be read before it is cleared below; clearing it first would send every
    // confirm to the main menu.
    if (m_pendingLevelUp) {
        thisLayerDowntoLevelUp();
    } else {
        thisLayerDownToRank();
    }
    m_pendingLevelUp = false;
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}

void AchievementDialog::thisLayerDownToRank() {
    closeWith(kDownTimeline, kToMainMenu);
}

void AchievementDialog::thisLayerDowntoLevelUp() {
    closeWith(kDownTimeline, kToLevelUp);
}
