#pragma once
// A progress indicator that shows part of a sprite. Only the bar type is built: the shown part is a
// rectangle that grows from the midpoint as the percentage rises, along the axes the change rate
// enables. With rate (1, 0) the bar grows sideways over the full height: from the left edge with
// midpoint (0, y), from the right with (1, y), outwards from the middle with (0.5, y); rate (0, 1)
// does the same vertically; rate (1, 1) grows both ways. A rate between 0 and 1 starts that axis at
// 1 − rate of its length. Reversed, the bar shows what the growing rectangle leaves out, so it empties
// as the percentage rises.
//
// The radial type is not built: a timer set to it logs an error once and draws nothing.
//
// The sprite is held, not a child: it is drawn through the timer, tinted by both the sprite's and the
// timer's colour and opacity. The content size is the sprite's.
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

enum class ProgressTimerType { Radial, Bar };

class ProgressTimer : public Node {
public:
    // Null when `sprite` is null. Starts as a bar at 0 %, midpoint (0.5, 0.5), rate (1, 1).
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite.get(); }
    void setType(ProgressTimerType type);
    ProgressTimerType getType() const { return m_type; }
    // Normalised over the sprite, each axis clamped to 0..1.
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Point& rate);
    const Point& getBarChangeRate() const { return m_barChangeRate; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }

    // The growing rectangle, normalised over the sprite (0..1 each way, y up).
    Rect barRect() const;

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    ProgressTimer() = default;

private:
    void drawPart(Renderer& renderer, const AffineTransform& world, const Rect& part, Color4B tint);

    RefPtr<Sprite> m_sprite;
    ProgressTimerType m_type = ProgressTimerType::Bar;
    Point m_midpoint{0.5f, 0.5f};
    Point m_barChangeRate{1, 1};
    float m_percentage = 0;
    bool m_reverse = false;
};

}  // namespace engine
