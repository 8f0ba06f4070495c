/*
 * Gives the loading layout a root that takes part in loading but declines every offer: no member
 * is bound, no button gets a handler, and a loaded node needs no further work.
 */
#include "Start/LoadingLayer.h"

LoadingLayer* LoadingLayer::create() {
    auto* layer = new LoadingLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LoadingLayer::init() {
    engine::Layer::init();
    return true;
}

bool LoadingLayer::onAssignMember(engine::Ref*, const std::string&, engine::Node*) {
    return false;
}

engine::ControlButton::Handler LoadingLayer::onResolveControlSelector(engine::Ref*, const std::string&) {
    return {};
}

void LoadingLayer::onNodeLoaded(engine::Node*, engine::NodeLoader*) {}
