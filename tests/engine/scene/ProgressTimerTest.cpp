/*
 * Checks which part of a sprite a bar-shaped timer shows for a percentage. makeBar builds a timer
 * over a 100 × 40 picture, draw visits it with a recording renderer, and the tests compare the
 * recorded quad and its texture rectangle. The two must shrink together, or the picture would be
 * squeezed instead of cut.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/scene/ProgressTimer.h"

using namespace engine;
using widgets_test::DrawCall;
using widgets_test::RecordingRenderer;

namespace {

// The picture starts at (10, 20) in a larger texture, so a source rectangle that forgets the
// frame's origin shows up as wrong. The anchor at the bottom-left corner makes drawn coordinates
// equal the bar's own.
ProgressTimer* makeBar(Point midpoint, Point rate, float percentage) {
    // A 100 × 40 picture at (10, 20) of its texture.
    Sprite* sprite = Sprite::createWithSpriteFrame(
        SpriteFrame::create(widgets_test::solidTexture(128, 64), Rect(10, 20, 100, 40)));
    ProgressTimer* bar = ProgressTimer::create(sprite);
    bar->setType(ProgressTimerType::Bar);
    bar->setAnchorPoint(Point(0, 0));
    bar->setMidpoint(midpoint);
    bar->setBarChangeRate(rate);
    bar->setPercentage(percentage);
    return bar;
}

std::vector<DrawCall> draw(ProgressTimer* bar) {
    RecordingRenderer renderer;
    bar->visit(renderer, AffineTransform::identity());
    return renderer.calls;
}

}  // namespace

TEST(ProgressTimer, BarRevealsTheFractionFromTheMidpointAlongTheRate) {
    struct Case {
        const char* what;
        Point midpoint, rate;
        float percentage;
        Rect shown;   // in the timer's points
        Rect source;  // texture pixels, y from the top
    };
    // Right to left at 25: midpoint x = 1 holds the right edge, so 75..100 shows and the source
    // starts at 10 + 75 = 85. Bottom to top at 50: the lower 20 of 40 shows, and as source y
    // counts from the top, it starts at 20 + 20 = 40.
    const Case cases[] = {
        {"left to right", {0, 0}, {1, 0}, 25, {0, 0, 25, 40}, {10, 20, 25, 40}},
        {"right to left", {1, 0.5f}, {1, 0}, 25, {75, 0, 25, 40}, {85, 20, 25, 40}},
        {"from the middle outwards", {0.5f, 0.5f}, {1, 0}, 50, {25, 0, 50, 40}, {35, 20, 50, 40}},
        {"bottom to top", {0, 0}, {0, 1}, 50, {0, 0, 100, 20}, {10, 40, 100, 20}},
        {"top to bottom", {0, 1}, {0, 1}, 25, {0, 30, 100, 10}, {10, 20, 100, 10}},
        {"full", {0, 0}, {1, 0}, 100, {0, 0, 100, 40}, {10, 20, 100, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DrawCall> calls = draw(makeBar(c.midpoint, c.rate, c.percentage));
        ASSERT_EQ(calls.size(), 1u);
        Rect shown(calls[0].minX(), calls[0].minY(), calls[0].maxX() - calls[0].minX(),
                   calls[0].maxY() - calls[0].minY());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(calls[0].source, c.source);
        // The quad keeps the picture upright: its bottom-left corner is the lowest and leftmost.
        EXPECT_FLOAT_EQ(calls[0].quad.bl.x, calls[0].minX());
        EXPECT_FLOAT_EQ(calls[0].quad.bl.y, calls[0].minY());
    }
}

TEST(ProgressTimer, PercentageIsClampedAndZeroDrawsNothing) {
    ProgressTimer* bar = makeBar({0, 0}, {1, 0}, 150);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    bar->setPercentage(-5);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    EXPECT_TRUE(draw(bar).empty());
    bar->setPercentage(60);
    // The content size is that of the whole picture, whatever part is shown.
    EXPECT_EQ(bar->getContentSize(), Size(100, 40));
    EXPECT_FLOAT_EQ(draw(bar)[0].maxX(), 60);
}

TEST(ProgressTimer, ReversedBarShowsWhatTheGrowingPartLeavesOut) {
    ProgressTimer* bar = makeBar({0, 0}, {1, 0}, 30);
    bar->setReverseDirection(true);
    std::vector<DrawCall> calls = draw(bar);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].minX(), 30);
    EXPECT_FLOAT_EQ(calls[0].maxX(), 100);
    // The growing part would cover 0..30, so 30..100 remains: the source starts at 10 + 30 = 40
    // and is 70 wide.
    EXPECT_EQ(calls[0].source, Rect(40, 20, 70, 40));
}

TEST(ProgressTimer, TintCombinesTheTimersAndTheSpritesColour) {
    ProgressTimer* bar = makeBar({0, 0}, {1, 0}, 50);
    bar->setOpacity(128);
    bar->getSprite()->setColor(Color3B(255, 0, 255));
    bar->setColor(Color3B(255, 255, 0));
    // Colours multiply channel by channel: magenta times yellow leaves only red. The alpha is the
    // timer's opacity.
    EXPECT_EQ(draw(bar)[0].tint, Color4B(255, 0, 0, 128));
}

TEST(ProgressTimer, RadialIsNotBuiltAndDrawsNothing) {
    ProgressTimer* bar = makeBar({0, 0}, {1, 0}, 50);
    bar->setType(ProgressTimerType::Radial);
    EXPECT_TRUE(draw(bar).empty());
}
