/*
 * Draws one sprite frame stretched to the node's content size while its corners keep their size,
 * unless the box is too small for them. The factories resolve a name or a frame and end in
 * createWithSpriteFrame(), which stores the frame and cap insets and starts the node at the size
 * of the frame's rect. Nothing is cached after that: draw() works out the insets and cuts from the
 * current frame, insets and size, so the setters can be called in any order between draws. The
 * picture is then sent as up to nine cells, one renderer call for each cell that has an area.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace engine {

Scale9Sprite* Scale9Sprite::create(const std::string& fileOrFrameName) {
    return create(fileOrFrameName, Rect());
}

Scale9Sprite* Scale9Sprite::create(const std::string& fileOrFrameName, const Rect& capInsets) {
    // The sprite's lookup is the one every picture name goes through: a file first, then a frame.
    Sprite* sprite = Sprite::create(fileOrFrameName);
    // The temporary sprite serves only to find the frame; its own factory has already autoreleased
    // it, so it needs no cleanup here.
    return sprite ? createWithSpriteFrame(sprite->getSpriteFrame(), capInsets) : nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrameName(frameName, Rect());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frameName);
    return sprite ? createWithSpriteFrame(sprite->getSpriteFrame(), capInsets) : nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWithSpriteFrame(frame, Rect());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // Refuses a frame without a texture, though draw() checks again because setSpriteFrame()
    // accepts any non-null frame.
    if (!frame || !frame->getTexture()) return nullptr;
    auto* sprite = new Scale9Sprite();
    if (!sprite->initWithSpriteFrame(frame, capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!Node::init() || !frame) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_frame = frame;
    m_capInsets = capInsets;
    // The node starts unstretched, at one content unit per frame pixel.
    Node::setContentSize(getOriginalSize());
    return true;
}

void Scale9Sprite::setPreferredSize(const Size& size) {
    setContentSize(size);
}

void Scale9Sprite::setContentSize(const Size& size) {
    // Negative sizes become 0, which draw() treats as nothing to show.
    Node::setContentSize(Size(std::max(0.0f, size.width), std::max(0.0f, size.height)));
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    m_capInsets = capInsets;
}

// The size of the frame's rect, not the frame's own untrimmed size: cap insets are measured within
// the pixels that draw() cuts up.
Size Scale9Sprite::getOriginalSize() const {
    return m_frame ? m_frame->getRect().size : Size();
}

// Content size and cap insets stay as they are, unlike in Sprite::setSpriteFrame(), so swapping
// the picture keeps the stretched box.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    m_frame = frame;
}

Rect Scale9Sprite::effectiveInsets() const {
    Size original = getOriginalSize();
    Rect insets = m_capInsets;
    // Insets with no positive field mean an even split: a 30 by 60 frame gets a centre at (10, 20)
    // of size 10 by 20.
    if (insets.size.width <= 0 && insets.size.height <= 0 && insets.origin.x <= 0 && insets.origin.y <= 0) {
        return Rect(original.width / 3, original.height / 3, original.width / 3, original.height / 3);
    }
    // The origin is clamped first so that the space left for the size is never negative, as
    // std::clamp needs ordered bounds. In a 30 wide frame, x 25 with width 10 becomes width 5.
    insets.origin.x = std::clamp(insets.origin.x, 0.0f, original.width);
    insets.origin.y = std::clamp(insets.origin.y, 0.0f, original.height);
    insets.size.width = std::clamp(insets.size.width, 0.0f, original.width - insets.origin.x);
    insets.size.height = std::clamp(insets.size.height, 0.0f, original.height - insets.origin.y);
    return insets;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!m_frame || !m_frame->getTexture()) return;
    const Size box = getContentSize();
    if (box.width <= 0 || box.height <= 0) return;
    const Rect& frameRect = m_frame->getRect();
    const Rect insets = effectiveInsets();

    // Source cuts, in picture pixels with y down: columns left | centre | right, rows top | centre |
    // bottom.
    const float srcX[4] = {0, insets.getMinX(), insets.getMaxX(), frameRect.size.width};
    const float srcY[4] = {0, insets.getMinY(), insets.getMaxY(), frameRect.size.height};

    float left = srcX[1];
    float right = srcX[3] - srcX[2];
    float top = srcY[1];
    float bottom = srcY[3] - srcY[2];
    // Corners that do not fit shrink by one factor until they just meet: left 20 and right 20 in a
    // 30 wide box give k = 0.75 and 15 each, leaving the centre column no width. The two axes
    // scale independently.
    if (left + right > box.width) {
        float k = box.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > box.height) {
        float k = box.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Destination cuts in the node's space, y up; row 0 of the source (the top) lands highest.
    const float dstX[4] = {0, left, box.width - right, box.width};
    // With a box 100 high, top 10 and bottom 20, the cuts are 100, 90, 20 and 0.
    const float dstY[4] = {box.height, box.height - top, bottom, 0};

    Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    Texture2D& texture = *m_frame->getTexture();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float sw = srcX[col + 1] - srcX[col];
            float sh = srcY[row + 1] - srcY[row];
            float x0 = dstX[col];
            float x1 = dstX[col + 1];
            float yTop = dstY[row];
            float yBottom = dstY[row + 1];
            // Insets touching an edge, or a centre squeezed away above, leave cells without area.
            if (sw <= 0 || sh <= 0 || x1 <= x0 || yTop <= yBottom) continue;
            // The cuts are relative to the frame, so its position in the texture is added back.
            Rect source(frameRect.origin.x + srcX[col], frameRect.origin.y + srcY[row], sw, sh);
            Quad quad{world.apply({x0, yBottom}), world.apply({x1, yBottom}), world.apply({x0, yTop}),
                      world.apply({x1, yTop})};
            renderer.drawTexture(texture, source, quad, tint);
        }
    }
}

}  // namespace engine
