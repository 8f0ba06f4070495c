#pragma once
// The short animation between the prop shop and a round: the heart of the life the round will cost
// flies from the main menu's life display, and when it lands the rank dialog takes the life and starts
// the round. Built afresh each time the main menu enters the stage; hidden until PlayAction. Only a
// dialog that was handed its animation manager plays: without the completion nothing would start the
// round. Main thread only.
#include "Dialogs/DialogLayer.h"
#include "Shell/VelLayerLoader.h"
#include "engine/scene/Sprite.h"

class HeartDialog : public DialogLayer<HeartDialog> {
public:
    static constexpr int kHearts = 5;
    static constexpr int kRankDialogTag = 4096;
    enum FollowOnCode { kStartRound = 2 };

    static const LayoutTable<HeartDialog>& layoutTable();
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void PlayAction();
    void CallBack() { callBack(); }

    engine::Sprite* getHeart(int index) const { return m_hearts[index].get(); }

private:
    friend Pattern;
    HeartDialog() = default;

    void startRound();
    void hideHearts();

    engine::RefPtr<engine::Sprite> m_hearts[kHearts];
};

class HeartDialogLoader : public VelLayerLoader<HeartDialog, HeartDialogLoader> {};
