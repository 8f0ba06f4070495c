/*
 * Checks how clip rectangles in world coordinates become pixel boxes and how they nest. Each push
 * takes a rectangle and the viewport that maps it, and the innermost box is the overlap of all
 * clips still pushed. Because world y runs up and rows run down, a box's top comes from the
 * rectangle's upper edge.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/ClipStack.h"

using namespace engine;

namespace {

// A 640 × 960 output at one pixel a point: world y runs up, pixel rows down.
const ClipStack::Viewport kOnePixelAPoint{1, 0, 0, 960};

void expectBox(const ClipStack& clips, long x, long top, long width, long height) {
    // A fatal assertion in a helper leaves only the helper: innermost() is not asked of an empty
    // stack, but the calling test goes on.
    ASSERT_FALSE(clips.empty());
    ClipStack::PixelBox box = clips.innermost();
    EXPECT_EQ(box.x, x);
    EXPECT_EQ(box.top, top);
    EXPECT_EQ(box.width, width);
    EXPECT_EQ(box.height, height);
}

}  // namespace

TEST(ClipStackTest, AClipLandsOnThePixelsTheViewportMapsItTo) {
    struct Case {
        const char* name;
        Rect world;
        ClipStack::Viewport viewport;
        long x, top, width, height;
    };
    // The second case, traced: x is 10 + 0 × 0.5 = 10 and the width 320 × 0.5 = 160. The upper
    // edge lies 20 + 480 × 0.5 = 260 above the bottom of a 500-row output, so top is 500 - 260 =
    // 240.
    const std::vector<Case> cases = {
        {"one pixel a point: the bottom band is the last rows", Rect(0, 0, 640, 100), kOnePixelAPoint, 0, 860,
         640, 100},
        {"a fit's scale and letterbox offset", Rect(0, 0, 320, 480), {0.5f, 10, 20, 500}, 10, 240, 160, 240},
        {"a negative size covers the same pixels", Rect(100, 200, -50, -100), kOnePixelAPoint, 50, 760, 50,
         100},
        {"each edge rounds to the nearest pixel", Rect(0.6f, 0.4f, 10.2f, 9.4f), kOnePixelAPoint, 1, 950, 10,
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipStack clips;
        clips.push(c.world, c.viewport);
        expectBox(clips, c.x, c.top, c.width, c.height);
    }
}

TEST(ClipStackTest, NestedClipsIntersectAndEachPopRestoresTheOneBefore) {
    ClipStack clips;
    clips.push(Rect(0, 0, 320, 960), kOnePixelAPoint);
    clips.push(Rect(100, 480, 400, 480), kOnePixelAPoint);  // overhangs the first on the right
    // Across, 0 to 320 meets 100 to 500, leaving 100 to 320, which is 220 wide. World y 480 to 960
    // is the upper half, rows 0 to 479.
    expectBox(clips, 100, 0, 220, 480);
    clips.push(Rect(0, 600, 640, 100), kOnePixelAPoint);
    expectBox(clips, 100, 260, 220, 100);

    clips.pop();
    expectBox(clips, 100, 0, 220, 480);
    clips.pop();
    expectBox(clips, 0, 0, 320, 960);
    clips.pop();
    EXPECT_TRUE(clips.empty());
}

TEST(ClipStackTest, ClipsThatDoNotOverlapLetNothingThroughUntilPopped) {
    ClipStack clips;
    clips.push(Rect(0, 0, 100, 100), kOnePixelAPoint);
    clips.push(Rect(200, 200, 100, 100), kOnePixelAPoint);
    EXPECT_TRUE(clips.innermost().isEmpty());
    // Subtracting the edges of these two clips would give 100 - 200 = -100, so an empty overlap
    // must be held at zero or above.
    EXPECT_GE(clips.innermost().width, 0);
    EXPECT_GE(clips.innermost().height, 0);
    // Inside an empty clip nothing widens it again, not even a clip covering the whole output.
    clips.push(Rect(0, 0, 640, 960), kOnePixelAPoint);
    EXPECT_TRUE(clips.innermost().isEmpty());

    clips.pop();
    clips.pop();
    expectBox(clips, 0, 860, 100, 100);
}

TEST(ClipStackTest, APopWithNothingPushedIsIgnoredAndAFrameStartsUnclipped) {
    ClipStack clips;
    clips.pop();
    EXPECT_TRUE(clips.empty());
    // What follows a stray pop is the outermost clip, not narrowed by anything left over.
    clips.push(Rect(0, 0, 640, 960), kOnePixelAPoint);
    expectBox(clips, 0, 0, 640, 960);

    clips.push(Rect(0, 0, 10, 10), kOnePixelAPoint);
    clips.clear();
    EXPECT_TRUE(clips.empty());
    clips.push(Rect(0, 0, 320, 960), kOnePixelAPoint);
    // Had the 10 × 10 clip outlived clear(), this box would be cut down to it.
    expectBox(clips, 0, 0, 320, 960);
}
