/*
 * Plays a text script against the running engine: the first word of a line picks an action on the
 * director, its dispatchers, the clock or the application, and the remaining words are its
 * arguments. `frames` and `drag` move the clock and the director forward together; the other input
 * commands run no frame themselves. The first line that does not give kOk ends the script, with
 * kScriptError for a line that makes no sense and kExpectFailed for a state or result other than
 * the one asked for. With redraw checking on, drawing goes through a wrapping renderer, and the
 * presented picture is compared with a full redraw at each screenshot and at the end.
 */
#include "ScriptDriver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <vector>

#include "DeferredRenderer.h"
#include "StateDump.h"
#include "engine/app/Application.h"
#include "engine/app/Clock.h"
#include "engine/app/Director.h"
#include "engine/app/KeypadDispatcher.h"
#include "engine/app/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kDriverTouch = 100;  // an id no device touch uses

// Splits at white space with no quoting, so an argument cannot hold a space: `expect a == b c`
// gives five words and is refused for its count.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole text has to be a number: "12px" fails because strtod stops at the p. errno is cleared
// first since strtod leaves it alone on success, and isfinite refuses "inf" and "nan", which
// strtod accepts. `out` may be overwritten even when the result is false.
bool toNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Base 10 throughout: "010" is 10, and "0x10" fails at the x. A value too large for long sets
// errno and is refused.
bool toInteger(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// Follows "a.b.3.c" through objects and arrays; null when a step is missing.
const nlohmann::json* lookup(const nlohmann::json& root, const std::string& path) {
    // The result points into `root`, which must therefore outlive it.
    const nlohmann::json* at = &root;
    std::istringstream in(path);
    for (std::string step; std::getline(in, step, '.');) {
        long index = 0;
        // A step of digits is a key in an object and an index in an array. The contains test has
        // to come first, because the const operator[] of the JSON library requires the key to
        // exist.
        if (at->is_object() && at->contains(step)) {
            at = &(*at)[step];
        } else if (at->is_array() && toInteger(step, index) && index >= 0 && index < long(at->size())) {
            at = &(*at)[size_t(index)];
        } else {
            return nullptr;
        }
    }
    return at;
}

// Returns false when the comparison itself cannot be made, with the reason in `error`; whether it
// held goes to `ok`. The caller turns the first into a script error and a false `ok` into a failed
// expectation.
bool compare(const nlohmann::json& actual, const std::string& op, const std::string& expectedText, bool& ok,
             std::string& error) {
    double expected = 0;
    int order = 0;
    // Numbers and booleans are both compared as doubles with true as 1, so an actual true equals
    // "true" as well as "1".
    if (actual.is_number() || actual.is_boolean()) {
        if (expectedText == "true" || expectedText == "false") {
            expected = expectedText == "true";
        } else if (!toNumber(expectedText, expected)) {
            error = "\"" + expectedText + "\" is not a number";
            return false;
        }
        double value = actual.is_boolean() ? double(actual.get<bool>()) : actual.get<double>();
        order = value < expected ? -1 : value > expected ? 1 : 0;
    } else {
        // Anything else is compared as text, byte by byte, so the string "10" is less than "9".
        // Null, arrays and objects are compared by their compact JSON, which lets a script expect
        // `null`.
        std::string value = actual.is_string() ? actual.get<std::string>() : actual.dump();
        order = value.compare(expectedText) < 0 ? -1 : value.compare(expectedText) > 0 ? 1 : 0;
    }
    if (op == "==")
        ok = order == 0;
    else if (op == "!=")
        ok = order != 0;
    else if (op == "<")
        ok = order < 0;
    else if (op == "<=")
        ok = order <= 0;
    else if (op == ">")
        ok = order > 0;
    else if (op == ">=")
        ok = order >= 0;
    else {
        error = "unknown comparison \"" + op + "\"";
        return false;
    }
    return true;
}

// Walks the tree depth first, a parent before its children, and this order gives the index that
// `press` takes. An invisible node hides its whole subtree from the search, while a disabled or
// off-screen button is left out itself but its children are still visited.
void collectButtons(engine::Node* node, const std::string& selector,
                    std::vector<engine::ControlButton*>& out) {
    if (!node || !node->isVisible()) return;
    if (auto* button = dynamic_cast<engine::ControlButton*>(node))
        if (button->getSelectorName() == selector && button->isEnabled() && isOnScreen(button))
            out.push_back(button);
    for (engine::Node* child : node->getChildren()) collectButtons(child, selector, out);
}

// A picture as a binary PPM: no library, and any viewer or converter reads it.
bool writePpm(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    // The format has no alpha, so three of every four bytes are written.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) out.write(reinterpret_cast<const char*>(&rgba[i]), 3);
    return bool(out);
}

}  // namespace

// The application and both streams are held by reference and must outlive the driver. The renderer
// may be null: checkRedraws then does nothing and `screenshot` fails.
ScriptDriver::ScriptDriver(engine::Application& application, engine::Renderer* renderer, std::ostream& out,
                           std::ostream& err)
    : m_application(application), m_renderer(renderer), m_out(out), m_err(err) {}

// The director may still hold a plain pointer to the wrapper that m_deferred is about to free, so
// it is taken away first. A renderer that someone else has installed since is left in place.
ScriptDriver::~ScriptDriver() {
    engine::Director* director = engine::Director::getInstance();
    if (m_deferred && director->getRenderer() == m_deferred.get()) director->setRenderer(nullptr);
}

int ScriptDriver::runFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        m_err << "glintfall: cannot read the script " << path << "\n";
        return kScriptError;
    }
    return runStream(in, path);
}

int ScriptDriver::runText(const std::string& text, const std::string& name) {
    std::istringstream in(text);
    return runStream(in, name);
}

// Each line runs as soon as it is read: a script that comes through a pipe is played while it is
// written, so a driver on the other end can choose its next commands from the dumps it reads.
int ScriptDriver::runStream(std::istream& in, const std::string& name) {
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Kept for `screenshot`, which names the pictures of a failed redraw check after the line,
        // such as "line12".
        m_line = number;
        std::string error;
        int code = runLine(line, error);
        if (code != kOk) {
            m_err << name << ":" << number << ": " << error << "\n";
            return code;
        }
    }
    // Covers the frames run after the last screenshot. A script that stopped on an error has
    // returned before this, and a director that has ended is not asked to draw again.
    std::string error;
    if (m_checkRedraws && !engine::Director::getInstance()->hasEnded() &&
        !presentedIsFullRedraw("end", error)) {
        m_err << name << ": at the end: " << error << "\n";
        return kExpectFailed;
    }
    return kOk;
}

// From here on m_renderer is the wrapper, so the director's drawing, the pixel reads and the
// screenshots all go through the same object. Clean frames are skipped from now on, and the
// comparison is there to show a frame that was skipped wrongly.
void ScriptDriver::checkRedraws(const std::string& folder) {
    if (!m_renderer) return;
    m_checkRedraws = true;
    m_redrawFolder = folder;
    m_deferred = std::make_unique<DeferredRenderer>(*m_renderer);
    m_renderer = m_deferred.get();
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(m_renderer);
    director->setSkipCleanFrames(true);
}

bool ScriptDriver::presentedIsFullRedraw(const std::string& where, std::string& error) {
    engine::Director* director = engine::Director::getInstance();
    std::vector<uint8_t> presented, redrawn;
    int width = 0, height = 0, redrawnWidth = 0, redrawnHeight = 0;
    // The presented picture has to be read before drawScene, which replaces it. On return the
    // output holds the full redraw, which `screenshot` relies on.
    if (!m_renderer || !m_renderer->readPixels(presented, width, height)) {
        error = "the redraw check cannot read the picture back";
        return false;
    }
    director->drawScene();
    m_renderer->readPixels(redrawn, redrawnWidth, redrawnHeight);
    if (presented == redrawn) return true;
    long differing = 0;
    // The box starts inside out, so that the first differing pixel sets all four sides.
    // Differences at (3, 5) and (7, 2) are reported as x 3..7, y 2..5.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Four bytes a pixel, row by row: with a width of 100, pixel (3, 2) starts at byte
            // 812. The bound on `redrawn` matters when the second picture is smaller, and the
            // comparison of three bytes leaves alpha out of the count.
            size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
            if (i + 3 >= redrawn.size() || std::equal(&presented[i], &presented[i] + 3, &redrawn[i]))
                continue;
            ++differing;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    error = "the picture presented is stale: " + std::to_string(differing) +
            " pixels differ from a full redraw (x " + std::to_string(left) + ".." + std::to_string(right) +
            ", y " + std::to_string(top) + ".." + std::to_string(bottom) + " from the top, frame " +
            std::to_string(director->getTotalFrames()) + ")";
    if (!m_redrawFolder.empty()) {
        std::error_code ignored;  // a folder that cannot be made shows as pictures not written
        std::filesystem::create_directories(m_redrawFolder, ignored);
        std::string stem = m_redrawFolder + "/" + where;
        if (writePpm(stem + "-presented.ppm", presented, width, height) &&
            writePpm(stem + "-redrawn.ppm", redrawn, redrawnWidth, redrawnHeight))
            error += "; pictures in " + stem + "-presented.ppm and -redrawn.ppm";
    }
    return false;
}

// The clock moves before the step, so code run by the frame already sees the new time. The loop
// stops early once the director has ended, so `frames 1000` may run fewer.
void ScriptDriver::runFrames(long count) {
    engine::Director* director = engine::Director::getInstance();
    const double interval = director->getAnimationInterval();
    for (long i = 0; i < count && !director->hasEnded(); ++i) {
        engine::Clock::advance(interval);
        director->stepFrame(static_cast<float>(interval));
        if (m_afterFrame) m_afterFrame();
    }
}

// `index` counts from 0 among the buttons collectButtons finds at this moment; with two found, 0
// and 1 are valid.
bool ScriptDriver::tapButton(const std::string& selector, long index, std::string& error) {
    std::vector<engine::ControlButton*> found;
    collectButtons(engine::Director::getInstance()->getRunningScene(), selector, found);
    if (index < 0 || index >= long(found.size())) {
        error = "no visible, enabled button \"" + selector + "\" number " + std::to_string(index) + " (" +
                std::to_string(found.size()) + " found)";
        return false;
    }
    engine::ControlButton* button = found[size_t(index)];
    engine::Size size = button->getContentSize();
    // The centre is computed in the button's own coordinates, (20, 10) for a size of 40 by 20, and
    // then converted to the world coordinates that the dispatcher is given. Both halves of the
    // touch are sent with no frame between them.
    engine::Point centre = button->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    touches->touchBegan(kDriverTouch, centre);
    touches->touchEnded(kDriverTouch, centre);
    return true;
}

int ScriptDriver::runLine(const std::string& rawLine, std::string& error) {
    // Everything from the first # is a comment; without one, find gives npos and substr keeps the
    // whole line. A file name that contains # is cut there too.
    std::string line = rawLine.substr(0, rawLine.find('#'));
    std::vector<std::string> w = words(line);
    if (w.empty()) return kOk;
    const std::string& command = w[0];
    engine::Director* director = engine::Director::getInstance();
    auto wrongArguments = [&](const char* usage) {
        error = std::string("usage: ") + usage;
        return kScriptError;
    };
    // Also covers an argument that is missing, which is reported as "".
    auto number = [&](size_t i, double& out) {
        if (i < w.size() && toNumber(w[i], out)) return true;
        error = "\"" + (i < w.size() ? w[i] : std::string()) + "\" is not a number";
        return false;
    };

    if (command == "frames") {
        long n = 0;
        if (w.size() != 2 || !toInteger(w[1], n) || n < 0) return wrongArguments("frames N");
        runFrames(n);
    } else if (command == "tap") {
        double x, y;
        if (w.size() != 3) return wrongArguments("tap X Y");
        if (!number(1, x) || !number(2, y)) return kScriptError;
        director->getTouchDispatcher()->touchBegan(kDriverTouch, engine::Point(float(x), float(y)));
        director->getTouchDispatcher()->touchEnded(kDriverTouch, engine::Point(float(x), float(y)));
    } else if (command == "drag") {
        double x1, y1, x2, y2;
        long steps = 0;
        if (w.size() != 6) return wrongArguments("drag X1 Y1 X2 Y2 N");
        if (!number(1, x1) || !number(2, y1) || !number(3, x2) || !number(4, y2)) return kScriptError;
        if (!toInteger(w[5], steps) || steps < 1) return wrongArguments("drag X1 Y1 X2 Y2 N (N ≥ 1)");
        engine::TouchDispatcher* touches = director->getTouchDispatcher();
        touches->touchBegan(kDriverTouch, engine::Point(float(x1), float(y1)));
        // `drag 0 0 100 0 4` moves to x 25, 50, 75 and 100 with one frame after each move, so the
        // scene can follow the finger. The last move already reaches the end point, and the
        // release after it runs no frame.
        for (long i = 1; i <= steps; ++i) {
            float t = float(i) / float(steps);
            touches->touchMoved(kDriverTouch,
                                engine::Point(float(x1 + (x2 - x1) * t), float(y1 + (y2 - y1) * t)));
            runFrames(1);
        }
        touches->touchEnded(kDriverTouch, engine::Point(float(x2), float(y2)));
    } else if (command == "press") {
        long index = 0;
        if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && !toInteger(w[2], index)))
            return wrongArguments("press SELECTOR [I]");
        // A button that is not there counts as a failed expectation, because the line itself is
        // well formed.
        if (!tapButton(w[1], index, error)) return kExpectFailed;
    } else if (command == "key") {
        if (w.size() != 2 || (w[1] != "back" && w[1] != "menu")) return wrongArguments("key back|menu");
        director->getKeypadDispatcher()->dispatchKey(w[1] == "back" ? engine::KeypadDispatcher::Key::Back
                                                                    : engine::KeypadDispatcher::Key::Menu);
    } else if (command == "background") {
        m_application.enterBackground();
    } else if (command == "foreground") {
        m_application.enterForeground();
    } else if (command == "clock") {
        double value = 0;
        // The sign chooses between a step and an absolute time: `+90` adds ninety seconds, `=90`
        // sets the clock to second 90. A lone sign is refused by the length test.
        if (w.size() != 2 || w[1].size() < 2 || (w[1][0] != '+' && w[1][0] != '=') ||
            !toNumber(w[1].substr(1), value))
            return wrongArguments("clock +SECONDS | clock =EPOCH");
        // The game keeps epoch seconds in 32 bits and subtracts them: a time outside 1970..2038 is
        // none it can hold, and would wrap into a far past or future.
        const double targetMs =
            w[1][0] == '+' ? double(engine::Clock::nowMilliseconds()) + value * 1000 : value * 1000;
        // The limit is exclusive and one second past INT32_MAX, so fractions within the last
        // second still pass. A product that overflows to infinity fails here as well, before it
        // could reach llround.
        if (!(targetMs >= 0 && targetMs < (double(INT32_MAX) + 1) * 1000)) {
            error = "clock " + w[1] + ": the time must stay within epoch seconds 0 to 2147483647";
            return kScriptError;
        }
        if (w[1][0] == '+') {
            engine::Clock::advance(value);
        } else {
            engine::Clock::setSimulated(static_cast<std::int64_t>(std::llround(value * 1000)));
        }
    } else if (command == "seed") {
        long seed = 0;
        if (w.size() != 2 || !toInteger(w[1], seed)) return wrongArguments("seed N");
        // Seeds the C library's drand48 family, so the same N repeats the same sequence of its
        // numbers.
        srand48(seed);
    } else if (command == "dump") {
        if (w.size() != 1) return wrongArguments("dump");
        m_out << dumpState().dump() << "\n";
        // Flushed at once, since a program on the other end of a pipe may wait for this line
        // before it writes its next command.
        m_out.flush();
    } else if (command == "screenshot") {
        if (w.size() != 2) return wrongArguments("screenshot FILE.png");
        if (!m_renderer) {
            error = "no renderer to take a screenshot with";
            return kExpectFailed;
        }
        bool saved = false;
        if (m_checkRedraws) {
            // The check leaves the full redraw on the output: that is the screenshot.
            if (!presentedIsFullRedraw("line" + std::to_string(m_line), error)) return kExpectFailed;
            saved = m_renderer->saveScreenshot(w[1]);
        } else {
            // The director may be running with another renderer or none, so this one is installed
            // for a single draw and the previous one is put back, whether or not the file could be
            // saved.
            engine::Renderer* previous = director->getRenderer();
            director->setRenderer(m_renderer);
            director->drawScene();
            saved = m_renderer->saveScreenshot(w[1]);
            director->setRenderer(previous);
        }
        if (!saved) {
            error = "cannot write the screenshot " + w[1];
            return kExpectFailed;
        }
    } else if (command == "expect") {
        if (w.size() != 4) return wrongArguments("expect PATH OP VALUE");
        // Held in a variable because `actual` points into it until the message is built.
        nlohmann::json state = dumpState();
        const nlohmann::json* actual = lookup(state, w[1]);
        if (!actual) {
            error = "expect: the dump has no " + w[1];
            return kExpectFailed;
        }
        bool ok = false;
        if (!compare(*actual, w[2], w[3], ok, error)) return kScriptError;
        if (!ok) {
            error = "expect " + w[1] + " " + w[2] + " " + w[3] + " failed: it is " + actual->dump();
            return kExpectFailed;
        }
    } else {
        error = "unknown command \"" + command + "\"";
        return kScriptError;
    }
    return kOk;
}
