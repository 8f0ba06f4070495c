#pragma once
// A nine-slice picture: the cap insets cut it into corners, edges and a centre; drawn at any size,
// the corners keep their size, the edges stretch along their length and the centre both ways. A
// box smaller than its corners shrinks the corners in proportion rather than overlapping them.
//
// Cap insets are given as the centre rectangle of the picture in its pixels (points), x from the
// left and y from the top: (left cap width, top cap height, centre width, centre height). A zero
// rectangle means the middle third. A trimmed atlas frame is sliced as the trimmed picture.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Scale9Sprite : public Node {
public:
    // A picture file through the texture cache or, when no such file exists, a frame of the sprite
    // frame cache. Null (logged) when neither exists.
    static Scale9Sprite* create(const std::string& fileOrFrameName);
    static Scale9Sprite* create(const std::string& fileOrFrameName, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // The size it is drawn at; the same as the content size.
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_capInsets; }
    // The picture's own size.
    Size getOriginalSize() const;
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    Scale9Sprite() = default;

private:
    // The centre rectangle in use: the insets, or the middle third, kept inside the picture.
    Rect effectiveInsets() const;

    RefPtr<SpriteFrame> m_frame;
    Rect m_capInsets;
};

}  // namespace engine
