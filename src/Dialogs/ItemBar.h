#pragma once
// The gift bar of the prop unlock cover: the announced prop's icon, name and price, and the button
// that hands the player ten of it. Each press gives the next prop the unlock progress allows and
// shows its notice, or closes the cover when there is none (with no prop unlocked it closes at once
// and gives nothing). Lives inside a cover (its parent). Main thread only.
#include "Shell/LayoutBoundLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

class ItemBar : public LayoutBoundLayer<ItemBar> {
public:
    static constexpr int kGift = 10;

    // What the cover holding a bar (its parent) answers: the notice of the next prop, once the bar
    // has given the one before it. The bar knows its cover only by this.
    class Cover {
    public:
        virtual void Item3Unclocked() = 0;
        virtual void Item4Unclocked() = 0;

    protected:
        ~Cover() = default;
    };

    static const LayoutTable<ItemBar>& layoutTable();
    void onEnter() override;

    engine::Sprite* getIcon() const { return m_icon.get(); }
    engine::LabelTTF* getNumberLabel() const { return m_number.get(); }
    engine::LabelTTF* getDescriptionLabel() const { return m_description.get(); }
    engine::LabelTTF* getPriceLabel() const { return m_price.get(); }

    void clickComforn(engine::Ref* sender);

private:
    friend Pattern;
    ItemBar() = default;

    void closeCover();

    engine::RefPtr<engine::Sprite> m_icon;
    engine::RefPtr<engine::LabelTTF> m_number;
    engine::RefPtr<engine::LabelTTF> m_description;
    engine::RefPtr<engine::LabelTTF> m_price;
};

class ItemBarLoader : public VelLayerLoader<ItemBar, ItemBarLoader> {};
