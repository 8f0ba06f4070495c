#pragma once
// The prompt of the menu that shows, one step at a time by the profile's "lockID", a short help
// animation of the next unlocked prop, and repeats itself while the unlock progress has more to show;
// then it returns to the main menu. Main thread only.
#include "Dialogs/DialogLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/Node.h"

class ItemspromptDialog : public DialogLayer<ItemspromptDialog> {
public:
    static constexpr int kAnimationTag = 1024;
    enum FollowOnCode { kBackToMainMenu = 2, kNextPrompt = 3 };

    static const LayoutTable<ItemspromptDialog>& layoutTable();
    void onEnter() override;

    void thislayerUp();
    // Adds the help animation of the next step under "changenode" (the argument is not used).
    void refreshDescription(int unused = 0);

    engine::Node* getChangeNode() const { return m_changenode.get(); }

    void clickComfirn(engine::Ref* sender);

private:
    friend Pattern;
    ItemspromptDialog() = default;

    void backToMainMenu();

    engine::RefPtr<engine::Node> m_changenode;
};

class ItemspromptDialogLoarder : public VelLayerLoader<ItemspromptDialog, ItemspromptDialogLoarder> {};
