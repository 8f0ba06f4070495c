/*
 * Builds a push button out of a title label and one optional background per control state, and
 * turns touches into control events. The setters store values in m_looks and then run
 * needsLayout(), which picks the look for getState(), falling back to the Normal look, and applies
 * it to the label and the sprites. The touch callbacks move m_pushed and m_highlighted through a
 * press and report through sendActionsForControlEvents() to the handlers in m_bindings. State is
 * changed before handlers are called, so a handler sees the button as it now stands.
 */
#include "engine/scene/ControlButton.h"

#include <algorithm>

#include "engine/app/Touch.h"

namespace engine {

namespace {

constexpr const char* kDefaultFont = "Sans";
constexpr float kDefaultFontSize = 24;
constexpr float kZoom = 1.1f;
// Room around a title when no preferred size is given.
constexpr float kMarginX = 8;
constexpr float kMarginY = 2;

// The order here is the order of delivery when one call to sendActionsForControlEvents() carries
// several events.
constexpr ControlEvent kAllEvents[] = {
    ControlEvent::TouchDown,      ControlEvent::DragInside,  ControlEvent::DragOutside,
    ControlEvent::DragEnter,      ControlEvent::DragExit,    ControlEvent::TouchUpInside,
    ControlEvent::TouchUpOutside, ControlEvent::TouchCancel, ControlEvent::ValueChanged,
};

}  // namespace

ControlButton::ControlButton() = default;
ControlButton::~ControlButton() = default;

ControlButton* ControlButton::create() {
    auto* button = new ControlButton();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    // Hands the creation reference to the autorelease pool, so a caller that wants to keep the
    // button must retain it or add it to a parent.
    button->autorelease();
    return button;
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize,
                                     Scale9Sprite* background) {
    ControlButton* button = create();
    if (!button) return nullptr;
    button->setTitleTTFForState(fontName, ControlState::Normal);
    button->setTitleTTFSizeForState(fontSize, ControlState::Normal);
    button->setTitleForState(title, ControlState::Normal);
    if (background) button->setBackgroundSpriteForState(background, ControlState::Normal);
    return button;
}

ControlButton* ControlButton::create(Scale9Sprite* background) {
    ControlButton* button = create();
    if (button && background) button->setBackgroundSpriteForState(background, ControlState::Normal);
    return button;
}

bool ControlButton::init() {
    if (!Layer::init()) return false;
    // A button is placed by its centre, unlike a full-screen layer.
    ignoreAnchorPointForPosition(false);
    // With the anchor honoured, the press zoom also grows evenly on both sides of the position.
    setAnchorPoint(Point(0.5f, 0.5f));
    // The button is not running yet, so this merely records the wish; Layer::onEnter() does the
    // registration.
    setTouchEnabled(true);
    setSwallowsTouches(true);
    m_titleLabel = LabelTTF::create("", kDefaultFont, kDefaultFontSize);
    if (!m_titleLabel) return false;
    // Depth 1 keeps the title above the backgrounds, which are added at depth 0.
    addChild(m_titleLabel.get(), 1);
    // Replaces the window size set by Layer::init() with one fitted to the button.
    needsLayout();
    return true;
}

// Looks without creating an entry, so asking about a state that was never styled leaves m_looks
// unchanged.
const ControlButton::StateLook* ControlButton::look(ControlState state) const {
    auto it = m_looks.find(state);
    return it == m_looks.end() ? nullptr : &it->second;
}

// Creates an empty entry on first use, which is why the setters use it and the getters go through
// look().
ControlButton::StateLook& ControlButton::lookFor(ControlState state) {
    return m_looks[state];
}

void ControlButton::setTitleForState(const std::string& title, ControlState state) {
    StateLook& l = lookFor(state);
    l.title = title;
    // The flag tells a title deliberately set to empty from one never set: the first shows no
    // text, the second falls back to the Normal title.
    l.hasTitle = true;
    needsLayout();
}

std::string ControlButton::getTitleForState(ControlState state) const {
    const StateLook* l = look(state);
    if (l && l->hasTitle) return l->title;
    const StateLook* normal = look(ControlState::Normal);
    return normal && normal->hasTitle ? normal->title : std::string();
}

void ControlButton::setTitleColorForState(const Color3B& color, ControlState state) {
    StateLook& l = lookFor(state);
    l.color = color;
    l.hasColor = true;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(ControlState state) const {
    const StateLook* l = look(state);
    // A colour has no spare value that could mean "not set", so a flag decides; the last resort is
    // white.
    if (l && l->hasColor) return l->color;
    const StateLook* normal = look(ControlState::Normal);
    return normal && normal->hasColor ? normal->color : Color3B::WHITE;
}

void ControlButton::setTitleTTFForState(const std::string& fontName, ControlState state) {
    lookFor(state).font = fontName;
    needsLayout();
}

std::string ControlButton::getTitleTTFForState(ControlState state) const {
    const StateLook* l = look(state);
    if (l && !l->font.empty()) return l->font;
    const StateLook* normal = look(ControlState::Normal);
    return normal && !normal->font.empty() ? normal->font : std::string(kDefaultFont);
}

void ControlButton::setTitleTTFSizeForState(float size, ControlState state) {
    lookFor(state).fontSize = size;
    needsLayout();
}

float ControlButton::getTitleTTFSizeForState(ControlState state) const {
    const StateLook* l = look(state);
    // Zero or less counts as not set, so storing 0 for a state returns it to the Normal size, or
    // to the default of 24 if Normal has none.
    if (l && l->fontSize > 0) return l->fontSize;
    const StateLook* normal = look(ControlState::Normal);
    return normal && normal->fontSize > 0 ? normal->fontSize : kDefaultFontSize;
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, ControlState state) {
    StateLook& l = lookFor(state);
    // Setting the same sprite again must stop here, or the lines below would detach the sprite
    // that is being kept.
    if (l.background == sprite) return;
    if (l.background) {
        // The old sprite is about to leave the button, so the pointer to it must not stay behind.
        if (m_currentBackground == l.background.get()) m_currentBackground = nullptr;
        l.background->removeFromParentAndCleanup(true);
    }
    // The look takes hold of the sprite before it is detached below; otherwise its former parent's
    // release could be the last one and destroy it.
    l.background = sprite;
    if (sprite) {
        // addChild() refuses a child that already has a parent, so the sprite is detached first,
        // even if that parent is this button.
        sprite->removeFromParentAndCleanup(true);
        // Hidden until needsLayout() decides whether it belongs to the current state.
        sprite->setVisible(false);
        addChild(sprite, 0);
    }
    needsLayout();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(ControlState state) const {
    const StateLook* l = look(state);
    if (l && l->background) return l->background.get();
    const StateLook* normal = look(ControlState::Normal);
    return normal ? normal->background.get() : nullptr;
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, ControlState state) {
    if (Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame))
        setBackgroundSpriteForState(sprite, state);
}

void ControlButton::setPreferredSize(const Size& size) {
    m_preferredSize = size;
    needsLayout();
}

void ControlButton::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (!enabled) {
        // A press in progress stays pushed, so lifting the finger while the button is still
        // disabled ends in TouchCancel and not in TouchUpInside.
        setHighlighted(false);  // also undoes the zoom of a press in progress
    } else {
        needsLayout();
    }
}

void ControlButton::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    // A selected or disabled button does not grow, even when it is highlighted.
    bool zoom = m_zoomOnTouchDown && m_highlighted && m_enabled && !m_selected;
    // m_zoomed makes repeated calls harmless: the scale is saved once per zoom, so a second
    // highlight cannot save the enlarged value. A button at scale 2 grows to 2.2 and returns to
    // exactly 2, because the saved value is restored and nothing is divided back.
    if (zoom && !m_zoomed) {
        m_scaleBeforeZoomX = getScaleX();
        m_scaleBeforeZoomY = getScaleY();
        setScaleX(m_scaleBeforeZoomX * kZoom);
        setScaleY(m_scaleBeforeZoomY * kZoom);
        m_zoomed = true;
    } else if (!zoom && m_zoomed) {
        setScaleX(m_scaleBeforeZoomX);
        setScaleY(m_scaleBeforeZoomY);
        m_zoomed = false;
    }
    needsLayout();
}

void ControlButton::setSelected(bool selected) {
    m_selected = selected;
    needsLayout();
}

// The flags can be set together, so the order of the tests ranks them: a disabled button looks
// disabled whatever else holds, and a press on a selected button shows the highlighted look until
// it ends.
ControlState ControlButton::getState() const {
    if (!m_enabled) return ControlState::Disabled;
    if (m_highlighted) return ControlState::Highlighted;
    if (m_selected) return ControlState::Selected;
    return ControlState::Normal;
}

// Lays out at once, despite the name. Before init() has made the label there is nothing to
// arrange, and the call returns.
void ControlButton::needsLayout() {
    if (!m_titleLabel) return;
    ControlState state = getState();
    m_titleLabel->setFontName(getTitleTTFForState(state));
    m_titleLabel->setFontSize(getTitleTTFSizeForState(state));
    // Font, size and text must all be set before the label's size is read below, since LabelTTF
    // measures itself again on each change.
    m_titleLabel->setString(getTitleForState(state));
    m_titleLabel->setColor(getTitleColorForState(state));

    Scale9Sprite* background = getBackgroundSpriteForState(state);
    Size size = m_preferredSize;
    // Each dimension that is not positive is fitted separately. A 50 by 20 title gives 50 + 16 =
    // 66 by 20 + 4 = 24; an 80 by 20 Normal picture widens that to 80 by 24; a preferred size of
    // 100 by 0 then ends as 100 by 24.
    if (size.width <= 0 || size.height <= 0) {
        const Size& title = m_titleLabel->getContentSize();
        Size fitted(title.width + 2 * kMarginX, title.height + 2 * kMarginY);
        // The Normal picture sets the minimum in every state, so a press that swaps in a picture
        // of another size does not resize the button by it.
        Scale9Sprite* normal = getBackgroundSpriteForState(ControlState::Normal);
        if (normal) {
            Size picture = normal->getOriginalSize();
            fitted = Size(std::max(fitted.width, picture.width), std::max(fitted.height, picture.height));
        }
        if (size.width <= 0) size.width = fitted.width;
        if (size.height <= 0) size.height = fitted.height;
    }
    setContentSize(size);
    Point centre(size.width / 2, size.height / 2);
    m_titleLabel->setPosition(centre);
    // Every state's sprite is sized and centred, not just the shown one. Comparing pointers also
    // covers the fallback: a state without a background of its own leaves the Normal sprite
    // visible.
    for (auto& entry : m_looks) {
        Scale9Sprite* sprite = entry.second.background.get();
        if (!sprite) continue;
        sprite->setPreferredSize(size);
        sprite->setPosition(centre);
        sprite->setVisible(sprite == background);
    }
    m_currentBackground = background;
}

void ControlButton::addTargetWithActionForControlEvents(Ref* target, Handler handler, ControlEvent events) {
    if (!handler || static_cast<unsigned>(events) == 0) return;
    // The alive flag is shared by all copies of the binding, which lets a removal reach the
    // snapshot that is being worked through in sendActionsForControlEvents().
    m_bindings.push_back({target, std::move(handler), events, std::make_shared<bool>(true)});
}

void ControlButton::removeTargetWithActionForControlEvents(Ref* target, ControlEvent events) {
    std::vector<Binding> kept;
    for (Binding& binding : m_bindings) {
        // A null target matches every binding, so null with a full event mask clears the list.
        if (target && binding.target != target) {
            kept.push_back(std::move(binding));
            continue;
        }
        // Clears the given bits: a binding for TouchDown and TouchUpInside that loses TouchDown
        // goes on with TouchUpInside, at the same place in the order.
        unsigned remaining = static_cast<unsigned>(binding.events) & ~static_cast<unsigned>(events);
        if (remaining == static_cast<unsigned>(binding.events)) {
            kept.push_back(std::move(binding));
            continue;
        }
        // The old binding dies even if some of its events remain, so that an event being handed out
        // right now no longer reaches it; the rest lives on in a fresh binding.
        *binding.alive = false;
        if (remaining != 0) {
            kept.push_back({binding.target, binding.handler, static_cast<ControlEvent>(remaining),
                            std::make_shared<bool>(true)});
        }
    }
    m_bindings = std::move(kept);
}

void ControlButton::sendActionsForControlEvents(ControlEvent events) {
    // A handler may remove the button from its parent (the last reference) or change the bindings.
    RefPtr<ControlButton> keepAlive(this);
    // Handlers added during delivery wait for the next call, because the loop runs over this copy;
    // removed ones are skipped through their alive flag. Working on m_bindings itself would break
    // as soon as a handler changed it.
    std::vector<Binding> snapshot = m_bindings;
    for (ControlEvent event : kAllEvents) {
        if (!hasEvent(events, event)) continue;
        for (const Binding& binding : snapshot) {
            if (*binding.alive && hasEvent(binding.events, event)) binding.handler(this, event);
        }
    }
}

bool ControlButton::isTouchInside(Touch* touch) const {
    if (!touch) return false;
    Point location = touch->getLocation();
    // boundingBox() is in the parent's space, so the touch is brought there too. The box includes
    // the zoom: a button 100 wide reaches 5 units further on each side while pressed.
    if (Node* parent = getParent()) location = parent->convertToNodeSpace(location);
    return boundingBox().containsPoint(location);
}

bool ControlButton::canTakeTouches() const {
    return m_enabled && isRunning() && isVisibleInTree();
}

void ControlButton::endPress() {
    // Sends no event; the callers choose which one ends the press.
    m_pushed = false;
    if (m_highlighted) setHighlighted(false);
}

bool ControlButton::ccTouchBegan(Touch* touch) {
    // One press at a time: while m_pushed is set, a further touch is turned down.
    if (m_pushed || !canTakeTouches() || !isTouchInside(touch)) return false;
    m_pushed = true;
    setHighlighted(true);
    // A handler may drop the last reference, and keepAlive lasts only as long as this call. Here
    // and in the other touch callbacks, no member may be used after sending.
    sendActionsForControlEvents(ControlEvent::TouchDown);
    return true;
}

void ControlButton::ccTouchMoved(Touch* touch) {
    if (!m_pushed) return;
    // The press goes on without a highlight or drag events, but the touch is still tracked until
    // it ends.
    if (!canTakeTouches() || m_selected) {
        if (m_highlighted) setHighlighted(false);
        return;
    }
    bool inside = isTouchInside(touch);
    // m_highlighted remembers whether the previous position was inside. Comparing it with the new
    // position gives enter, inside, exit or outside, with exactly one event per move.
    if (inside && !m_highlighted) {
        setHighlighted(true);
        sendActionsForControlEvents(ControlEvent::DragEnter);
    } else if (inside) {
        sendActionsForControlEvents(ControlEvent::DragInside);
    } else if (m_highlighted) {
        setHighlighted(false);
        sendActionsForControlEvents(ControlEvent::DragExit);
    } else {
        sendActionsForControlEvents(ControlEvent::DragOutside);
    }
}

void ControlButton::ccTouchEnded(Touch* touch) {
    if (!m_pushed) return;
    bool usable = canTakeTouches();
    // Measured before the zoom is undone: the press was judged against the box the player saw.
    bool inside = isTouchInside(touch);
    endPress();
    if (!usable) {
        sendActionsForControlEvents(ControlEvent::TouchCancel);
    } else {
        sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
    }
}

void ControlButton::ccTouchCancelled(Touch*) {
    if (!m_pushed) return;
    endPress();
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

void ControlButton::onExit() {
    // Leaving the stage ends the press silently. If m_pushed stayed set, ccTouchBegan() would
    // refuse every touch after the button came back.
    if (m_pushed) endPress();
    Layer::onExit();
}

}  // namespace engine
