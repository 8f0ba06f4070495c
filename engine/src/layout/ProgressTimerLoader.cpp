/*
 * Builds progress timers from layout data and passes their properties on to them. The node is
 * created without a sprite, and the typed handlers then fill it in, one property at a time.
 * getPropertyType() and the handlers form a pair: a name declared with one type there has to be
 * dealt with in the handler for that type here. Names that this class does not know go to
 * NodeLoader in both places.
 */
#include "engine/layout/ProgressTimerLoader.h"

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

// The engine's progress timer is made from its sprite; a layout gives the picture as a property, so
// the timer starts without one (it draws nothing until it has it).
class EmptyProgressTimer : public ProgressTimer {
public:
    static ProgressTimer* create() {
        auto* timer = new EmptyProgressTimer();
        // A failed timer is deleted directly because it has not yet been given to the autorelease
        // pool; once it is there, the pool owns that reference.
        if (!timer->initWithSprite(nullptr)) {
            delete timer;
            return nullptr;
        }
        timer->autorelease();
        return timer;
    }
};

}  // namespace

ProgressTimerLoader* ProgressTimerLoader::loader() {
    auto* loader = new ProgressTimerLoader();
    loader->autorelease();
    return loader;
}

// Parent and reader play no part in the creation. The result is null when the timer could not be
// initialised.
Node* ProgressTimerLoader::createNode(Node*, LayoutReader*) {
    return EmptyProgressTimer::create();
}

// The own names are tested first, so they win over a base property of the same name. For example,
// "percentage" gives Float and is handled by onHandlePropTypeFloat().
LayoutPropType ProgressTimerLoader::getPropertyType(const std::string& name) const {
    if (name == "picture") return LayoutPropType::SpriteFrame;
    if (name == "midpoint" || name == "barChangeRate") return LayoutPropType::Point;
    if (name == "percentage") return LayoutPropType::Float;
    if (name == "reverse") return LayoutPropType::Check;
    return NodeLoader::getPropertyType(name);
}

void ProgressTimerLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name,
                                                      SpriteFrame* value, LayoutReader* reader) {
    // The cast gives null for a node of another kind, which sends even "picture" to the base
    // handler instead of calling a timer method on it.
    auto* timer = dynamic_cast<ProgressTimer*>(node);
    if (timer && name == "picture") {
        // The layout supplies a frame but the timer takes a sprite, so a new sprite is made around
        // the frame each time the property comes.
        timer->setSprite(Sprite::createWithSpriteFrame(value));
    } else {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    }
}

void ProgressTimerLoader::onHandlePropTypePoint(Node* node, Node* parent, const std::string& name,
                                                const Point& value, LayoutReader* reader) {
    auto* timer = dynamic_cast<ProgressTimer*>(node);
    if (timer && name == "midpoint") {
        timer->setMidpoint(value);
    } else if (timer && name == "barChangeRate") {
        timer->setBarChangeRate(value);
    } else {
        NodeLoader::onHandlePropTypePoint(node, parent, name, value, reader);
    }
}

void ProgressTimerLoader::onHandlePropTypeFloat(Node* node, Node* parent, const std::string& name,
                                                float value, LayoutReader* reader) {
    auto* timer = dynamic_cast<ProgressTimer*>(node);
    if (timer && name == "percentage") {
        // The number is handed over unscaled: 50 in the layout arrives as 50, not as 0.5.
        timer->setPercentage(value);
    } else {
        NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
    }
}

void ProgressTimerLoader::onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                                                LayoutReader* reader) {
    auto* timer = dynamic_cast<ProgressTimer*>(node);
    if (timer && name == "reverse") {
        timer->setReverseDirection(value);
    } else {
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
    }
}

}  // namespace engine
