// The tutorial: swiping between the four pages inside the band, snapping, the glide speed, the
// indicators and captions, the clipped window, and the close button's way back to the menu.
#include <algorithm>
#include <vector>

#include "DialogsFixture.h"
#include "Help/TutorialLayer.h"
#include "Shell/TextManager.h"
#include "Start/HelpScene.h"
#include "Start/LoadingScene.h"
#include "engine/app/TouchDispatcher.h"
#include "engine/render/Renderer.h"

namespace {

// Drives the running help scene with synthetic touches and checks what the tutorial layer shows
// afterwards. Touches change the layer's target offset at once, while its scroll offset glides
// towards that target as frames pass, so a test swipes, checks the target, runs frames, then
// checks the scroll. Page k rests at offset -640 * k, and a drag moves the target by 1.6 times the
// finger's distance. The scene and layer are made anew in the set-up, with the opening timeline
// played out before a test body starts. One test replaces the renderer with a recorder to check
// the order of drawing.
class TutorialTest : public DialogsFixture {
protected:
    // The texts are loaded before the scene is created, so the captions can be resolved when the
    // layer first shows them. The scene must be current and running before the layer is looked up
    // and frames are run.
    void SetUp() override {
        DialogsFixture::SetUp();
        TextManager::loadLocalizationFile("Language/en/loc-kit.plist");
        SceneManager* scenes = SceneManager::getInstance();
        m_scene = scenes->createScene(SCENE_HELP);
        ASSERT_NE(m_scene, nullptr);
        scenes->setCurrentScene(SCENE_HELP, m_scene);
        engine::Director::getInstance()->runWithScene(m_scene);
        m_layer = dynamic_cast<TutorialLayer*>(LayerManager::getInstance()->getLayer(LAYER_HELP));
        ASSERT_NE(m_layer, nullptr);
        frames(30);  // the frame's opening timeline
    }

    void TearDown() override {
        TextManager::unload();
        DialogsFixture::TearDown();
    }

    static engine::TouchDispatcher* touches() {
        return engine::Director::getInstance()->getTouchDispatcher();
    }

    // A horizontal drag by `dx` points at height `y`, in `steps` moves, then the finger lifts.
    static void swipe(float fromX, float y, float dx, int steps = 5) {
        touches()->touchBegan(1, engine::Point(fromX, y));
        // The last move already lands on the lifting point: with dx -400 and five moves from 600
        // the finger passes 520, 440, 360, 280 and 200. No frame runs in between, so a swipe
        // changes the target while the pages stay where they were.
        for (int i = 1; i <= steps; ++i) touches()->touchMoved(1, engine::Point(fromX + dx * i / steps, y));
        touches()->touchEnded(1, engine::Point(fromX + dx, y));
    }

    // Glides until the pages rest.
    void settle() { frames(120); }

    // Touches are given in world coordinates, while the button's position is relative to its
    // parent, hence the conversion through the parent.
    engine::Point closeButtonCentre() const {
        engine::ControlButton* button = m_layer->getCloseButton();
        return button->getParent()->convertToWorldSpace(button->getPosition());
    }

    // Kept to compare with the current scene, which tells whether a switch has happened.
    engine::Scene* m_scene = nullptr;
    TutorialLayer* m_layer = nullptr;
};

TEST_F(TutorialTest, TheLayerRegistryHandsOverTheAnimationManager) {
    ASSERT_NE(m_layer->getAnimationManager(), nullptr);
    // The 30 frames of the set-up were enough for the opening to finish; without the completion
    // the content checks below would have nothing to rely on.
    EXPECT_EQ(m_layer->getAnimationManager()->getLastCompletedSequenceName(), "helpUp");
    // Its completion (code 0) showed the content; the update left only the first indicator.
    for (int k = 0; k < TutorialLayer::kPageCount; ++k) {
        ASSERT_NE(m_layer->getPage(k), nullptr) << k;
        EXPECT_TRUE(m_layer->getPage(k)->isVisible()) << k;
        EXPECT_EQ(m_layer->getIndicator(k)->isVisible(), k == 0) << k;
    }
    EXPECT_EQ(m_layer->getCaption()->getString(), TextManager::getText("help_1"));
    // Guards the line above: a lookup that merely gave back its key would make both sides equal
    // there without any text being loaded.
    EXPECT_NE(m_layer->getCaption()->getString(), "help_1");
}

TEST_F(TutorialTest, ASwipeSnapsToTheNearestPage) {
    struct Case {
        float dx;
        // The target before the finger lifts, 1.6 times dx and not yet limited to the pages: -2000
        // gives -3200, although the last page rests at -1920.
        float targetWhileDragging;
        int page;
    };
    // From page 0: 150 points left go 240 and come back, 250 go 400 and reach page 1; far past the
    // last page stops at page 3; to the right of page 0 comes back to 0.
    const Case cases[] = {{-150, -240, 0}, {-250, -400, 1}, {-2000, -3200, 3}, {300, 480, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        m_layer->posAutoFit();
        // Left drags start at 600 and right drags at 40. The longest one runs to x = -1400, so
        // moves beyond the screen's edge count too.
        touches()->touchBegan(1, engine::Point(c.dx < 0 ? 600 : 40, 500));
        for (int i = 1; i <= 10; ++i)
            touches()->touchMoved(1, engine::Point((c.dx < 0 ? 600 : 40) + c.dx * i / 10, 500));
        EXPECT_FLOAT_EQ(m_layer->getTargetOffset(), c.targetWhileDragging + 0.0f);
        // The finger lifts at x = 0, not where the last move left it. The first case stops at 450,
        // and it still expects page 0, so the lifting point must not add to the drag.
        touches()->touchEnded(1, engine::Point(0, 500));
        // The nearest page follows from the target divided by 640: 240 is 0.375 of a page and
        // gives 0, 400 is 0.625 and gives 1, 3200 would be 5 and is held at 3, and a target right
        // of page 0 is held at 0.
        EXPECT_EQ(m_layer->getPageIndex(), c.page);
        // Lifting snaps the target at once, before a frame has run; the scroll offset gets there
        // during the settling below.
        EXPECT_FLOAT_EQ(m_layer->getTargetOffset(), -640.0f * c.page);
        settle();
        EXPECT_FLOAT_EQ(m_layer->getScrollOffset(), -640.0f * c.page);
        // Back to page 0 for the next case.
        for (int i = 0; i < 3; ++i) swipe(40, 500, 600);
        // Each swipe back aims 960, one and a half pages, so three of them undo even the three
        // pages of the longest case, whichever way the halves snap. The 1920 from page 3 take 1.28
        // s at 1500 a second, within the 2 s of settling.
        settle();
        ASSERT_EQ(m_layer->getPageIndex(), 0);
    }
}

TEST_F(TutorialTest, OnlyMovesInsideTheBandOfThePagesScroll) {
    // The band: 480 + 15 ± 205.
    for (float y : {280.0f, 289.0f, 701.0f, 900.0f}) {
        // The band runs from 290 to 700, so these heights lie on both sides of it, two of them by
        // a single point. The drag of 400 would be a full page if it counted.
        swipe(600, y, -400);
        EXPECT_FLOAT_EQ(m_layer->getTargetOffset(), 0) << y;
    }
    // Two points inside the lower edge the same drag does count: 400 * 1.6 is 640, exactly one
    // page.
    swipe(600, 292, -400);
    EXPECT_FLOAT_EQ(m_layer->getTargetOffset(), -640);
}

TEST_F(TutorialTest, ThePagesFollowTheScrollAndTheIndicatorAndCaptionThePage) {
    // 250 points aim at 400, past the half page of 320, so page 1 is the one at rest below.
    swipe(600, 500, -250);
    settle();
    // The x of page 0 once page 1 is shown: a resting page is centred at 326, and page 0 lies one
    // width of 640 to the left, at -314. The others follow in steps of 640, which puts page 1 back
    // at 326.
    const float x0 = 320 + 6 - 640;
    for (int k = 0; k < TutorialLayer::kPageCount; ++k) {
        EXPECT_EQ(m_layer->getPage(k)->getPosition(), engine::Point(x0 + 640 * k, 490)) << k;
        EXPECT_EQ(m_layer->getIndicator(k)->isVisible(), k == 1) << k;
    }
    EXPECT_EQ(m_layer->getCaption()->getString(), TextManager::getText("help_2"));
    // Two swipes without a frame between them go from page 1 to page 3. The second one therefore
    // builds on the target left by the first, not on the scroll offset, which has not moved yet.
    swipe(600, 500, -400);
    swipe(600, 500, -400);
    settle();
    EXPECT_TRUE(m_layer->getIndicator(3)->isVisible());
    EXPECT_EQ(m_layer->getCaption()->getString(), TextManager::getText("help_4"));
}

TEST_F(TutorialTest, TheNextPageIsReachedIn640Over1500Seconds) {
    // Starts the measured glide from page 1 at rest, so that no remainder of an earlier glide is
    // counted.
    swipe(600, 500, -400);
    settle();
    ASSERT_FLOAT_EQ(m_layer->getScrollOffset(), -640);
    swipe(600, 500, -400);
    ASSERT_FLOAT_EQ(m_layer->getTargetOffset(), -1280);
    frames(25);  // 0.4167 s
    EXPECT_GT(m_layer->getScrollOffset(), -1280);
    // 25 frames at 1500 a second cover 625 of the 640, so the pages stand at -1265. The 26th frame
    // would add up to 650 and must be cut off at the target.
    EXPECT_NEAR(m_layer->getScrollOffset(), -640 - 1500.0f * 25 / 60, 0.01);
    frames(1);  // 0.4333 s: there, and not beyond
    EXPECT_FLOAT_EQ(m_layer->getScrollOffset(), -1280);
    frames(10);
    EXPECT_FLOAT_EQ(m_layer->getScrollOffset(), -1280);
}

TEST_F(TutorialTest, CloseHidesTheContentAtOnceAndReturnsToTheMenuAfterTheTimeline) {
    // Leaves page 0 first, so the indicator and the caption checked below belong to a page other
    // than the initial one.
    swipe(600, 500, -250);
    settle();
    const std::string caption = m_layer->getCaption()->getString();
    const int sounds = buttonSounds();
    const engine::Point close = closeButtonCentre();
    touches()->touchBegan(1, close);
    touches()->touchEnded(1, close);
    // No frame has run since the press, so the hiding is done by the press handler itself and not
    // by the closing timeline.
    for (int k = 0; k < TutorialLayer::kPageCount; ++k) {
        EXPECT_FALSE(m_layer->getPage(k)->isVisible()) << k;
        EXPECT_FALSE(m_layer->getIndicator(k)->isVisible()) << k;
    }
    EXPECT_TRUE(m_layer->isClosing());
    EXPECT_EQ(m_layer->getFollowOnCode(), TutorialLayer::kReturnToMenu);
    // While the timeline runs, the layer's updates must not bring back the indicator of the
    // current page.
    frames(10);
    for (int k = 0; k < TutorialLayer::kPageCount; ++k) EXPECT_FALSE(m_layer->getIndicator(k)->isVisible());
    EXPECT_EQ(m_layer->getCaption()->getString(), caption);
    // No scene is queued yet: the return to the menu waits for the timeline to complete.
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);

    // Entry and loading content are set to values other than those expected at the end, so the
    // final checks prove that the return itself wrote them.
    FrontendManager::setEntry(FrontendManager::ENTRY_VERSION_CHECK);
    LoadingScene::setLoadingContent(LOADING_HELP);
    // Stop on the frame of the switch: on the next one the loading scene moves on to the menu.
    for (int i = 0; i < 20 && SceneManager::getInstance()->getCurrentScene() == m_scene; ++i) frames(1);
    // The loop above gives up after 20 frames, so a switch that never comes fails here instead of
    // hanging the test.
    EXPECT_NE(dynamic_cast<LoadingScene*>(SceneManager::getInstance()->getCurrentScene()), nullptr);
    EXPECT_EQ(FrontendManager::getEntry(), FrontendManager::ENTRY_SPLASH_MENU);
    EXPECT_EQ(LoadingScene::getLoadingContent(), LOADING_MENU);
    EXPECT_EQ(buttonSounds(), sounds + 1);
}

TEST_F(TutorialTest, ASwipeThatBeginsOnTheCloseButtonScrollsAndDoesNotClose) {
    const engine::Point close = closeButtonCentre();
    ASSERT_GT(close.y, 480 + 15 - 205);
    // The button is above the band: moving down into the band scrolls, and lifting off the button
    // does not press it.
    touches()->touchBegan(1, close);
    touches()->touchMoved(1, engine::Point(close.x, 500));
    // The first move has no horizontal part, so the scroll comes from this one: 250 points left
    // give 400, enough for page 1.
    touches()->touchMoved(1, engine::Point(close.x - 250, 500));
    touches()->touchEnded(1, engine::Point(close.x - 250, 500));
    EXPECT_EQ(m_layer->getPageIndex(), 1);
    EXPECT_FALSE(m_layer->isClosing());
    EXPECT_TRUE(m_layer->getPage(0)->isVisible());
}

TEST_F(TutorialTest, WithoutAnAnimationManagerCloseOnlyHidesThePages) {
    m_layer->setAnimationManager(nullptr);
    // The handler is called directly, without a touch. With no manager there is no timeline to
    // wait for, so the layer must not count as closing, and no return to the menu may follow in
    // the frames below.
    m_layer->onPressReturn(nullptr);
    EXPECT_FALSE(m_layer->getPage(0)->isVisible());
    EXPECT_FALSE(m_layer->isClosing());
    frames(60);
    EXPECT_EQ(SceneManager::getInstance()->getCurrentScene(), m_scene);
}

// Scale, margins and rounding down are checked together. At 1080 x 1920 the scale is 1.6875 and
// the picture 1620 high, leaving 150 below: x is 195.75, cut to 195, and y is 150 + 497.8, cut to
// 647. At 1536 x 2048 the scale is 2.1333 with 85.3 at the left, so x is 85.3 + 247.5, cut to 332.
TEST_F(TutorialTest, TheClipWindowInPixelsFollowsTheFitOfTheDesignResolution) {
    using R = TutorialLayer::PixelRect;
    EXPECT_EQ(TutorialLayer::clipRectInPixels(engine::Size(640, 960)), (R{116, 295, 420, 430}));
    // Taller than 2:3: fitted to the width, margins above and below.
    EXPECT_EQ(TutorialLayer::clipRectInPixels(engine::Size(1080, 1920)), (R{195, 647, 708, 725}));
    // Wider: fitted to the height, margins left and right.
    EXPECT_EQ(TutorialLayer::clipRectInPixels(engine::Size(1536, 2048)), (R{332, 629, 896, 917}));
}

// Records the order of draws and clips.
class RecordingRenderer : public engine::Renderer {
public:
    // One word for each call, in call order: "draw" for both kinds of drawing, "push" and "pop"
    // for the clips.
    std::vector<std::string> events;
    std::vector<engine::Rect> clips;
    void setViewport(float, float, float) override {}
    // The design size itself, so the scale is 1 and the recorded clip can be compared with the
    // unscaled window.
    engine::Size getOutputSizeInPixels() const override { return engine::Size(640, 960); }
    void clear(engine::Color4B) override {}
    void drawTexture(engine::Texture2D&, const engine::Rect&, const engine::Quad&, engine::Color4B) override {
        events.push_back("draw");
    }
    void drawSolid(const engine::Quad&, engine::Color4B) override { events.push_back("draw"); }
    void pushClip(const engine::Rect& rect) override {
        events.push_back("push");
        clips.push_back(rect);
    }
    void popClip() override { events.push_back("pop"); }
    void present() override {}
    bool saveScreenshot(const std::string&) override { return false; }
    engine::Color4B readPixel(int, int) override { return {}; }
};

TEST_F(TutorialTest, ThePagesAreDrawnLastAndClippedToTheWindow) {
    RecordingRenderer renderer;
    // Visits the layer alone, with an identity transform, so the events come from it and its
    // children and from no other part of the scene.
    m_layer->visit(renderer, engine::AffineTransform());
    ASSERT_EQ(renderer.clips.size(), 1u);
    const engine::Rect& clip = renderer.clips[0];
    EXPECT_EQ(clip.origin, engine::Point(116, 295));
    EXPECT_EQ(clip.size, engine::Size(420, 430));
    auto push = std::find(renderer.events.begin(), renderer.events.end(), "push");
    auto pop = std::find(renderer.events.begin(), renderer.events.end(), "pop");
    ASSERT_NE(push, renderer.events.end());
    EXPECT_GT(std::count(push, pop, std::string("draw")), 4);  // every page has pictures
    // The rest of the layer is drawn before the clip is pushed, so the window does not cut it.
    EXPECT_GT(std::count(renderer.events.begin(), push, std::string("draw")), 0);
    // The pop is the last event: nothing may be drawn over the pages, and the clip must not stay
    // in force for what is drawn afterwards.
    EXPECT_EQ(std::next(pop), renderer.events.end());
}

TEST_F(TutorialTest, TheBackAndMenuKeysDoNothing) {
    engine::KeypadDispatcher* keys = engine::Director::getInstance()->getKeypadDispatcher();
    keys->dispatchKey(engine::KeypadDispatcher::Key::Back);
    keys->dispatchKey(engine::KeypadDispatcher::Key::Menu);
    // As many frames as the close test allows for its return to the menu, so a close started by a
    // key would show here.
    frames(30);
    EXPECT_EQ(SceneManager::getInstance()->getCurrentScene(), m_scene);
    EXPECT_FALSE(m_layer->isClosing());
    EXPECT_TRUE(m_layer->getPage(0)->isVisible());
}

}  // namespace
