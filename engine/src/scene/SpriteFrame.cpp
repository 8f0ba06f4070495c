/*
 * Builds autoreleased frames that tie a texture to a pixel rect; the short form describes an
 * untrimmed picture, with no offset and the rect's size as original size.
 */
#include "engine/scene/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, const Point& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->m_texture = texture;
    frame->m_rect = rect;
    frame->m_offset = offset;
    frame->m_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, Point(), rect.size);
}

}  // namespace engine
