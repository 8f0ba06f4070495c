#pragma once
// A cover that announces a newly unlocked prop: extra time, then the small colour change, then the
// big one, one step at a time by the profile's "showID". It holds the gift bar (ItemBar) that gives
// the prop and moves on. The cover is wherever a layout puts it and stays until its bar closes it;
// while it is on screen it takes every touch on it that its bar does not. Its timelines only play: no
// completion follows them. Main thread only.
#include "Dialogs/ItemBar.h"
#include "Shell/LayoutBoundLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/layout/LayoutAnimationManager.h"

class ItemFristUnclockDialog : public LayoutBoundLayer<ItemFristUnclockDialog>, public ItemBar::Cover {
public:
    static const LayoutTable<ItemFristUnclockDialog>& layoutTable();
    void onEnter() override;
    bool ccTouchBegan(engine::Touch* touch) override;

    // Keeps `manager` for the notices' timelines.
    void setAnimationManager(engine::LayoutAnimationManager* manager) { m_animationManager = manager; }
    // The manager handed over, else the one the reader left on the cover.
    engine::LayoutAnimationManager* getAnimationManager() const;

    void Item2Unclocked();
    void Item3Unclocked() override;
    void Item4Unclocked() override;

    ItemBar* getItemBar() const { return m_itemBar.get(); }

private:
    friend Pattern;
    ItemFristUnclockDialog() = default;

    // Step 0..2: extra time, small colour change, big colour change.
    void showStep(int step);

    engine::RefPtr<ItemBar> m_itemBar;
    engine::RefPtr<engine::LayoutAnimationManager> m_animationManager;
};

class ItemFristUnclockDialogLoader
    : public VelLayerLoader<ItemFristUnclockDialog, ItemFristUnclockDialogLoader> {};
