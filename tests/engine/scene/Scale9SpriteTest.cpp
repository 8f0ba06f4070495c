/*
 * Checks how a nine-part sprite cuts its picture and lays the pieces out in a box. The layout
 * tests make a sprite from an in-memory texture, have drawAt size it and draw it into a recording
 * renderer, then compare the recorded quads and source rectangles with figures worked out by hand.
 * Drawn rectangles count y upwards from the box's lower edge, while source rectangles count it
 * downwards from the texture's top. The remaining checks cover the tint, failed creation and
 * loading from a file.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/scene/Scale9Sprite.h"

using namespace engine;
using widgets_test::DrawCall;
using widgets_test::RecordingRenderer;

namespace {

// The nine parts in drawing order: top row left to right, then the middle row, then the bottom.
std::vector<DrawCall> drawAt(Scale9Sprite* sprite, Size size) {
    // The zero anchor and the identity transform put the box's lower left corner at the origin, so
    // recorded coordinates read as box coordinates. Size and anchor stay set on the sprite
    // afterwards.
    sprite->setPreferredSize(size);
    sprite->setAnchorPoint(Point(0, 0));
    RecordingRenderer renderer;
    sprite->visit(renderer, AffineTransform::identity());
    return renderer.calls;
}

Rect drawn(const DrawCall& call) {
    return Rect(call.minX(), call.minY(), call.maxX() - call.minX(), call.maxY() - call.minY());
}

}  // namespace

TEST(Scale9Sprite, CornersKeepTheirSizeEdgesAndCentreStretch) {
    // A 30 × 30 picture at (8, 4) of a larger texture; the default insets are the middle third.
    SpriteFrame* frame = SpriteFrame::create(widgets_test::solidTexture(64, 64), Rect(8, 4, 30, 30));
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 30));
    std::vector<DrawCall> calls = drawAt(sprite, Size(200, 100));
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(sprite->getPreferredSize(), Size(200, 100));

    // The top row starts at 100 - 10 = 90 and the right column at 200 - 10 = 190; the centre gets
    // 200 - 20 = 180 by 100 - 20 = 80.
    EXPECT_EQ(drawn(calls[0]), Rect(0, 90, 10, 10));  // top-left corner
    EXPECT_EQ(calls[0].source, Rect(8, 4, 10, 10));
    EXPECT_EQ(drawn(calls[2]), Rect(190, 90, 10, 10));  // top-right
    EXPECT_EQ(calls[2].source, Rect(28, 4, 10, 10));
    EXPECT_EQ(drawn(calls[6]), Rect(0, 0, 10, 10));  // bottom-left
    EXPECT_EQ(calls[6].source, Rect(8, 24, 10, 10));
    EXPECT_EQ(drawn(calls[8]), Rect(190, 0, 10, 10));   // bottom-right
    EXPECT_EQ(drawn(calls[1]), Rect(10, 90, 180, 10));  // top edge stretches sideways only
    EXPECT_EQ(drawn(calls[3]), Rect(0, 10, 10, 80));    // left edge stretches up only
    EXPECT_EQ(drawn(calls[4]), Rect(10, 10, 180, 80));  // centre
    EXPECT_EQ(calls[4].source, Rect(18, 14, 10, 10));
}

TEST(Scale9Sprite, CapInsetsChooseTheCutsAndABoxSmallerThanTheCornersShrinksThem) {
    SpriteFrame* frame = SpriteFrame::create(widgets_test::solidTexture(40, 20), Rect(0, 0, 40, 20));
    // 12 left, 4 top, 20 wide centre (8 right), 10 high centre (6 bottom).
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame, Rect(12, 4, 20, 10));
    std::vector<DrawCall> calls = drawAt(sprite, Size(100, 50));
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(drawn(calls[0]), Rect(0, 46, 12, 4));
    EXPECT_EQ(drawn(calls[8]), Rect(92, 0, 8, 6));

    // With no room left between the corners the five stretching parts are not drawn, so index 3 is
    // now the bottom-right corner instead of the left edge.
    calls = drawAt(sprite, Size(10, 5));
    ASSERT_EQ(calls.size(), 4u) << "only the corners remain";
    // 12 + 8 squeezed into 10: half size; 4 + 6 into 5: half size.
    EXPECT_EQ(drawn(calls[0]), Rect(0, 3, 6, 2));
    EXPECT_EQ(drawn(calls[3]), Rect(6, 0, 4, 3));
}

TEST(Scale9Sprite, TintsWithTheDisplayedColourAndMissingPicturesGiveNull) {
    SpriteFrame* frame = SpriteFrame::create(widgets_test::solidTexture(9, 9), Rect(0, 0, 9, 9));
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame);
    sprite->setColor(Color3B(10, 20, 30));
    sprite->setOpacity(40);
    for (const DrawCall& call : drawAt(sprite, Size(50, 50))) EXPECT_EQ(call.tint, Color4B(10, 20, 30, 40));

    EXPECT_EQ(Scale9Sprite::create("img/none.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("none.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST(Scale9Sprite, LoadsAPictureFileByName) {
    // The scratch directory must be on the search path before create looks the name up, and must
    // still exist during that call.
    widgets_test::ScratchAssets assets;
    assets.writePng("img/panel.png", 24, 12);
    Scale9Sprite* sprite = Scale9Sprite::create("img/panel.png", Rect(4, 4, 16, 4));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getOriginalSize(), Size(24, 12));
    EXPECT_EQ(sprite->getCapInsets(), Rect(4, 4, 16, 4));
}
