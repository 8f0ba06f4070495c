#pragma once
// The description of one prop of the shop, shown over the menu in place of the shop and leading back
// to it. The shop fills it (refreshDescription) just before it is shown. Main thread only.
#include "Dialogs/DialogLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/LabelTTF.h"

class ItemsDetialDialog : public DialogLayer<ItemsDetialDialog> {
public:
    enum FollowOnCode { kBackToShop = 1 };

    static const LayoutTable<ItemsDetialDialog>& layoutTable();

    void thislayerUp();
    void thisLayerDownAndBuyPropUp();
    // The description of the prop of shop row 1..4 for the player's level; another row changes nothing.
    void refreshDescription(int row);

    engine::LabelTTF* getDescription() const { return m_description.get(); }

    void clickComfirn(engine::Ref* sender);

private:
    friend Pattern;
    ItemsDetialDialog() = default;

    engine::RefPtr<engine::LabelTTF> m_description;
};

class ItemsDetialDialogLoarder : public VelLayerLoader<ItemsDetialDialog, ItemsDetialDialogLoarder> {};
