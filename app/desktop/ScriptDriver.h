#pragma once
// Runs a script of driver commands against the running game, headless: one command a line, '#'
// starts a comment. Deterministic: frames advance the simulated clock by exactly one frame interval.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Application;
class Renderer;
}  // namespace engine
class DeferredRenderer;

class ScriptDriver {
public:
    // Exit codes of run().
    static constexpr int kOk = 0;
    static constexpr int kExpectFailed = 1;
    static constexpr int kScriptError = 2;

    // `renderer` draws screenshots (may be null: screenshots then fail).
    ScriptDriver(engine::Application& application, engine::Renderer* renderer, std::ostream& out,
                 std::ostream& err);
    ~ScriptDriver();

    // Runs every line of `path` (a file, or a pipe read as it is written). Stops at the first failure
    // and reports it with its line number.
    int runFile(const std::string& path);
    int runText(const std::string& text, const std::string& name);
    int runStream(std::istream& in, const std::string& name);
    // Runs after every frame the script steps (the window's frame statistics).
    void setAfterFrame(std::function<void()> afterFrame) { m_afterFrame = std::move(afterFrame); }
    // Draws only the frames in which the picture changed, as a window does, and checks at every
    // screenshot and at the end of the script that the picture last presented equals a full redraw of
    // the scene: a difference is a frame a window would have left stale. On a difference the two
    // pictures go to `folder` (PPM files) when it is not empty. Needs a renderer that reads back.
    void checkRedraws(const std::string& folder);

private:
    // Returns kOk or the exit code; `error` says why.
    int runLine(const std::string& line, std::string& error);
    void runFrames(long count);
    bool tapButton(const std::string& selector, long index, std::string& error);
    bool presentedIsFullRedraw(const std::string& where, std::string& error);

    engine::Application& m_application;
    engine::Renderer* m_renderer;
    std::ostream& m_out;
    std::ostream& m_err;
    std::function<void()> m_afterFrame;
    bool m_checkRedraws = false;
    std::unique_ptr<DeferredRenderer> m_deferred;  // the director's renderer while checking
    std::string m_redrawFolder;
    int m_line = 0;
};
