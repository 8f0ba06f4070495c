#pragma once
// The one layer of the menu scene: the player's standing at the top (coins, level with its experience
// bar, lives and the countdown to the next free life), the coin and life shop buttons, and the owner
// of every menu dialog (MenuDialogTable.h). It also starts a round and answers the Back key with the
// quit dialog.
//
// Dialog getters are typed by the dialog's class, resolved where they are called: a caller that
// includes RankDialog.h writes getRankDialog()->thisRankLayerUp(). A dialog that is not built gives
// null. Code that cannot include a dialog's class (the states) uses getDialog(slot) and the dialog's
// named operations.
#include <string>

#include "Frontend/MenuDialogTable.h"
#include "Shell/EventObject.h"
#include "Shell/LayoutBoundLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

class MenuDialog;
class FrontendManager;
class RankDialog;
class MyScoreDialog;
class LevelUpDialog;
class AchievementDialog;
class PurchaseCoinDialog;
class PurchaseLifeDialog;
class SettingsDialog;
class GetLifeDialog;
class DailyLoginDialog;
class VersionCheckDialog;
class BuyPropLayer;
class ItemsDetialDialog;
class ItemspromptDialog;
class QuitDialog;

class MenuLayer : public LayoutBoundLayer<MenuLayer> {
public:
    static constexpr int kLifeIcons = 5;
    static constexpr int kQuitDialogTag = 4240;
    static constexpr int kHeartDialogTag = 4224;

    static const LayoutTable<MenuLayer>& layoutTable();
    // The main menu layer of the running menu scene (registered as LAYER_MAIN_MENU), or null outside
    // the menu: the one way its dialogs and states reach it.
    static MenuLayer* current();
    ~MenuLayer() override;
    bool init() override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void update(float dt) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    // --- dialogs ------------------------------------------------------------------------------------
    engine::Node* getDialogNode(MenuDialogSlot slot) const;
    // The dialog in `slot` as the shared dialog pattern; null when not built.
    MenuDialog* getDialog(MenuDialogSlot slot) const;
    template <typename T = RankDialog>
    T* getRankDialog() const {
        return as<T>(MENU_DIALOG_RANK);
    }
    template <typename T = MyScoreDialog>
    T* getMyScoreDialog() const {
        return as<T>(MENU_DIALOG_MY_SCORE);
    }
    template <typename T = LevelUpDialog>
    T* getLevelUpDialog() const {
        return as<T>(MENU_DIALOG_LEVEL_UP);
    }
    template <typename T = AchievementDialog>
    T* getAchievementDialog() const {
        return as<T>(MENU_DIALOG_ACHIEVEMENT);
    }
    template <typename T = PurchaseCoinDialog>
    T* getPurchaseCoinDialog() const {
        return as<T>(MENU_DIALOG_PURCHASE_COIN);
    }
    template <typename T = PurchaseLifeDialog>
    T* getPurchaseLifeDialog() const {
        return as<T>(MENU_DIALOG_PURCHASE_LIFE);
    }
    template <typename T = SettingsDialog>
    T* getSettingsDialog() const {
        return as<T>(MENU_DIALOG_SETTINGS);
    }
    template <typename T = GetLifeDialog>
    T* getGetLifeDialog() const {
        return as<T>(MENU_DIALOG_GET_LIFE);
    }
    template <typename T = DailyLoginDialog>
    T* getDailyLoginDialog() const {
        return as<T>(MENU_DIALOG_DAILY_LOGIN);
    }
    template <typename T = VersionCheckDialog>
    T* getVersionCheckDialog() const {
        return as<T>(MENU_DIALOG_VERSION_CHECK);
    }
    template <typename T = BuyPropLayer>
    T* getBuyPropLayer() const {
        return as<T>(MENU_DIALOG_BUY_PROP);
    }
    template <typename T = ItemsDetialDialog>
    T* getItemsDetialDialog() const {
        return as<T>(MENU_DIALOG_ITEMS_DETAIL);
    }
    template <typename T = ItemspromptDialog>
    T* getItemsPromptDialog() const {
        return as<T>(MENU_DIALOG_ITEMS_PROMPT);
    }
    template <typename T = QuitDialog>
    T* getQuitDialog() const {
        return as<T>(MENU_DIALOG_QUIT);
    }

    // Build the daily bonus and the version reward dialogs at z-order 5; false when not built.
    bool LoadGetRewardLayer();
    bool loadVersionLayer();

    // --- status display -----------------------------------------------------------------------------
    void refreshCoin();
    void refreshLevel();
    void refreshLives();
    void refreshEXP(bool animated);
    void refreshEXPPercent(float dt);
    void refreshLifeCollectTime();
    void expBarFullFill(engine::Node* node);
    void expAnimationFinish(engine::Node* node);

    // --- play ---------------------------------------------------------------------------------------
    void playReduceLifeAnimation();
    void enterGame();

    void onPressBuyCoin(engine::Ref* sender);
    void onPressBuyLife(engine::Ref* sender);
    bool onGetNewFreeLife(const CEventObject* payload);

    // The menu scene this layer is on; null elsewhere.
    FrontendManager* getMenuScene() const;

    // Whether `worldPoint` lies on a shop button of the top bar that the current state sends into a
    // shop. Such a tap is the button's even where a resting dialog lies over the bar: the state that
    // routes it means the player to go shopping from that dialog.
    bool routesShopButtonAt(const engine::Point& worldPoint) const;

    engine::LabelTTF* getGoldNumLabel() const { return m_goldNumLabel.get(); }
    engine::LabelTTF* getUserLevelLabel() const { return m_userLevel.get(); }
    engine::LabelTTF* getExpPercentLabel() const { return m_userExpPressent.get(); }
    engine::Sprite* getLifeIcon(int index) const { return m_lifeIcons[index].get(); }
    engine::LabelTTF* getLifeLabel() const { return m_lifeLabel.get(); }
    engine::LabelBMFont* getLifeTimeLabel() const { return m_lifeTimeLabel.get(); }
    engine::ProgressTimer* getExpBar() const { return m_expBar.get(); }
    engine::ControlButton* getBuyCoinButton() const { return m_addBuyCoin.get(); }
    engine::ControlButton* getBuyLifeButton() const { return m_addBuyLife.get(); }

    // One row of the shop buttons' routes: the state, its dialog and the operation each button asks.
    struct ShopButtonRoute {
        const char* state;
        MenuDialogSlot dialog;
        const char* coinOperation;
        const char* lifeOperation;
    };

private:
    void routeShopButton(bool coins);
    // The current state's row; null in a state that routes neither button.
    const ShopButtonRoute* currentShopRoute() const;
    // The operation the coin (or life) button asks in the current state; null when it asks nothing.
    const char* shopOperation(bool coins) const;
    friend Pattern;
    MenuLayer() = default;

    template <typename T>
    T* as(MenuDialogSlot slot) const {
        return dynamic_cast<T*>(getDialogNode(slot));
    }
    // Reads the slot's layout and adds the dialog; null when the layout or its class is not there.
    engine::Node* buildDialog(MenuDialogSlot slot, engine::NodeLoaderLibrary* library);
    void buildExperienceBar();

    engine::RefPtr<engine::LabelTTF> m_goldNumLabel;
    engine::RefPtr<engine::LabelTTF> m_userLevel;
    engine::RefPtr<engine::LabelTTF> m_userExpPressent;
    engine::RefPtr<engine::Sprite> m_lifeIcons[kLifeIcons];
    engine::RefPtr<engine::LabelTTF> m_lifeLabel;
    engine::RefPtr<engine::LabelBMFont> m_lifeTimeLabel;
    engine::RefPtr<engine::Sprite> m_expUserBar;
    engine::RefPtr<engine::ControlButton> m_addBuyLife;
    engine::RefPtr<engine::ControlButton> m_addBuyCoin;
    engine::RefPtr<engine::Node> m_changenode;
    engine::RefPtr<engine::ProgressTimer> m_expBar;

    engine::RefPtr<engine::Node> m_dialogs[MENU_DIALOG_COUNT];
    bool m_subscribed = false;
};

class MenuLayerLoader : public VelLayerLoader<MenuLayer, MenuLayerLoader> {};
