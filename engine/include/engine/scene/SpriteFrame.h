#pragma once
// One named picture: a rectangle of a texture, and where it sits inside its untrimmed source.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // `rect`: pixels of the texture, y from the top. `offset`: trimmed centre minus source centre,
    // y up. `originalSize`: the untrimmed frame.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, const Point& offset,
                               const Size& originalSize);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    const Point& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }

private:
    SpriteFrame() = default;

    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    Point m_offset;
    Size m_originalSize;
};

}  // namespace engine
