/*
 * Provides a node the size of the window that can receive touches and keypad events while it is on
 * stage. The enabled flags hold what the owner asked for, and the registered flags hold what the
 * dispatchers have been told. onEnter() and onExit() bring the two together, so settings made off
 * stage take effect on entry.
 */
#include "engine/scene/Layer.h"

#include "engine/app/Director.h"
#include "engine/app/KeypadDispatcher.h"
#include "engine/app/TouchDispatcher.h"

namespace engine {

Layer::Layer() = default;

Layer::~Layer() {
    // The dispatchers were given a plain pointer to this layer, so it must be withdrawn before the
    // object goes. The registered flags make this a no-op after a normal onExit().
    unregisterTouch();
    unregisterKeypad();
}

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    // The position then means the lower left corner, while scaling and rotation still turn about
    // the centre.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    // Off stage the flag alone is enough, since onEnter() reads it.
    if (!m_running) return;
    if (enabled) {
        registerTouch();
    } else {
        unregisterTouch();
    }
}

void Layer::setTouchPriority(int priority) {
    // Stored in any case; the dispatcher is told only if it knows the layer, and otherwise gets
    // the value from registerTouch().
    m_touchPriority = priority;
    if (m_touchRegistered) Director::getInstance()->getTouchDispatcher()->setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool swallows) {
    m_swallowsTouches = swallows;
    if (m_touchRegistered) Director::getInstance()->getTouchDispatcher()->setSwallows(this, swallows);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled) return;
    m_keypadEnabled = enabled;
    if (!m_running) return;
    if (enabled) {
        registerKeypad();
    } else {
        unregisterKeypad();
    }
}

void Layer::registerTouch() {
    // Guards against a second registration, whether the call comes from onEnter() or
    // setTouchEnabled().
    if (m_touchRegistered) return;
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority,
                                                                       m_swallowsTouches);
    m_touchRegistered = true;
}

void Layer::unregisterTouch() {
    if (!m_touchRegistered) return;
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    m_touchRegistered = false;
}

void Layer::registerKeypad() {
    if (m_keypadRegistered) return;
    Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    m_keypadRegistered = true;
}

void Layer::unregisterKeypad() {
    if (!m_keypadRegistered) return;
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    m_keypadRegistered = false;
}

void Layer::onEnter() {
    // Runs before Node::onEnter(), which enters the children, so a layer is registered ahead of
    // the layers below it in the tree.
    if (m_touchEnabled) registerTouch();
    if (m_keypadEnabled) registerKeypad();
    Node::onEnter();
}

void Layer::onExit() {
    unregisterTouch();
    unregisterKeypad();
    Node::onExit();
}

bool Layer::ccTouchBegan(Touch*) {
    // Declines the touch by default. A subclass that wants the moves and the end has to return
    // true, as ControlButton does.
    return false;
}
void Layer::ccTouchMoved(Touch*) {}
void Layer::ccTouchEnded(Touch*) {}
void Layer::ccTouchCancelled(Touch*) {}
void Layer::keyBackClicked() {}
void Layer::keyMenuClicked() {}

}  // namespace engine
