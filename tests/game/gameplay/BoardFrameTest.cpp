// The board is seen through its frame: pieces pouring in from above the top row, pieces falling and
// resting show only inside the frame's rim, on either drawing backend.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "engine/backend/EglPbuffer.h"
#include "engine/backend/Gles2Renderer.h"
#include "engine/backend/SdlRenderer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 960;

class BoardFrameTest : public GameplayFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        if (GetParam() == "gles2") {
            // Mesa's rasteriser threads hand frames over in code the thread checker cannot see; drawn on
            // this thread, the pixels are the same and nothing is left to guess.
            setenv("LP_NUM_THREADS", "0", 0);
            std::string error;
            m_context = engine::EglPbuffer::create(kWidth, kHeight, error);
            ASSERT_NE(m_context, nullptr) << error;
            m_renderer = engine::Gles2Renderer::create(kWidth, kHeight);
        } else {
            m_renderer = engine::SdlRenderer::createOffscreen(kWidth, kHeight);
        }
        ASSERT_NE(m_renderer, nullptr);
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ShowAll);
        director->setRenderer(m_renderer.get());
        director->setClearColor(engine::Color4B(0, 0, 0, 255));
    }
    void TearDown() override {
        GameplayFixture::TearDown();
        engine::Director::getInstance()->setRenderer(nullptr);
        m_renderer.reset();
        m_context.reset();
    }

    // Pieces whose sprite stands above the frame yet still on the screen: what the frame must hide.
    int piecesAboveTheFrame() const {
        int count = 0;
        for (int c = 0; c < LayerDiamond::kColumns; ++c)
            for (int r = 0; r < LayerDiamond::kRows; ++r) {
                const engine::Sprite* sprite = m_board->getDiamond(c, r).sprite.get();
                const float y = sprite ? sprite->getPositionY() : -1000;
                if (y > LayerDiamond::frameInside().getMaxY() && y < kHeight) ++count;
            }
        return count;
    }

    // Draws a frame and counts the lit pixels inside the frame and outside it.
    void countLitPixels(int& inside, int& outside) {
        engine::Director::getInstance()->drawScene();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(m_renderer->readPixels(rgba, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
        const engine::Rect frame = LayerDiamond::frameInside();
        inside = outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                if (p[0] < 128 && p[1] < 128 && p[2] < 128) continue;
                // Pixel rows from the top, design points from the bottom.
                const bool within = x >= frame.getMinX() && x < frame.getMaxX() &&
                                    kHeight - y > frame.getMinY() && kHeight - y <= frame.getMaxY();
                ++(within ? inside : outside);
            }
    }

    std::unique_ptr<engine::EglPbuffer> m_context;
    std::unique_ptr<engine::Renderer> m_renderer;
};

TEST_P(BoardFrameTest, NothingOfTheBoardShowsOutsideItsFrameWhilePiecesPourIn) {
    startRound();
    int framesWithPiecesAbove = 0;
    int lastInside = 0;
    for (int frame = 0; frame < 150; ++frame) {
        frames(1);
        if (piecesAboveTheFrame() > 0) ++framesWithPiecesAbove;
        int inside = 0, outside = 0;
        countLitPixels(inside, outside);
        EXPECT_EQ(outside, 0) << "frame " << frame << ": " << piecesAboveTheFrame()
                              << " pieces above the frame";
        lastInside = inside;
    }
    // The frame had pieces to hide over most of the pour, and the pieces that came down show.
    EXPECT_GT(framesWithPiecesAbove, 60);
    EXPECT_GT(lastInside, 56 * 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, BoardFrameTest, testing::Values("sdl", "gles2"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
