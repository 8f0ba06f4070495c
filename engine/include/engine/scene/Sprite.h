#pragma once
// A textured rectangle: a whole picture or one frame of an atlas. The content size is the frame's
// untrimmed size; a trimmed frame is drawn at its offset inside it.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();
    // A picture file through the texture cache, or, when no such file exists, a frame of that name in
    // the sprite-frame cache. Null (logged) when neither exists.
    static Sprite* create(const std::string& fileName);
    // A frame of the sprite-frame cache. Null (logged) when the cache has none of that name.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Swaps the picture; the content size follows the new frame.
    void setSpriteFrame(SpriteFrame* frame);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == m_frame.get(); }
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_frame ? m_frame->getTexture() : nullptr; }
    // A sub-rectangle of the current texture, in pixels, y from the top.
    void setTextureRect(const Rect& rectInPixels);

    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    Sprite() = default;

private:
    template <typename Init>
    static Sprite* make(Init init);

protected:
    RefPtr<SpriteFrame> m_frame;
    bool m_flipX = false;
    bool m_flipY = false;
};

}  // namespace engine
