#pragma once
// The level-up dialog: celebrates the new level and its larger score bonus and pays the level-up
// coins (three times a bonus draw) as soon as it opens. Its confirm button leads to a waiting
// achievement, else to the main menu.
//
// Lives as long as the main menu layer that builds it. Main thread only.
#include "Dialogs/DialogLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/LabelBMFont.h"

class LevelUpDialog : public DialogLayer<LevelUpDialog> {
public:
    // Follow-on codes.
    static constexpr int kToMainMenu = 1;
    static constexpr int kToAchievement = 2;
    static constexpr int kCoinsPerBonusDraw = 3;

    static const LayoutTable<LevelUpDialog>& layoutTable();

    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Brings the dialog in and books at once, without waiting for the opening to end.
    void thisLayerUp();
    void playAction();

    void clickComfirn(engine::Ref* sender);
    void thisLayerDowntoRankUp();
    void thisLayerDowntoAchieveUp();

    // The coins the last booking paid.
    int getPaidCoins() const { return m_paidCoins; }

    engine::LabelBMFont* getPercentLabel() const { return m_percent.get(); }
    engine::LabelBMFont* getCoinNumLabel() const { return m_coinNum.get(); }
    engine::LabelBMFont* getLevelLabel() const { return m_levelNum.get(); }

private:
    friend Pattern;
    LevelUpDialog() = default;

    engine::RefPtr<engine::LabelBMFont> m_percent;
    engine::RefPtr<engine::LabelBMFont> m_coinNum;
    // Not required: a layout may show the new level with it.
    engine::RefPtr<engine::LabelBMFont> m_levelNum;

    int m_paidCoins = 0;
};

class LevelUpDialogLoarder : public VelLayerLoader<LevelUpDialog, LevelUpDialogLoarder> {};
