#pragma once
// A full-screen node that can take touches and the Back and Menu keys.
//
// With touches enabled, the layer is a targeted single-touch handler of the director's touch
// dispatcher while it runs: ccTouchBegan decides whether the layer claims the touch (then it gets the
// moves and the end, and with swallowing no handler after it sees the touch).
#include "engine/app/KeypadDispatcher.h"
#include "engine/app/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // Lower priority runs first. Takes effect at once if the layer is registered.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    // Claims nothing unless overridden.
    bool ccTouchBegan(Touch* touch) override;
    void ccTouchMoved(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;
    void ccTouchCancelled(Touch* touch) override;
    // The Back key (Escape on the desktop) and the Menu key.
    void keyBackClicked() override;
    void keyMenuClicked() override;

    void onEnter() override;
    void onExit() override;

protected:
    Layer();

private:
    void registerTouch();
    void unregisterTouch();
    void registerKeypad();
    void unregisterKeypad();

    bool m_touchEnabled = false;
    bool m_touchRegistered = false;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
    bool m_keypadEnabled = false;
    bool m_keypadRegistered = false;
};

}  // namespace engine
