#pragma once
// The backdrop of a round (LAYER_GAME_BACKGROUND, "ccb/gamebg.ccbi"): it only draws. No members, no
// selectors.
#include "Shell/LayoutBoundLayer.h"
#include "Shell/VelLayerLoader.h"

class LayerBackground : public LayoutBoundLayer<LayerBackground> {
public:
    static const LayoutTable<LayerBackground>& layoutTable();

private:
    friend Pattern;
    LayerBackground() = default;
};

class LayerBackgroundLoarder : public VelLayerLoader<LayerBackground, LayerBackgroundLoarder> {};
