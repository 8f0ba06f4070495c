#pragma once
// The coin shop: four coin packs sold through the host's store. A buy button only hands the pack's
// product key to the host; the coins arrive later, when the host reports the purchase through the
// bridge's "Communication::onGetItem" event. The dialog listens to that event for its whole life (as
// long as the menu that owns it), shown or not, so a purchase completed after the dialog has closed is
// still credited. Main thread only.
//
// A purchase in flight (the bridge holds it, so a rebuilt menu finds it too) shows on the packs: its
// button stays pressed with "buying" on it and the other buttons are greyed and take no press; a line
// under the packs says what the store is doing or how the purchase ended, and the coins bought show on
// the button in place of its price ("+30"), then rise and fade.
#include "Dialogs/DialogLayer.h"
#include "Shell/EventObject.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelTTF.h"

class PurchaseCoinDialog : public DialogLayer<PurchaseCoinDialog> {
public:
    static constexpr int kPacks = 4;
    enum FollowOnCode { kToMainMenu = 1, kToLifeShop = 2 };

    static const LayoutTable<PurchaseCoinDialog>& layoutTable();
    ~PurchaseCoinDialog() override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;

    void ThisBuyCoinLayerUp();
    void thisLayerDownAndLLifeUp();

    // Credits the coins of a reported purchase and shows them arriving; a null payload changes
    // nothing. Always true.
    bool onGetCoin(const CEventObject* event);
    // The purchase in flight ended without coins: the packs take presses again and the line says why.
    // Always true.
    bool onPurchaseFailed(const CEventObject* event);

    // Pack 1..4's labels (null for a label the pack does not have) and buy button.
    engine::LabelTTF* getCoinsLabel(int pack) const;
    engine::LabelTTF* getPriceLabel(int pack) const;
    engine::LabelTTF* getExtraLabel(int pack) const;
    engine::ControlButton* getBuyButton(int pack) const;
    // The line under the packs, and the coins shown arriving on the bought pack's button.
    engine::LabelTTF* getStatusLabel() const { return m_status.get(); }
    engine::LabelTTF* getGainLabel() const { return m_gain.get(); }

    void buyItemCoin(engine::Ref* sender);
    void buyLayerClose(engine::Ref* sender);
    void CallBack() { callBack(); }

private:
    friend Pattern;
    PurchaseCoinDialog();
    // The packs' buttons and prices as the bridge's purchase in flight has them.
    void showPurchaseInFlight();
    void showStatus(const std::string& text);
    // "+N" on pack `pack`'s button (1..4) in place of its price, rising; from the status line when no
    // pack is known.
    void showGain(int pack, int coins);
    // Ends the coins' rise at once and puts every price back.
    void endGain();

    engine::RefPtr<engine::LabelTTF> m_coins[kPacks];
    engine::RefPtr<engine::LabelTTF> m_prices[kPacks];
    // Pack 1 has no extra coins, so no label.
    engine::RefPtr<engine::LabelTTF> m_extras[kPacks];
    engine::RefPtr<engine::ControlButton> m_buyButtons[kPacks];
    engine::RefPtr<engine::LabelTTF> m_status;
    engine::RefPtr<engine::LabelTTF> m_gain;
    // The prices as the table gave them, and the labels' own colour, shown again once no purchase waits.
    std::string m_priceTexts[kPacks];
    engine::Color3B m_priceColour;
    // The pack (1..4) shown waiting, 0 for none: where the coins rise from once they arrive.
    int m_waitingPack = 0;
};

class PurchaseCoinDialogLoader : public VelLayerLoader<PurchaseCoinDialog, PurchaseCoinDialogLoader> {};
