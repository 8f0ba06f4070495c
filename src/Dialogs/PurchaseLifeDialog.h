#pragma once
// Lives for coins: five for 7 coins or ten for 10, added to whatever the player has (no ceiling).
// A purchase is stored before the closing timeline runs, so it stands even if the menu goes before
// the confirmation appears; a player short of coins is taken to the coin shop instead. The login
// button and its text tell whether the one-time bonus for the first portal login is still to be had;
// the button itself has no action here. Main thread only.
#include <string>

#include "Dialogs/DialogLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"

class PurchaseLifeDialog : public DialogLayer<PurchaseLifeDialog> {
public:
    static constexpr int kSmallPackLives = 5;
    static constexpr int kSmallPackCoins = 7;
    static constexpr int kBigPackLives = 10;
    static constexpr int kBigPackCoins = 10;
    enum FollowOnCode {
        kToMainMenu = 1,
        kNotEnoughCoins = 2,
        kBoughtSmallPack = 3,
        kToCoinShop = 4,
        kBoughtBigPack = 5,
    };

    static const LayoutTable<PurchaseLifeDialog>& layoutTable();
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void ThisBuyLifeLayerUp();
    void thisLayerDownAndLCoinUp();
    // Enables the login button and shows the offer or the "earned" text as the stored flag says; runs
    // when the layout is loaded and at every opening.
    void checkLoginState();

    engine::ControlButton* getLoginButton() const { return m_login.get(); }
    engine::LabelTTF* getLoginDescription() const { return m_loginDescription.get(); }

    void BuyLifeLayerClose(engine::Ref* sender);
    void BuyLifeLayerBuy(engine::Ref* sender);
    void BuyLifeLayerLoad(engine::Ref* sender);

private:
    friend Pattern;
    PurchaseLifeDialog() = default;

    void buy(int lives, int coinsNeeded, int boughtCode);
    void confirmSmallPack() { confirm(kSmallPackLives); }
    void confirmBigPack() { confirm(kBigPackLives); }
    void confirm(int lives);

    engine::RefPtr<engine::ControlButton> m_login;
    engine::RefPtr<engine::LabelTTF> m_loginDescription;
    engine::RefPtr<engine::Layer> m_layer;
    // The layout's own description: the offer, shown while the bonus is still to be had.
    std::string m_loginOffer;
};

class PurchaseLifeDialogLoader : public VelLayerLoader<PurchaseLifeDialog, PurchaseLifeDialogLoader> {};
