#pragma once
// The achievement dialog: shows one newly reached achievement level — its icon, its text and its
// prize — and pays the prize as soon as it opens. A prize that lifts the level leads back to the
// level-up dialog; otherwise the confirm button leads to the main menu. Further waiting levels are
// shown only when the flow comes through here again.
//
// Lives as long as the main menu layer that builds it. Main thread only.
#include <string>

#include "Dialogs/DialogLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

class AchievementDialog : public DialogLayer<AchievementDialog> {
public:
    // Follow-on codes.
    static constexpr int kToMainMenu = 1;
    static constexpr int kToLevelUp = 2;

    // Prize kinds of the achievement table.
    enum PrizeKind {
        PRIZE_EXPERIENCE = 1,
        PRIZE_COINS = 2,
        PRIZE_DOUBLE_SCORE_PROPS = 3,
        PRIZE_TIME_PROPS = 4,
        PRIZE_SMALL_COLOR_PROPS = 5,
        PRIZE_BIG_COLOR_PROPS = 6,
    };
    static constexpr const char* kIconFolder = "img/mainmenu/";

    static const LayoutTable<AchievementDialog>& layoutTable();

    // Brings the dialog in and books at once, without waiting for the opening to end.
    void thisLayerUp();
    // Shows and pays the next waiting level; with none waiting, changes nothing.
    void playAction();

    void clickComfirn(engine::Ref* sender);
    void thisLayerDownToRank();
    void thisLayerDowntoLevelUp();

    // Whether a prize this dialog paid raised the level since the last confirm.
    bool getPendingLevelUp() const { return m_pendingLevelUp; }

    engine::Sprite* getAwardSprite() const { return m_awardSprite.get(); }
    engine::LabelTTF* getDescriptionLabel() const { return m_awardDescription.get(); }
    engine::LabelTTF* getAwardNumLabel() const { return m_awardNum.get(); }
    engine::LabelTTF* getAwardTypeLabel() const { return m_awardType.get(); }

private:
    friend Pattern;
    AchievementDialog() = default;

    void payPrize(int kind, int amount);
    void showIcon(const std::string& iconName);

    engine::RefPtr<engine::Sprite> m_awardSprite;
    engine::RefPtr<engine::LabelTTF> m_awardDescription;
    engine::RefPtr<engine::LabelTTF> m_awardNum;
    engine::RefPtr<engine::LabelTTF> m_awardType;

    bool m_pendingLevelUp = false;
};

class AchievementDialogLoarder : public VelLayerLoader<AchievementDialog, AchievementDialogLoarder> {};
