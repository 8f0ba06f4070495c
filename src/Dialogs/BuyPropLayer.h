#pragma once
// The prop shop shown before a round: four rows (double score, extra time, small and big colour
// change), each with the stock the player owns, its price in coins for the player's level, a buy and
// a detail button; close goes back to the main menu and play starts the round through the heart
// animation. Buying takes effect at once (coins and stock are stored before anything is shown); a
// purchase the player cannot afford leads to the coin shop, play without a life to the life shop.
//
// Prices are read once, when the layout is loaded: a level reached later is priced when the menu is
// next built. Each row shows and charges its own prop's price. Main thread only.
#include <string>

#include "Dialogs/DialogLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelTTF.h"

class BuyPropLayer : public DialogLayer<BuyPropLayer> {
public:
    static constexpr int kRows = 4;
    // The buy buttons' tags, row 1 first; the row is the tag minus 9.
    static constexpr int kFirstBuyTag = 10;
    enum FollowOnCode { kToMainMenu = 1, kToItemDetail = 2, kToPurchaseLife = 5, kToPurchaseCoin = 6 };

    static const LayoutTable<BuyPropLayer>& layoutTable();
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void thislayerUp();
    void thisLayerDownAndRankUp();
    void thisLayerDownAndDetialUp();
    void thislayerdownAndbuycoinUp();
    // Acts on the follow-on code, then lets play be pressed again, whatever the code was.
    void callBack() override;

    // The record of row 1..4's prop for `level`: its price and its description. False when the prop
    // tables cannot be read or the row is not 1..4 (the outputs are then left alone).
    static bool readProp(int row, int level, float& price, std::string& introduction);
    // The stored stock of row 1..4; 0 for another row.
    static int loadStock(int row);

    // Rewrites the four owned counts from the stored stocks.
    void refreshCounts();
    // Rewrites row 1..4's owned count.
    void refreshCount(int row);
    // The price row 1..4 charges; 0 for another row.
    float getPrice(int row) const;
    // Whether the prices could be read (without the prop tables nothing is sold).
    bool hasPrices() const { return m_pricesKnown; }
    bool isPlayPressed() const { return m_playPressed; }

    engine::LabelTTF* getCountLabel(int row) const;
    engine::LabelTTF* getPriceLabel(int row) const;
    engine::ControlButton* getBuyButton(int row) const;
    engine::ControlButton* getDetailButton(int row) const;
    engine::ControlButton* getCloseButton() const { return m_closeButton.get(); }
    engine::ControlButton* getPlayButton() const { return m_playButton.get(); }

    // Button handlers, by the names of the selector table.
    void CloseComfrin(engine::Ref* sender);
    void clickComfirn(engine::Ref* sender);
    void Item1Detial(engine::Ref* sender);
    void item2Detial(engine::Ref* sender);
    void Item3Detial(engine::Ref* sender);
    void Item4Detail(engine::Ref* sender);
    void buyClicked(engine::Ref* sender);

private:
    friend Pattern;
    BuyPropLayer() = default;

    void readPrices();
    void showDetail(int row);
    void setPlayEnabled(bool enabled);

    engine::RefPtr<engine::LabelTTF> m_countLabels[kRows];
    engine::RefPtr<engine::LabelTTF> m_priceLabels[kRows];
    engine::RefPtr<engine::ControlButton> m_buyButtons[kRows];
    engine::RefPtr<engine::ControlButton> m_detailButtons[kRows];
    engine::RefPtr<engine::ControlButton> m_closeButton;
    engine::RefPtr<engine::ControlButton> m_playButton;
    engine::RefPtr<engine::LabelTTF> m_description;

    float m_prices[kRows] = {0, 0, 0, 0};
    bool m_pricesKnown = false;
    bool m_playPressed = false;
};

class BuyPropLayerLoarder : public VelLayerLoader<BuyPropLayer, BuyPropLayerLoarder> {};
