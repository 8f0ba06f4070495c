#pragma once
// The main menu proper: the player's best score, a three-row extract of the online rank list (the
// row above the player, the player, the row below) and the buttons that lead everywhere else — play
// (the prop shop, then a round), settings, and the host portal's login and achievement pages.
//
// The rows show placeholders until rank data exists: the ranks the last score upload cached in the
// profile (each opening), or the rank list file the host writes into the data directory (on the
// host's "rank data arrived" event). The host's "first portal login finished" event pays a one-time
// reward of lives and opens the get-life dialog.
//
// The busy flag is set only while a handler runs; the main menu's shop buttons and this dialog's
// settings, achievement and login buttons ignore a press while it is set. Main thread only.
#include <string>

#include "Frontend/Dialogs/DialogLayer.h"
#include "Frontend/Dialogs/UserBar.h"
#include "Shell/EventObject.h"
#include "Shell/VelLayerLoader.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"

class RankDialog : public DialogLayer<RankDialog> {
public:
    static constexpr int kRows = 3;
    // Follow-on codes of the closings.
    static constexpr int kCodeSettings = 1;
    static constexpr int kCodePurchaseCoin = 2;
    static constexpr int kCodePurchaseLife = 3;
    static constexpr int kCodeBuyProp = 7;

    static constexpr int kFirstLoginRewardLives = 10;
    // Ranks above this are shown as "+9999".
    static constexpr int kHighestShownRank = 9999;
    // Written by the host into the data directory before it reports fresh rank data.
    static constexpr const char* kRankListFile = "xml/RankInfos.plist";
    // Portal pages the host opens.
    static constexpr int kPortalFirstLoginPage = 1;
    static constexpr int kPortalLoginPage = 3;
    static constexpr int kPortalAchievementPage = 4;

    // Shown before any rank data exists, row by row.
    static const char* const kPlaceholderNames[kRows];
    static const int kPlaceholderScores[kRows];

    static const LayoutTable<RankDialog>& layoutTable();
    ~RankDialog() override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Openings: the main menu state's (cached ranks and the best score first), and the item prompt's
    // (asks the host for a fresh rank list).
    void thisRankLayerUp();
    void thisLayerup();
    // Closings towards another dialog; the state follows when "RankDown" ends.
    void thisLayerDownAndSettingup();
    void thisRankLayerDownCoinUp();
    void thisRankLayerDownLifeUp();
    void thisLayerDownAndBuyPropUp();

    // The heart dialog's life animation ended: take a life and start the round.
    void completeAnimatioin();
    bool getIsPlayButtonPressed() const { return m_isPlayButtonPressed; }

    void loadCachedRankData();
    void checkLoginState();

    bool refreshRankInfo(const CEventObject* payload);
    bool refreshDialogAfterFirstLogin(const CEventObject* payload);

    void onPressPlayButton(engine::Ref* sender);
    void onPressAchievementButton(engine::Ref* sender);
    void onPressSettingsButton(engine::Ref* sender);
    void onPressLogin(engine::Ref* sender);

    // Row 1 to 3 (index 0 to 2); null when the layout lacks it.
    UserBar* getUserBar(int index) const {
        return index >= 0 && index < kRows ? m_userBars[index].get() : nullptr;
    }
    engine::LabelTTF* getTopScoreLabel() const { return m_myTopScoreLabel.get(); }

    // How a rank is shown: "+9999" above 9999, else the number.
    static std::string formatRank(int rank);

private:
    friend Pattern;
    RankDialog();

    void showRow(int index, int rank, int score);

    engine::RefPtr<UserBar> m_userBars[kRows];
    engine::RefPtr<engine::LabelTTF> m_myTopScoreLabel;
    engine::RefPtr<engine::Layer> m_rankDialogLayer;
    bool m_isPlayButtonPressed = false;
    // The host's list has filled rows: it names each row's player, and the cached ranks (of players
    // the list may not name) must not be written under those names.
    bool m_rowsFromList = false;
};

class RankDialogLoader : public VelLayerLoader<RankDialog, RankDialogLoader> {};
