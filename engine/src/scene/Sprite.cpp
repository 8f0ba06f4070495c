/*
 * Shows one sprite frame, optionally mirrored, at the size the picture had before trimming. The
 * factories go through make(), which runs an init step and hands out an autoreleased sprite. A
 * whole texture, a region of one or a named frame all end as a SpriteFrame passed to
 * setSpriteFrame(), which keeps the content size in step with the frame. draw() places the trimmed
 * pixels inside that size and sends a single textured quad.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"

namespace engine {
namespace {

const char* kTag = "Sprite";

}  // namespace

// Owns the sprite until init succeeds: a false result deletes it, and success autoreleases it, so
// callers get either null or a sprite they must not delete themselves.
template <typename Init>
Sprite* Sprite::make(Init init) {
    auto* sprite = new Sprite();
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create() {
    return make([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& fileName) {
    // An existing file wins over a frame of the same name, and if it fails to load, the frame
    // cache is not tried.
    if (FileUtils::getInstance()->isFileExist(fileName)) {
        if (Texture2D* texture = TextureCache::getInstance()->addImage(fileName))
            return createWithTexture(texture);
        return nullptr;
    }
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(fileName))
        return createWithSpriteFrame(frame);
    ENGINE_LOGE(kTag, "no picture or sprite frame named \"%s\"", fileName.c_str());
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    if (!frame) {
        ENGINE_LOGE(kTag, "no sprite frame named \"%s\"", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return make([frame](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return make([texture](Sprite* s) {
        return s->initWithTexture(texture, Rect(Point(), texture->getContentSize()));
    });
}

bool Sprite::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    init();
    setSpriteFrame(SpriteFrame::create(texture, rectInPixels));
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    setSpriteFrame(frame);
    return true;
}

// Null leaves the current frame and size in place; any other frame overwrites a content size set
// earlier.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    m_frame = frame;
    setContentSize(frame->getOriginalSize());
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) return;
    setSpriteFrame(SpriteFrame::create(texture, Rect(Point(), texture->getContentSize())));
}

// The new frame reuses the current texture but carries no trim data, so the content size becomes
// that of the rect.
void Sprite::setTextureRect(const Rect& rectInPixels) {
    if (!m_frame) return;
    setSpriteFrame(SpriteFrame::create(m_frame->getTexture(), rectInPixels));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!m_frame || !m_frame->getTexture()) return;
    const Rect& rect = m_frame->getRect();
    const Size& original = m_frame->getOriginalSize();
    // A trimmed frame sits at its offset from the centre of the untrimmed one.
    Point offset = m_frame->getOffset();
    // Mirroring is about the centre of the untrimmed picture, so the offset changes sign too. A
    // width of 100 trimmed to 40 with offset 10 spans 40 to 80; flipped, it spans 20 to 60.
    if (m_flipX) offset.x = -offset.x;
    if (m_flipY) offset.y = -offset.y;
    float x0 = (original.width - rect.size.width) / 2 + offset.x;
    float y0 = (original.height - rect.size.height) / 2 + offset.y;
    float x1 = x0 + rect.size.width;
    float y1 = y0 + rect.size.height;
    // The source rect stays the same, so trading the quad's edges is what turns the picture round.
    if (m_flipX) std::swap(x0, x1);
    if (m_flipY) std::swap(y0, y1);
    Quad quad{world.apply({x0, y0}), world.apply({x1, y0}), world.apply({x0, y1}), world.apply({x1, y1})};
    renderer.drawTexture(*m_frame->getTexture(), rect, quad,
                         Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

}  // namespace engine
