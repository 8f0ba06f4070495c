#pragma once
// The fresh-install reward ("ccb/VersionClearing.ccbi", class "VersionClearing"): built by the version
// check after it has reset the profile, it offers 10 lives and pays them when it is closed; when its
// closing timeline ends it goes and the launch moves on to the daily bonus.
//
// The lives are paid once per dialog: a second press of either button while the closing timeline
// runs does nothing, so the gift cannot be collected again.
#include "Dialogs/DialogLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/LabelBMFont.h"

class VersionCheckDialog : public DialogLayer<VersionCheckDialog> {
public:
    static constexpr int kGiftLives = 10;
    static constexpr int kContinue = 1;

    static const LayoutTable<VersionCheckDialog>& layoutTable();
    bool init() override { return engine::Layer::init(); }
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;

    void thisLayerUp();
    void clicledClose(engine::Ref* sender);
    bool isGiftPaid() const { return m_giftPaid; }

    engine::LabelBMFont* getLifeNumLabel() const { return m_lifeNum.get(); }

private:
    friend Pattern;
    VersionCheckDialog() = default;

    void continueToDailyBonus();

    engine::RefPtr<engine::LabelBMFont> m_lifeNum;
    bool m_giftPaid = false;
};

class VersionCheckDialogLoader : public VelLayerLoader<VersionCheckDialog, VersionCheckDialogLoader> {};
