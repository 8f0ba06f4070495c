#pragma once
// The confirmation of a life purchase (or of a life gift): how many lives were just added. Every way
// out leads back to the life shop. Main thread only.
#include "Dialogs/DialogLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/LabelBMFont.h"

class GetLifeDialog : public DialogLayer<GetLifeDialog> {
public:
    enum FollowOnCode { kBackToLifeShop = 1, kToLifeShopNotFromHere = 2 };

    static const LayoutTable<GetLifeDialog>& layoutTable();

    void ThisGetLifeLayerUp();
    void thisLayerDowntoBuyLifeUp();
    void thisLayerDowntoBuyLifeUpNotfromGetLife();
    // "LifeNum" shows `lives`.
    void setLifeNum(int lives);

    engine::LabelBMFont* getLifeNumLabel() const { return m_lifeNum.get(); }

    void clicledClose(engine::Ref* sender);

private:
    friend Pattern;
    GetLifeDialog() = default;

    engine::RefPtr<engine::LabelBMFont> m_lifeNum;
};

class GetLifeDialogLoader : public VelLayerLoader<GetLifeDialog, GetLifeDialogLoader> {};
