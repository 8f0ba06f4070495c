#pragma once
// The main menu proper: the player's best score, a three-row extract of the online rank list (the
// row above the player, the player, the row below) and the buttons that lead everywhere else — play
// (the prop shop, then a round), settings, and the host portal's login and achievement pages.
//
// The rows come from one source at a time (see RankRows): the host's rank list file or the ranks the
// last score upload cached, whichever arrived last; with neither, blank rows while a rank server is
// set (the host is asked for its list), and greyed example rows where there is no board at all. The
// host's "rank data arrived" event reads the list anew. The host's "first portal login finished" event
// pays a one-time reward of lives and opens the get-life dialog; from then on the login button shows
// that the player is logged in (and still opens the portal's page for it).
//
// The busy flag is set only while a handler runs; the main menu's shop buttons and this dialog's
// settings, achievement and login buttons ignore a press while it is set. Main thread only.
#include <string>

#include "Dialogs/DialogLayer.h"
#include "Dialogs/RankRows.h"
#include "Dialogs/UserBar.h"
#include "Shell/EventObject.h"
#include "Shell/VelLayerLoader.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/ControlButton.h"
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
    // Written by the host into the data directory before it reports fresh rank data.
    static constexpr const char* kRankListFile = "xml/RankInfos.plist";
    // Portal pages the host opens.
    static constexpr int kPortalFirstLoginPage = 1;
    static constexpr int kPortalLoginPage = 3;
    static constexpr int kPortalAchievementPage = 4;

    // The example rows' scores, row by row, and the text id of their name.
    static const int kExampleScores[kRows];
    static constexpr const char* kExampleNameId = "rank_example";
    // The login button's titles, by text id, before and after the first portal login.
    static constexpr const char* kLoginTitleId = "login";
    static constexpr const char* kLoggedInTitleId = "logged_in";
    static constexpr const char* kLoginSelector = "BtnclickedInVelmora";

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

    // Shows the rows of the newest stored source (see the top of this file); while a rank server is
    // set and no row is the player's, asks the host for a fresh list.
    void loadCachedRankData();
    void checkLoginState();
    // Where the rows shown come from.
    RankRows::Source getRowsSource() const { return m_rowsSource; }
    // Null when the layout has no login button.
    engine::ControlButton* getLoginButton() const { return m_loginButton.get(); }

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

private:
    friend Pattern;
    RankDialog();

    void showRows(const RankRows& rows);
    // The newest stored source's rows (examples or blank rows without one); whether one was found.
    bool showStoredRows();
    bool showsOwnRow() const;
    // The login button's title and look follow the first-login flag.
    void showLoginState();

    engine::RefPtr<UserBar> m_userBars[kRows];
    engine::RefPtr<engine::LabelTTF> m_myTopScoreLabel;
    engine::RefPtr<engine::Layer> m_rankDialogLayer;
    engine::RefPtr<engine::ControlButton> m_loginButton;
    bool m_isPlayButtonPressed = false;
    RankRows::Source m_rowsSource = RankRows::Source::Nothing;
};

class RankDialogLoader : public VelLayerLoader<RankDialog, RankDialogLoader> {};
