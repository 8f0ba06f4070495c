// The window's drawing backend chosen by what it costs: asked for, it is kept; left to the engine, SDL's
// own override wins, and GL that could only be a software rasteriser is passed over for SDL's software
// renderer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/backend/DesktopWindow.h"

using engine::DrawingBackend;

namespace {

struct Environment {
    const char* renderDriver;
    const char* alwaysSoftware;
};

class DrawingBackendTest : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("LIBGL_ALWAYS_SOFTWARE");
    }
    static DrawingBackend choose(DrawingBackend requested, Environment environment, std::string& reason) {
        auto set = [](const char* name, const char* value) {
            if (value) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        };
        set("SDL_RENDER_DRIVER", environment.renderDriver);
        set("LIBGL_ALWAYS_SOFTWARE", environment.alwaysSoftware);
        return engine::chooseBackend(requested, reason);
    }
};

}  // namespace

TEST_F(DrawingBackendTest, AnAskedBackendIsKeptAndAutoIsMadeConcreteWithAReason) {
    struct Case {
        DrawingBackend requested;
        Environment environment;
        DrawingBackend expected;
    } cases[] = {
        {DrawingBackend::Gles2, {nullptr, "1"}, DrawingBackend::Gles2},
        {DrawingBackend::Sdl, {nullptr, "1"}, DrawingBackend::Sdl},
        {DrawingBackend::Software, {"opengl", nullptr}, DrawingBackend::Software},
        {DrawingBackend::Auto, {"opengl", "1"}, DrawingBackend::Sdl},  // SDL's own override decides
        {DrawingBackend::Auto, {nullptr, "1"}, DrawingBackend::Software},
        {DrawingBackend::Auto, {"", "true"}, DrawingBackend::Software},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(choose(c.requested, c.environment, reason), c.expected) << engine::backendName(c.requested);
        EXPECT_FALSE(reason.empty());
    }
    std::string reason;
    DrawingBackend chosen = choose(DrawingBackend::Auto, {nullptr, "0"}, reason);
    EXPECT_NE(chosen, DrawingBackend::Auto);  // by the machine's render nodes: Software or Sdl
    EXPECT_NE(reason.find("render node"), std::string::npos) << reason;
}
