#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/EglPbuffer.h"
#include "engine/backend/Gles2Renderer.h"

using namespace engine;

namespace {

class EglPbufferTest : public ::testing::Test {
protected:
    // Mesa's rasteriser threads hand frames over in code the thread checker cannot see; drawn on
    // this thread, the pixels are the same.
    void SetUp() override { setenv("LP_NUM_THREADS", "0", 0); }
};

}  // namespace

TEST_F(EglPbufferTest, ASizeThatIsNotPositiveIsRefusedWithAReason) {
    const int sizes[][2] = {{0, 10}, {10, 0}, {-4, 10}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        std::string error;
        EXPECT_EQ(EglPbuffer::create(size[0], size[1], error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// What a host does when its context is lost: the old one is destroyed and a new one made on the same
// thread, which must draw and keep its picture across the frame's end.
TEST_F(EglPbufferTest, APbufferMadeAfterOneWasDestroyedDrawsAndKeepsItsPictureAcrossASwap) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first pbuffer" : "the one made after it");
        std::string error;
        std::unique_ptr<EglPbuffer> pbuffer = EglPbuffer::create(32, 16, error);
        ASSERT_NE(pbuffer, nullptr) << error;
        EXPECT_EQ(pbuffer->width(), 32);
        EXPECT_EQ(pbuffer->height(), 16);
        std::unique_ptr<Gles2Renderer> renderer = Gles2Renderer::create(32, 16);
        ASSERT_NE(renderer, nullptr);
        const Color4B colour = round == 0 ? Color4B(200, 40, 10, 255) : Color4B(10, 40, 200, 255);
        renderer->clear(colour);
        EXPECT_TRUE(pbuffer->swap());
        Color4B seen = renderer->readPixel(31, 15);
        EXPECT_EQ(seen.r, colour.r);
        EXPECT_EQ(seen.g, colour.g);
        EXPECT_EQ(seen.b, colour.b);
        renderer.reset();
    }
}
