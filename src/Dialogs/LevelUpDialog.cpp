/*
 * Pays the level-up coins, shows the new level and bonus, and leads on to an achievement or the
 * main menu. thisLayerUp starts the opening timeline and books straight away through playAction,
 * so closing early cannot lose the payment. The confirm button picks a follow-on code, and the
 * layout table maps each code to a menu state.
 */
#include "Dialogs/LevelUpDialog.h"

#include <cstdio>
#include <string>

#include "Frontend/MenuLayer.h"
#include "Frontend/MenuStates.h"
#include "Progress/AchievementManager.h"
#include "Progress/LevelManager.h"
#include "Progress/PlayerProfile.h"
#include "Progress/SaturatedSum.h"
#include "Shell/SoundManager.h"

namespace {

const char* const kUpTimeline = "LevelDialogUp";
const char* const kDownTimeline = "LevelDialogDown";

std::string formatInt(int value) {
    // Sixteen characters hold any 32-bit int: the longest, -2147483648, needs eleven and the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

}  // namespace

const LayoutTable<LevelUpDialog>& LevelUpDialog::layoutTable() {
    static const LayoutTable<LevelUpDialog> table{
        {
            bindMember<&LevelUpDialog::m_percent>("Percent"),
            bindMember<&LevelUpDialog::m_coinNum>("CoinNum"),
            bindMember<&LevelUpDialog::m_levelNum>("LevelNum"),
        },
        {bindSelector("BtnComfirm", &LevelUpDialog::clickComfirn)},
        {
            bindOperation<&LevelUpDialog::thisLayerUp>("thisLayerUp"),
            bindOperation<&LevelUpDialog::playAction>("playAction"),
            bindOperation<&LevelUpDialog::thisLayerDowntoRankUp>("thisLayerDowntoRankUp"),
            bindOperation<&LevelUpDialog::thisLayerDowntoAchieveUp>("thisLayerDowntoAchieveUp"),
        },
        {},
        {toState(kToMainMenu, SplashMenuState::sName), toState(kToAchievement, AchievementState::sName)},
    };
    return table;
}

void LevelUpDialog::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // Only a first value: the level can rise while this dialog exists, so playAction writes the
    // label again.
    if (m_levelNum) m_levelNum->setString(formatInt(LevelManager::getInstance()->getLevel()));
}

void LevelUpDialog::thisLayerUp() {
    openWith(kUpTimeline);
    playAction();
}

// Nothing here guards against a second call, and each call draws and pays again. Call it once per
// level-up.
void LevelUpDialog::playAction() {
    SoundManager::getInstance()->playSFX(SOUND_LEVEL_UP, false);
    LevelManager* levels = LevelManager::getInstance();
    // The level has already risen: this is the new bonus.
    char percent[32];
    // The bonus is a fraction, so 0.25 is shown as "25".
    std::snprintf(percent, sizeof percent, "%.0f",
                  static_cast<double>(levels->getExtraBonusPercent() * 100.0f));
    if (m_percent) m_percent->setString(percent);
    // One draw is tripled, so a draw of 20 pays 60. The result is kept so that the amount paid,
    // the label and getPaidCoins agree.
    m_paidCoins = kCoinsPerBonusDraw * levels->getBonusCoin();
    PlayerProfile::saveCoins(saturatedSum(PlayerProfile::loadCoins(), m_paidCoins));
    if (m_percent) m_percent->setVisible(true);
    if (m_coinNum) {
        m_coinNum->setVisible(true);
        m_coinNum->setString(formatInt(m_paidCoins));
    }
    if (m_levelNum) m_levelNum->setString(formatInt(levels->getLevel()));
    // Runs after the coins are saved, and only when the dialog sits directly under the menu layer.
    if (auto* layer = dynamic_cast<MenuLayer*>(getParent())) {
        layer->refreshLevel();
        layer->refreshCoin();
    }
}

void LevelUpDialog::clickComfirn(engine::Ref*) {
    // Asked at the press, not at opening, so an achievement recorded in between is still followed.
    if (AchievementManager::getInstance()->hasNewAchievement()) {
        thisLayerDowntoAchieveUp();
    } else {
        thisLayerDowntoRankUp();
    }
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
}

void LevelUpDialog::thisLayerDowntoRankUp() {
    closeWith(kDownTimeline, kToMainMenu);
}

void LevelUpDialog::thisLayerDowntoAchieveUp() {
    closeWith(kDownTimeline, kToAchievement);
}
