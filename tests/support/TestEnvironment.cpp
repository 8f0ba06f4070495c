// Every test binary runs headless and finds the fixtures and assets of this build, whether it is
// started by CTest or by hand. Values already in the environment win.
#include <stdlib.h>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("GLINTFALL_FIXTURES", GLINTFALL_TEST_FIXTURES_DIR, 0);
        setenv("GLINTFALL_ASSETS", GLINTFALL_TEST_ASSETS_DIR, 0);
        setenv("GLINTFALL_GENERATED_ASSETS", GLINTFALL_TEST_GENERATED_ASSETS_DIR, 0);
    }
};

const TestEnvironment g_environment;

}  // namespace
