#pragma once
// A pressable button: a nine-slice background and a TrueType title, both chosen per state, centred
// in the button. While a touch that began on it is held, it is highlighted and zoomed by 1.1; lifting
// the touch over it sends TouchUpInside, elsewhere TouchUpOutside.
//
// Touch: the button is a targeted touch handler that swallows. It claims a touch that begins inside
// its bounding box while it is enabled, visible with all its ancestors, and running. Its priority is
// the layer's, 0 by default; among equal priorities the dispatcher asks the handler registered last
// first, and children enter after their parent, so the buttons of a dialog opened on top (and the
// dialog layer itself, if it takes touches) answer before the buttons beneath. A layer that must see
// touches before the buttons gives itself a negative priority. A button disabled or hidden while
// pressed ends the press with TouchCancel instead of TouchUpInside; one taken off the stage while
// pressed drops the press without an event (its handlers may be leaving with it).
//
// Targets are not retained: a target is normally the dialog that owns the button, which would
// otherwise keep itself alive. Remove a target before it goes, or let it go with its button.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"

namespace engine {

enum class ControlState : unsigned { Normal = 1, Highlighted = 2, Disabled = 4, Selected = 8 };

enum class ControlEvent : unsigned {
    TouchDown = 1 << 0,
    DragInside = 1 << 1,
    DragOutside = 1 << 2,
    DragEnter = 1 << 3,
    DragExit = 1 << 4,
    TouchUpInside = 1 << 5,
    TouchUpOutside = 1 << 6,
    TouchCancel = 1 << 7,
    ValueChanged = 1 << 8,
};

constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasEvent(ControlEvent set, ControlEvent event) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(event)) != 0;
}

class ControlButton : public Layer {
public:
    using Handler = std::function<void(Ref* sender, ControlEvent event)>;

    static ControlButton* create();
    // A title in `fontName` at `fontSize` on `background` (may be null).
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize,
                                 Scale9Sprite* background = nullptr);
    static ControlButton* create(Scale9Sprite* background);
    ~ControlButton() override;

    bool init() override;

    // --- per-state looks (a state without its own falls back to the normal state's) ----------------
    void setTitleForState(const std::string& title, ControlState state);
    std::string getTitleForState(ControlState state) const;
    void setTitleColorForState(const Color3B& color, ControlState state);
    Color3B getTitleColorForState(ControlState state) const;
    void setTitleTTFForState(const std::string& fontName, ControlState state);
    std::string getTitleTTFForState(ControlState state) const;
    void setTitleTTFSizeForState(float size, ControlState state);
    float getTitleTTFSizeForState(ControlState state) const;
    void setBackgroundSpriteForState(Scale9Sprite* sprite, ControlState state);
    Scale9Sprite* getBackgroundSpriteForState(ControlState state) const;
    void setBackgroundSpriteFrameForState(SpriteFrame* frame, ControlState state);

    // The size of the button (and its backgrounds). Without one, the button is as large as its title
    // with margins, or its normal background's picture, whichever is larger.
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    bool getZoomOnTouchDown() const { return m_zoomOnTouchDown; }

    // --- state --------------------------------------------------------------------------------------
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isPushed() const { return m_pushed; }
    // Disabled over highlighted over selected over normal.
    ControlState getState() const;
    std::string getCurrentTitle() const { return getTitleForState(getState()); }
    LabelTTF* getTitleLabel() const { return m_titleLabel.get(); }
    Scale9Sprite* getBackgroundSprite() const { return m_currentBackground; }

    // The name of the handler the button was bound to by the layout it came from.
    void setSelectorName(const std::string& name) { m_selectorName = name; }
    const std::string& getSelectorName() const { return m_selectorName; }

    // --- events -------------------------------------------------------------------------------------
    // `handler` runs for every event in `events`, with the button as sender. Handlers of one event run
    // in the order they were added; adding or removing during an event takes effect from the next.
    void addTargetWithActionForControlEvents(Ref* target, Handler handler, ControlEvent events);
    // Drops the handlers of `target` (every target when null) for the events in `events`.
    void removeTargetWithActionForControlEvents(Ref* target, ControlEvent events);
    // Runs the handlers for each event in `events`.
    void sendActionsForControlEvents(ControlEvent events);

    // Whether `touch` lies inside the button's bounding box.
    bool isTouchInside(Touch* touch) const;

    bool ccTouchBegan(Touch* touch) override;
    void ccTouchMoved(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;
    void ccTouchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    ControlButton();

private:
    struct Binding {
        Ref* target;
        Handler handler;
        ControlEvent events;
        std::shared_ptr<bool> alive;
    };
    struct StateLook {
        std::string title;
        bool hasTitle = false;
        Color3B color;
        bool hasColor = false;
        std::string font;
        float fontSize = 0;
        RefPtr<Scale9Sprite> background;
    };

    const StateLook* look(ControlState state) const;
    StateLook& lookFor(ControlState state);
    bool canTakeTouches() const;
    void endPress();
    void needsLayout();

    std::map<ControlState, StateLook> m_looks;
    RefPtr<LabelTTF> m_titleLabel;
    Scale9Sprite* m_currentBackground = nullptr;  // one of the looks' backgrounds, a child while shown
    std::vector<Binding> m_bindings;
    std::string m_selectorName;
    Size m_preferredSize;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_pushed = false;
    bool m_zoomOnTouchDown = true;
    bool m_zoomed = false;
    float m_scaleBeforeZoomX = 1;
    float m_scaleBeforeZoomY = 1;
};

}  // namespace engine
