#include "engine/scene/ProgressTimer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr const char* kTag = "ProgressTimer";

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a * b / 255);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setType(ProgressTimerType type) {
    if (type == ProgressTimerType::Radial) {
        static bool logged = false;
        if (!logged) ENGINE_LOGE(kTag, "radial progress timers are not supported: drawn as nothing");
        logged = true;
    }
    m_type = type;
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    m_midpoint = Point(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    m_barChangeRate = Point(clamp01(rate.x), clamp01(rate.y));
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN would poison every later comparison; it counts as empty.
    float clamped = percentage == percentage ? std::clamp(percentage, 0.0f, 100.0f) : 0.0f;
    m_percentage = clamped;
}

Rect ProgressTimer::barRect() const {
    float alpha = m_percentage / 100;
    // An axis the rate disables is shown whole; an enabled one grows with the percentage.
    Point extent((1 - m_barChangeRate.x) + alpha * m_barChangeRate.x,
                 (1 - m_barChangeRate.y) + alpha * m_barChangeRate.y);
    Point min = m_midpoint - extent * 0.5f;
    Point max = m_midpoint + extent * 0.5f;
    // Pushed back inside the sprite rather than cut, so a bar anchored at an edge grows from it.
    if (min.x < 0) max.x -= min.x, min.x = 0;
    if (max.x > 1) min.x -= max.x - 1, max.x = 1;
    if (min.y < 0) max.y -= min.y, min.y = 0;
    if (max.y > 1) min.y -= max.y - 1, max.y = 1;
    min = Point(clamp01(min.x), clamp01(min.y));
    max = Point(clamp01(max.x), clamp01(max.y));
    return Rect(min, Size(max.x - min.x, max.y - min.y));
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world) {
    if (m_type != ProgressTimerType::Bar || !m_sprite || !m_sprite->getSpriteFrame()) return;
    // An empty bar draws nothing yet, but its picture shows as soon as it fills.
    if (renderer.visitsHiddenNodes() && m_sprite->getSpriteFrame()->getTexture())
        renderer.prepare(*m_sprite->getSpriteFrame()->getTexture());
    Color3B own = getDisplayedColor();
    Color3B sprite = m_sprite->getColor();
    Color4B tint(multiply(own.r, sprite.r), multiply(own.g, sprite.g), multiply(own.b, sprite.b),
                 multiply(getDisplayedOpacity(), m_sprite->getOpacity()));
    Rect bar = barRect();
    if (!m_reverse) {
        drawPart(renderer, world, bar, tint);
        return;
    }
    // The complement of the bar: the bands beside it over the full height, then above and below it.
    drawPart(renderer, world, Rect(0, 0, bar.getMinX(), 1), tint);
    drawPart(renderer, world, Rect(bar.getMaxX(), 0, 1 - bar.getMaxX(), 1), tint);
    drawPart(renderer, world, Rect(bar.getMinX(), 0, bar.size.width, bar.getMinY()), tint);
    drawPart(renderer, world, Rect(bar.getMinX(), bar.getMaxY(), bar.size.width, 1 - bar.getMaxY()), tint);
}

// `part` is normalised over the sprite's content; a trimmed frame only covers part of that content,
// so the part is cut to the frame's pixels before it is mapped onto the texture.
void ProgressTimer::drawPart(Renderer& renderer, const AffineTransform& world, const Rect& part,
                             Color4B tint) {
    if (part.size.width <= 0 || part.size.height <= 0) return;
    SpriteFrame* frame = m_sprite->getSpriteFrame();
    if (!frame->getTexture()) return;
    const Size content = getContentSize();
    const Rect& rect = frame->getRect();
    const Size& original = frame->getOriginalSize();
    Point offset = frame->getOffset();
    bool flipX = m_sprite->isFlipX();
    bool flipY = m_sprite->isFlipY();
    if (flipX) offset.x = -offset.x;
    if (flipY) offset.y = -offset.y;
    // Where the frame's pixels sit in the content, y up.
    float fx0 = (original.width - rect.size.width) / 2 + offset.x;
    float fy0 = (original.height - rect.size.height) / 2 + offset.y;
    float fx1 = fx0 + rect.size.width;
    float fy1 = fy0 + rect.size.height;

    float x0 = std::max(part.getMinX() * content.width, fx0);
    float x1 = std::min(part.getMaxX() * content.width, fx1);
    float y0 = std::max(part.getMinY() * content.height, fy0);
    float y1 = std::min(part.getMaxY() * content.height, fy1);
    if (x1 <= x0 || y1 <= y0 || rect.size.width <= 0 || rect.size.height <= 0) return;

    // Content position to frame pixel; a flipped sprite reads its picture mirrored.
    auto u = [&](float x) {
        float t = (x - fx0) / rect.size.width;
        return rect.origin.x + (flipX ? 1 - t : t) * rect.size.width;
    };
    auto v = [&](float y) {
        float t = (y - fy0) / rect.size.height;  // 0 at the frame's bottom
        return rect.origin.y + (flipY ? t : 1 - t) * rect.size.height;
    };
    float su0 = std::min(u(x0), u(x1));
    float su1 = std::max(u(x0), u(x1));
    float sv0 = std::min(v(y0), v(y1));
    float sv1 = std::max(v(y0), v(y1));
    Rect source(su0, sv0, su1 - su0, sv1 - sv0);

    float qx0 = x0, qx1 = x1, qy0 = y0, qy1 = y1;
    if (flipX) std::swap(qx0, qx1);
    if (flipY) std::swap(qy0, qy1);
    Quad quad{world.apply({qx0, qy0}), world.apply({qx1, qy0}), world.apply({qx0, qy1}),
              world.apply({qx1, qy1})};
    renderer.drawTexture(*frame->getTexture(), source, quad, tint);
}

}  // namespace engine
