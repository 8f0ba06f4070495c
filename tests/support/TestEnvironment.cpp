// Every test binary runs headless and finds the fixtures and assets of this build, whether it is
// started by CTest or by hand. Values already in the environment win.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/base/AutoreleasePool.h"

namespace {

// A test ends as a frame does: what its body autoreleased is released, so an object that outlives
// its test is one somebody still holds (and the leak checker reports it as such).
class PoolDrain : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { engine::AutoreleasePool::getInstance().clear(); }
};

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("GLINTFALL_FIXTURES", GLINTFALL_TEST_FIXTURES_DIR, 0);
        setenv("GLINTFALL_ASSETS", GLINTFALL_TEST_ASSETS_DIR, 0);
        setenv("GLINTFALL_GENERATED_ASSETS", GLINTFALL_TEST_GENERATED_ASSETS_DIR, 0);
        testing::UnitTest::GetInstance()->listeners().Append(new PoolDrain);
    }
};

const TestEnvironment g_environment;

}  // namespace
