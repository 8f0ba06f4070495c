#pragma once
// The root of the loading screen's layout. What the screen shows is the layout's; the layer binds
// nothing of its own.
#include "Shell/VelLayerLoader.h"
#include "engine/layout/LayoutMemberAssigner.h"
#include "engine/layout/LayoutNodeLoadedListener.h"
#include "engine/layout/LayoutSelectorResolver.h"
#include "engine/scene/Layer.h"

class LoadingLayer : public engine::Layer,
                     public engine::LayoutMemberAssigner,
                     public engine::LayoutSelectorResolver,
                     public engine::LayoutNodeLoadedListener {
public:
    static LoadingLayer* create();
    bool init() override;

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::ControlButton::Handler onResolveControlSelector(engine::Ref* target,
                                                            const std::string& selectorName) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    LoadingLayer() = default;
};

class LoadingLayerLoader : public VelLayerLoader<LoadingLayer, LoadingLayerLoader> {};
