/*
 * Draws small scenes and bare textured quads into an offscreen renderer and checks single pixels
 * read back from it. The fixture hooks a fresh renderer and scene to the shared Director; a test
 * then adds sprites and lets the Director draw, or calls the renderer directly for clipping.
 * Because the Director is a singleton that outlives each test, it has to be reset and parted from
 * the renderer before that renderer is destroyed. The letterbox test does the same by hand, since
 * it needs a wider output than the fixture's.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// An 8 × 4 picture: red on the left half, blue on the right. (Not smaller: the software
// rasteriser's texture sampling of rotated quads is coarse on pictures of one or two pixels.)
RefPtr<Texture2D> redBlue() {
    std::vector<uint8_t> pixels(8 * 4 * 4);
    for (int i = 0; i < 8 * 4; ++i) {
        // i % 8 is the column: pixel 11 is column 3 of row 1, so red, and pixel 12 is column 4, so
        // blue.
        bool left = i % 8 < 4;
        uint8_t* p = &pixels[i * 4];
        p[0] = left ? 255 : 0;
        p[1] = 0;
        p[2] = left ? 0 : 255;
        p[3] = 255;
    }
    return Texture2D::createWithRGBA(pixels.data(), 8, 4);
}

// Thresholds rather than exact values leave room for blending and rounding when the picture is
// scaled or rotated.
bool isRed(Color4B c) {
    return c.r > 200 && c.g < 50 && c.b < 50;
}
bool isBlue(Color4B c) {
    return c.b > 200 && c.r < 50 && c.g < 50;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = SdlRenderer::createOffscreen(640, 960);
        ASSERT_TRUE(renderer);
        director = Director::getInstance();
        // The design size equals the output size, so one design point is one pixel; at() relies on
        // this when it only flips y.
        director->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
        director->setRenderer(renderer.get());
        director->setClearColor(Color4B(0, 40, 0, 255));
        scene = Scene::create();
        director->runWithScene(scene.get());
    }
    void TearDown() override {
        director->reset();
        director->setRenderer(nullptr);
        director->setFrameSize(Size(640, 960));
    }
    // Output pixels have y from the top; design points from the bottom.
    Color4B at(float x, float y) { return renderer->readPixel(int(x), int(960 - y)); }

    std::unique_ptr<SdlRenderer> renderer;
    Director* director = nullptr;
    RefPtr<Scene> scene;
};

}  // namespace

TEST_F(RenderTest, SpriteIsDrawnWhereItsTransformPutsItWithFlips) {
    RefPtr<Texture2D> texture = redBlue();
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(320, 480);
    sprite->setScale(25);  // 200 × 100 points around the centre
    scene->addChild(sprite);
    director->stepFrame(1.0f / 60);
    // The sprite spans x 220 to 420 and y 430 to 530, so 250 falls in its left half and 390 in its
    // right.
    EXPECT_TRUE(isRed(at(250, 480)));
    EXPECT_TRUE(isBlue(at(390, 480)));
    EXPECT_EQ(at(100, 480).g, 40);  // the clear colour outside

    sprite->setFlipX(true);
    director->drawScene();
    EXPECT_TRUE(isBlue(at(250, 480)));
    EXPECT_TRUE(isRed(at(390, 480)));

    sprite->setRotation(90);  // clockwise: the left half now lies on top
    sprite->setFlipX(false);
    director->drawScene();
    // Turned, the sprite spans x 270 to 370 and y 380 to 580, so 530 lies in its upper half and
    // 430 in its lower.
    EXPECT_TRUE(isRed(at(320, 530)));
    EXPECT_TRUE(isBlue(at(320, 430)));
}

TEST_F(RenderTest, OpacityCascadesAndInvisibleNodesDrawNothing) {
    RefPtr<Texture2D> texture = redBlue();
    Node* holder = Node::create();
    scene->addChild(holder);
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(320, 480);
    sprite->setScale(25);
    holder->addChild(sprite);
    holder->setOpacity(128);
    director->drawScene();
    Color4B half = at(250, 480);
    // Red 255 at opacity 128 over a clear colour without red gives about 255 × 128 / 255 = 128;
    // the bounds allow for rounding.
    EXPECT_GT(half.r, 100);
    EXPECT_LT(half.r, 160);

    holder->setVisible(false);
    director->drawScene();
    EXPECT_EQ(at(250, 480).r, 0);
}

TEST_F(RenderTest, ClipRectangleHidesWhatLiesOutside) {
    RefPtr<Texture2D> texture = redBlue();
    renderer->clear(Color4B(0, 0, 0, 255));
    renderer->pushClip(Rect(0, 0, 320, 960));
    // The source rectangle takes just the red left half and stretches it over the whole output, so
    // a missing red at x = 500 can only come from the clip.
    renderer->drawTexture(*texture, Rect(0, 0, 4, 4), Quad{{0, 0}, {640, 0}, {0, 960}, {640, 960}},
                          Color4B(255, 255, 255, 255));
    renderer->popClip();
    EXPECT_TRUE(isRed(at(100, 100)));
    EXPECT_EQ(at(500, 100).r, 0);
}

TEST_F(RenderTest, ClipsThatDoNotOverlapHideEverythingAndPoppingOneShowsTheOuterAgain) {
    RefPtr<Texture2D> texture = redBlue();
    const Quad wholeOutput{{0, 0}, {640, 0}, {0, 960}, {640, 960}};
    renderer->clear(Color4B(0, 0, 0, 255));
    renderer->pushClip(Rect(0, 0, 320, 960));
    renderer->pushClip(Rect(400, 0, 240, 960));
    renderer->drawTexture(*texture, Rect(0, 0, 4, 4), wholeOutput, Color4B(255, 255, 255, 255));
    // x = 100 lies inside the outer clip alone and x = 500 inside the inner alone; both staying
    // black shows that nested clips intersect rather than replace each other.
    EXPECT_EQ(at(100, 100).r, 0);
    EXPECT_EQ(at(500, 100).r, 0);

    renderer->popClip();
    renderer->drawTexture(*texture, Rect(0, 0, 4, 4), wholeOutput, Color4B(255, 255, 255, 255));
    renderer->popClip();
    EXPECT_TRUE(isRed(at(100, 100)));
    EXPECT_EQ(at(500, 100).r, 0);
}

TEST_F(RenderTest, ScreenshotWritesAPngOfTheFrame) {
    RefPtr<Texture2D> texture = redBlue();
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(320, 480);
    sprite->setScale(25);
    scene->addChild(sprite);
    director->stepFrame(1.0f / 60);
    std::string path = ::testing::TempDir() + "render_test_shot.png";
    ASSERT_TRUE(renderer->saveScreenshot(path));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 960);
    SDL_FreeSurface(shot);
    std::remove(path.c_str());
}

TEST(RenderLetterboxTest, ShowAllFitLeavesBarsBesideTheDesignArea) {
    auto renderer = SdlRenderer::createOffscreen(1280, 960);
    ASSERT_TRUE(renderer);
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    director->setRenderer(renderer.get());
    director->setClearColor(Color4B(0, 0, 0, 255));
    RefPtr<Scene> scene = Scene::create();
    director->runWithScene(scene.get());
    std::vector<uint8_t> white(8 * 8 * 4, 255);
    RefPtr<Texture2D> texture = Texture2D::createWithRGBA(white.data(), 8, 8);
    Sprite* page = Sprite::createWithTexture(texture.get());
    page->setAnchorPoint(Point(0, 0));
    page->setScaleX(80);   // 640 points
    page->setScaleY(120);  // 960 points
    scene->addChild(page);
    director->stepFrame(1.0f / 60);

    // The fit scale is min(1280 / 640, 960 / 960) = 1, so the design area covers pixels 320 to 960
    // and each bar is 320 wide.
    EXPECT_EQ(renderer->readPixel(100, 480).r, 0);    // left bar
    EXPECT_EQ(renderer->readPixel(640, 480).r, 255);  // the design area
    EXPECT_EQ(renderer->readPixel(1180, 480).r, 0);   // right bar
    // Pixel (320, 960) is the bottom left corner of the design area: the bar's 320 is taken off x,
    // and y is flipped.
    EXPECT_EQ(director->convertToGL(Point(320, 960)), Point(0, 0));

    director->reset();
    director->setRenderer(nullptr);
    director->setFrameSize(Size(640, 960));
}
