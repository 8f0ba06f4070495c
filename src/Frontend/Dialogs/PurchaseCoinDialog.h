#pragma once
// The coin shop: four coin packs sold through the host's store. A buy button only hands the pack's
// product key to the host; the coins arrive later, when the host reports the purchase through the
// bridge's "Communication::onGetItem" event. The dialog listens to that event for its whole life (as
// long as the menu that owns it), shown or not, so a purchase completed after the dialog has closed is
// still credited. Main thread only.
#include "Frontend/Dialogs/DialogLayer.h"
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

    // Credits the coins of a reported purchase; a null payload changes nothing. Always true.
    bool onGetCoin(const CEventObject* event);

    // Pack 1..4's labels (null for a label the pack does not have) and buy button.
    engine::LabelTTF* getCoinsLabel(int pack) const;
    engine::LabelTTF* getPriceLabel(int pack) const;
    engine::LabelTTF* getExtraLabel(int pack) const;
    engine::ControlButton* getBuyButton(int pack) const;

    void buyItemCoin(engine::Ref* sender);
    void buyLayerClose(engine::Ref* sender);
    void CallBack() { callBack(); }

private:
    friend Pattern;
    PurchaseCoinDialog();

    engine::RefPtr<engine::LabelTTF> m_coins[kPacks];
    engine::RefPtr<engine::LabelTTF> m_prices[kPacks];
    // Pack 1 has no extra coins, so no label.
    engine::RefPtr<engine::LabelTTF> m_extras[kPacks];
    engine::RefPtr<engine::ControlButton> m_buyButtons[kPacks];
};

class PurchaseCoinDialogLoader : public VelLayerLoader<PurchaseCoinDialog, PurchaseCoinDialogLoader> {};
