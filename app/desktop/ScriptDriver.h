#pragma once
// Runs a script of driver commands against the running game, headless: one command a line, '#'
// starts a comment. Deterministic: frames advance the simulated clock by exactly one frame interval.
#include <functional>
#include <iosfwd>
#include <string>

namespace engine {
class Application;
class Renderer;
}  // namespace engine

class ScriptDriver {
public:
    // Exit codes of run().
    static constexpr int kOk = 0;
    static constexpr int kExpectFailed = 1;
    static constexpr int kScriptError = 2;

    // `renderer` draws screenshots (may be null: screenshots then fail).
    ScriptDriver(engine::Application& application, engine::Renderer* renderer, std::ostream& out,
                 std::ostream& err);

    // Runs every line of `path`. Stops at the first failure and reports it with its line number.
    int runFile(const std::string& path);
    int runText(const std::string& text, const std::string& name);
    // Runs after every frame the script steps (the window's frame statistics).
    void setAfterFrame(std::function<void()> afterFrame) { m_afterFrame = std::move(afterFrame); }

private:
    // Returns kOk or the exit code; `error` says why.
    int runLine(const std::string& line, std::string& error);
    void runFrames(long count);
    bool tapButton(const std::string& selector, long index, std::string& error);

    engine::Application& m_application;
    engine::Renderer* m_renderer;
    std::ostream& m_out;
    std::ostream& m_err;
    std::function<void()> m_afterFrame;
};
