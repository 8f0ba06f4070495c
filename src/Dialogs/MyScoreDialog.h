#pragma once
// The score dialog: the first thing the menu shows after a round. Once its opening has brought it in,
// it books the round — the score with the level bonus, a new best score (kept, marked as not yet
// posted, and sent to the rank server when the device's network address is known), the achievement
// counters, the experience and a few bonus coins — and counts the score up over one second. Its
// confirm button leads on to the level-up dialog, the achievement dialog or the main menu.
//
// The bonus coins are drawn and paid with the rest of the round's booking, so a menu built without a
// round (at launch, after the tutorial) pays nothing.
//
// Lives as long as the main menu layer that builds it. Main thread only.
#include <functional>

#include "Dialogs/DialogLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

class MenuLayer;

class MyScoreDialog : public DialogLayer<MyScoreDialog> {
public:
    // Follow-on codes.
    static constexpr int kOpening = 10;  // the opening runs; its end books the round
    static constexpr int kToLevelUp = 1;
    static constexpr int kToAchievement = 2;
    static constexpr int kToMainMenu = 3;
    static constexpr float kCountUpSeconds = 1.0f;

    // The round's figures the dialog books.
    struct RoundFigures {
        int score = 0;
        int oneTapScore = 0;
        int fireRingTimes = 0;
        int eliminatedDiamonds = 0;
        int bombsUsed = 0;
    };
    // Where the figures come from: the round logic, unless a test puts another source in (null
    // restores the round logic).
    using RoundSource = std::function<RoundFigures()>;
    static void setRoundSource(RoundSource source);

    static const LayoutTable<MyScoreDialog>& layoutTable();

    // The score with the level bonus `extra` ((level − 1) / 100): the ceiling of the single-precision
    // product, as the rank server and the best score have always had it.
    static int applyLevelBonus(int score, float extra);

    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Brings the dialog in; the end of the opening books the round (playAction).
    void thisLayerUp();
    // Books the round once per opening and starts the count-up.
    void playAction();
    // The count-up, every frame while it runs.
    void updateScore(float dt);

    void clickComforn(engine::Ref* sender);
    void thisLayerDowntoLevelUp();
    void thisLayerdownToAchievementLayerUp();
    void thisLayerDownRankUp();

    int getFinalScore() const { return m_finalScore; }
    bool getIsLevelUp() const { return m_isLevelUp; }
    bool isBooked() const { return m_booked; }
    bool isCountingUp() const;
    int getBonusCoins() const { return m_bonusCoins; }

    engine::LabelBMFont* getScoreLabel() const { return m_scoreLabel.get(); }
    engine::LabelTTF* getPercentLabel() const { return m_percent.get(); }
    engine::LabelTTF* getStarNumLabel() const { return m_starNum.get(); }
    engine::LabelBMFont* getCoinNumLabel() const { return m_coinNum.get(); }
    engine::Sprite* getNewRecordSprite() const { return m_newRecord.get(); }

private:
    friend Pattern;
    MyScoreDialog() = default;

    void payBonusCoins();
    void bookBestScore();
    void recordAchievements(const RoundFigures& round);

    engine::RefPtr<engine::LabelBMFont> m_scoreLabel;
    engine::RefPtr<engine::LabelTTF> m_percent;
    engine::RefPtr<engine::LabelTTF> m_starNum;
    engine::RefPtr<engine::LabelBMFont> m_coinNum;
    // Not required: a layout may celebrate a new best score with it.
    engine::RefPtr<engine::Sprite> m_newRecord;

    int m_finalScore = 0;
    int m_bonusCoins = 0;
    bool m_isLevelUp = false;
    bool m_booked = false;
    float m_countUpClock = 0;
    float m_countUpDuration = kCountUpSeconds;
};

class MyScoreDialogLoarder : public VelLayerLoader<MyScoreDialog, MyScoreDialogLoarder> {};
