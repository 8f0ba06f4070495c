// What the display draws in play never hides the board or the seconds left: the combo counter through
// its whole life (rolls, pulses, "numfly", the flight at time-up) and the pictures of collected props
// once they have left the piece they came from. The banners of the round's phases show whole, never
// cut by the screen's edges. Measured on the shipped layout and pictures, frame by frame, as the
// rectangles the renderer fills in design space.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "Shell/AnimResManager.h"
#include "Shell/DynamicResource.h"
#include "Shell/VelLanguageMan.h"
#include "engine/resource/Animation.h"

namespace {

// The board's cells: 7 × 8 cells of 81 points from (36, 165).
const engine::Rect kBoardCells(36, 165, 7 * 81, 8 * 81);

struct Box {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;

    void add(engine::Point p) {
        if (empty) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            empty = false;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    void add(const engine::AffineTransform& world, const engine::Rect& r) {
        add(world.apply({r.getMinX(), r.getMinY()}));
        add(world.apply({r.getMaxX(), r.getMinY()}));
        add(world.apply({r.getMinX(), r.getMaxY()}));
        add(world.apply({r.getMaxX(), r.getMaxY()}));
    }
    // Sharing an edge is not covering.
    bool overlaps(const Box& other) const {
        return !empty && !other.empty && minX < other.maxX && other.minX < maxX && minY < other.maxY &&
               other.minY < maxY;
    }
    bool overlaps(const engine::Rect& r) const {
        Box other;
        other.add({r.getMinX(), r.getMinY()});
        other.add({r.getMaxX(), r.getMaxY()});
        return overlaps(other);
    }
};

std::string describe(const Box& b) {
    if (b.empty) return "nothing";
    return "(" + std::to_string(b.minX) + ".." + std::to_string(b.maxX) + ") x (" + std::to_string(b.minY) +
           ".." + std::to_string(b.maxY) + ")";
}

bool drawn(const engine::Node* node) {
    return node && node->isVisibleInTree() && node->getDisplayedOpacity() > 0;
}

// The glyphs' quads, where the label puts them on screen; nothing when the label does not show.
Box drawnBox(const engine::LabelBMFont* label) {
    Box box;
    if (!drawn(label)) return box;
    const engine::AffineTransform world = label->nodeToWorldTransform();
    for (const auto& glyph : label->getGlyphs()) box.add(world, glyph.rect);
    return box;
}

// The frame's quad as the sprite draws it: a trimmed frame sits at its offset inside the untrimmed one.
Box drawnBox(const engine::Sprite* sprite) {
    Box box;
    if (!drawn(sprite)) return box;
    const engine::SpriteFrame* frame = sprite->getSpriteFrame();
    if (!frame || !frame->getTexture()) return box;
    const engine::Size& original = frame->getOriginalSize();
    const engine::Size& size = frame->getRect().size;
    engine::Point offset = frame->getOffset();
    if (sprite->isFlipX()) offset.x = -offset.x;
    if (sprite->isFlipY()) offset.y = -offset.y;
    const engine::Rect quad((original.width - size.width) / 2 + offset.x,
                            (original.height - size.height) / 2 + offset.y, size.width, size.height);
    box.add(sprite->nodeToWorldTransform(), quad);
    return box;
}

class HudClearanceTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // The counter's caption as a player reads it, not its text id.
        VelLanguageMan::destroyInstance();
        ASSERT_TRUE(VelLanguageMan::instance()->init(VelLanguageMan::LANG_ENGLISH));
        startRoundWithDisplay();
        playUntil(GAME_STATE_PLAY);
    }
    void TearDown() override {
        HudFixture::TearDown();
        VelLanguageMan::destroyInstance();
    }

    Box countdownDigits() const { return drawnBox(m_hud->getCountDownLabel()); }

    // One frame, then the counter, its digits and its caption, measured against the board, the
    // seconds and the screen's sides.
    void frameWithCounter() {
        frames(1);
        ++m_frame;
        const engine::LabelBMFont* counter = m_hud->getComboLabel();
        Box box = drawnBox(counter);
        if (box.empty) return;
        ++m_counterFrames;
        m_widestNumber = std::max(m_widestNumber, counter->getString().size());
        m_largestScale = std::max(m_largestScale, counter->getScale());
        for (engine::Node* child : counter->getChildren())
            if (drawn(child))
                box.add(child->nodeToWorldTransform(),
                        engine::Rect(0, 0, child->getContentSize().width, child->getContentSize().height));
        EXPECT_FALSE(box.overlaps(kBoardCells))
            << "frame " << m_frame << ": \"" << counter->getString() << "\" at " << describe(box);
        EXPECT_FALSE(box.overlaps(countdownDigits()))
            << "frame " << m_frame << ": \"" << counter->getString() << "\" at " << describe(box)
            << " over the countdown at " << describe(countdownDigits());
        EXPECT_GE(box.minX, 0) << "frame " << m_frame << ": \"" << counter->getString() << "\" at "
                               << describe(box);
    }
    void framesWithCounter(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) frameWithCounter();
    }

    int m_frame = 0;
    int m_counterFrames = 0;
    std::size_t m_widestNumber = 0;
    float m_largestScale = 0;
};

TEST_F(HudClearanceTest, TheComboCounterNeverCoversTheBoardOrTheCountdown) {
    const float restScale = m_hud->getComboLabel()->getScale();
    const int before = m_hud->getScore();
    // A long chain of the largest groups: 60480 a hit, each arriving while the last one still rolls,
    // pulse upon pulse, the fire ring on and off, up to seven digits.
    for (int hit = 0; hit < 21; ++hit) {
        m_logic->hitAction(28, false, engine::Point(3, 3), 1000);
        framesWithCounter(0.3f);
    }
    // The chain runs out: the counter rolls up all it was given, then flies into the total.
    for (int frame = 0; frame < 40 * 60 && m_hud->getScore() < before + 21 * 60480; ++frame)
        frameWithCounter();
    framesWithCounter(0.5f);
    EXPECT_EQ(m_hud->getScore(), before + 21 * 60480);
    EXPECT_FALSE(m_hud->getComboLabel()->isVisible());

    // A short chain still rolling when time runs out: it flies at once, then "timeup" runs.
    m_logic->hitAction(12, false, engine::Point(3, 3), 1000);
    m_logic->hitAction(9, false, engine::Point(3, 3), 1000);
    framesWithCounter(0.1f);
    m_logic->setGameState(GAME_STATE_TIME_UP);
    framesWithCounter(2.5f);
    EXPECT_EQ(m_logic->getGameState(), GAME_STATE_FINISHED);

    // The counter was on screen, at its widest and at the top of its pulse.
    EXPECT_GT(m_counterFrames, 300);
    EXPECT_GE(m_widestNumber, 7u);
    EXPECT_GE(m_largestScale, 1.95f * restScale);
}

TEST_F(HudClearanceTest, PropPicturesLandClearOfTheBoardAndNeverCoverTheCountdown) {
    // The game's own atlases, as the loading scene brings them in; another test may have left their
    // flag set with the frames gone.
    DynamicResource::getInstance()->unLoadGameVFX();
    DynamicResource::getInstance()->preLoadGameVFX();
    struct Kind {
        int propType;
        const char* animation;
    };
    const Kind kinds[] = {
        {1, "fx_time_free"}, {2, "fx_time_bought"}, {3, "fx_score_free"}, {4, "fx_score_bought"}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.animation);
        engine::Animation* animation = AnimResManager::getInstance()->getAnimationByName(kind.animation);
        ASSERT_NE(animation, nullptr);
        ASSERT_FALSE(animation->getFrames().empty());
        // Where the board shows them: one cell above each piece that can carry a prop.
        for (int c = 0; c < LayerDiamond::kColumns; ++c)
            for (int r = 0; r < LayerDiamond::kRows; ++r)
                m_hud->playPropEffectAni(
                    {animation}, LayerDiamond::restPositionOf(c, r) + engine::Point(0, 81), kind.propType);
        // The picture plays on its piece, then flies for 0.3 s; from then on it stays off the board.
        const float arrival = animation->getDuration() + 0.3f;
        int landedFrames = 0;
        for (int frame = 1; frame <= 120 && m_hud->getChildByTag(kind.propType); ++frame) {
            frames(1);
            const float elapsed = frame / 60.0f;
            for (engine::Node* child : m_hud->getChildren()) {
                if (child->getTag() != kind.propType) continue;
                const Box box = drawnBox(dynamic_cast<engine::Sprite*>(child));
                EXPECT_FALSE(box.overlaps(countdownDigits()))
                    << "frame " << frame << ": " << describe(box) << " over the countdown at "
                    << describe(countdownDigits());
                if (elapsed <= arrival + 1.0f / 60 || box.empty) continue;
                ++landedFrames;
                EXPECT_FALSE(box.overlaps(kBoardCells)) << "frame " << frame << ": " << describe(box);
            }
        }
        EXPECT_EQ(m_hud->getChildByTag(kind.propType), nullptr);
        // All 56 were seen landing, growing and fading.
        EXPECT_GT(landedFrames, 56 * 10);
    }
    DynamicResource::getInstance()->unLoadGameVFX();
}

// The part of a sprite's picture that shows anything (alpha above 0), where the sprite puts it.
Box visiblePixels(engine::Sprite* sprite) {
    Box box;
    if (!drawn(sprite)) return box;
    engine::Texture2D* picture = sprite->getTexture();
    if (!picture || (!picture->hasPixels() && !picture->reloadPixels())) return box;
    const int w = picture->getPixelsWide(), h = picture->getPixelsHigh();
    int minX = w, maxX = -1, minY = h, maxY = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (picture->pixelAt(x, y).a > 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x + 1);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y + 1);
            }
    if (maxX < 0) return box;
    // Rows run from the top of the picture; the sprite's space from its bottom.
    box.add(sprite->nodeToWorldTransform(),
            engine::Rect(static_cast<float>(minX), static_cast<float>(h - maxY),
                         static_cast<float>(maxX - minX), static_cast<float>(maxY - minY)));
    return box;
}

class BannerFitTest : public HudFixture {
protected:
    struct Banner {
        std::string picture;
        engine::Sprite* sprite;
    };

    void SetUp() override {
        HudFixture::SetUp();
        startRoundWithDisplay();
        for (engine::Node* child : m_hud->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            engine::Texture2D* picture = sprite ? sprite->getTexture() : nullptr;
            if (!picture) continue;
            for (const char* banner : {"img/ui/img_ready.png", "img/ui/img_go.png", "img/ui/img_timeup.png"})
                if (picture->getSourceFile() == banner) m_banners.push_back({banner, sprite});
        }
        ASSERT_EQ(m_banners.size(), 3u);
    }

    // One frame, then every banner that shows measured against the screen's sides.
    void frameWithBanners() {
        frames(1);
        ++m_frame;
        const float width = engine::Director::getInstance()->getWinSize().width;
        for (const Banner& banner : m_banners) {
            const Box box = visiblePixels(banner.sprite);
            if (box.empty) continue;
            ++m_framesShown[banner.picture];
            EXPECT_GE(box.minX, 0) << "frame " << m_frame << ": " << banner.picture << " at "
                                   << describe(box);
            EXPECT_LE(box.maxX, width)
                << "frame " << m_frame << ": " << banner.picture << " at " << describe(box);
        }
    }

    std::vector<Banner> m_banners;
    std::map<std::string, int> m_framesShown;
    int m_frame = 0;
};

TEST_F(BannerFitTest, EachBannerShowsWholeWithinTheScreensWidthThroughoutItsTimeline) {
    for (int i = 0; i < 2000 && m_logic->getGameState() != GAME_STATE_PLAY; ++i) frameWithBanners();
    ASSERT_EQ(m_logic->getGameState(), GAME_STATE_PLAY);
    m_logic->setGameState(GAME_STATE_TIME_UP);
    for (int i = 0; i < 600 && m_logic->getGameState() != GAME_STATE_FINISHED; ++i) frameWithBanners();
    ASSERT_EQ(m_logic->getGameState(), GAME_STATE_FINISHED);
    // Each was measured over most of its timeline, its largest keys included.
    EXPECT_GT(m_framesShown["img/ui/img_ready.png"], 60);
    EXPECT_GT(m_framesShown["img/ui/img_go.png"], 30);
    EXPECT_GT(m_framesShown["img/ui/img_timeup.png"], 60);
}

}  // namespace
