/*
 * Gives each layout test a known environment and root classes that report what the reader did to
 * them. LayoutTest sets the search path, one cached picture and a running scene before a test and
 * undoes this afterwards. Its testLibrary() registers TestLoader for TestDialog and TestBar, so
 * the reader can build them as roots and then call their hooks, which leave their results in
 * public fields. LogRecorder works apart from these and collects log lines while it is in scope.
 */
#pragma once
// Shared by the layout suites: a log recorder, a picture in the sprite-frame cache, the fixtures on the
// search path, a running scene, and a dialog class and a bar class implementing the reader's hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/LayoutMemberAssigner.h"
#include "engine/layout/LayoutNodeLoadedListener.h"
#include "engine/layout/LayoutSelectorResolver.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace layout_test {

struct LogLine {
    engine::LogLevel level;
    std::string tag;
    std::string message;
};

// The sink captures `this`, so a recorder has to stay where it was built. Nested recorders must
// end in reverse order, as scoped locals do, because each one puts back the sink it found.
// Recorded lines are not passed on to that earlier sink.
class LogRecorder {
public:
    LogRecorder() {
        m_previous = engine::setLogSink(
            [this](engine::LogLevel level, const std::string& tag, const std::string& message) {
                m_lines.push_back({level, tag, message});
            });
    }
    ~LogRecorder() { engine::setLogSink(m_previous); }
    // Lines of the tag that contain `text`.
    int count(const std::string& text, const std::string& tag = "Layout") const {
        int n = 0;
        // The tag has to match exactly, while the text may stand anywhere in the message; each
        // line adds 1 or 0.
        for (const LogLine& line : m_lines)
            n += line.tag == tag && line.message.find(text) != std::string::npos;
        return n;
    }
    // Counts under any tag, so errors that TestDialog logs itself are included.
    int errors() const {
        int n = 0;
        for (const LogLine& line : m_lines) n += line.level == engine::LogLevel::Error;
        return n;
    }
    const std::vector<LogLine>& lines() const { return m_lines; }

private:
    engine::LogSink m_previous;
    std::vector<LogLine> m_lines;
};

// A dialog in the house pattern: members by name with a kind check, selectors from a table, and the
// order in which the reader called it.
class TestDialog : public engine::Layer,
                   public engine::LayoutMemberAssigner,
                   public engine::LayoutSelectorResolver,
                   public engine::LayoutNodeLoadedListener {
public:
    static TestDialog* create() {
        auto* dialog = new TestDialog();
        dialog->init();
        dialog->autorelease();
        return dialog;
    }
    // Runs inside create(), before the reader has the object, which is why "create" comes first in
    // the list.
    bool init() override {
        events.push_back("create");
        return Layer::init();
    }

    // The event is recorded before the name is looked up, so unknown names appear in the list too.
    // False tells the reader that the name is unknown; a known name gives true even when the node
    // was of the wrong kind.
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override {
        EXPECT_EQ(target, this);
        events.push_back("member:" + name);
        if (name == "scoreLabel") return bind(scoreLabel, node);
        if (name == "titleLabel") return bind(titleLabel, node);
        if (name == "banner") return bind(banner, node);
        if (name == "playButton") return bind(playButton, node);
        if (name == "closeButton") return bind(closeButton, node);
        if (name == "userBar") return bind(userBar, node);
        return false;
    }
    // An empty handler means that the selector is unknown. The lambda holds a raw pointer to the
    // dialog, so the button must not be fired once the dialog is gone.
    engine::ControlButton::Handler onResolveControlSelector(engine::Ref* target,
                                                            const std::string& name) override {
        EXPECT_EQ(target, this);
        events.push_back("selector:" + name);
        if (name == "onPlay") return [this](engine::Ref*, engine::ControlEvent) { ++playPresses; };
        return {};
    }
    // Expects the dialog to be the root of the layout, so a call for another node fails the test.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader*) override {
        EXPECT_EQ(node, this);
        events.push_back("loaded");
    }

    std::vector<std::string> events;
    engine::RefPtr<engine::LabelTTF> scoreLabel;
    engine::RefPtr<engine::LabelTTF> titleLabel;
    engine::RefPtr<engine::Sprite> banner;
    engine::RefPtr<engine::ControlButton> playButton;
    engine::RefPtr<engine::ControlButton> closeButton;
    engine::RefPtr<engine::Layer> userBar;
    int playPresses = 0;

private:
    // A node of another kind leaves the member unset, and is still a name the class knows.
    template <typename T>
    bool bind(engine::RefPtr<T>& member, engine::Node* node) {
        // A null node takes the same path as one of the wrong kind: it is logged, and the
        // assignment below also clears an earlier binding.
        T* typed = dynamic_cast<T*>(node);
        if (!typed) ENGINE_LOGE("TestDialog", "member of the wrong kind");
        member = typed;
        return true;
    }
};

class TestBar : public engine::Layer,
                public engine::LayoutMemberAssigner,
                public engine::LayoutNodeLoadedListener {
public:
    static TestBar* create() {
        auto* bar = new TestBar();
        bar->init();
        bar->autorelease();
        return bar;
    }
    // A foreign target is turned down without failing the test, unlike in TestDialog. A node that
    // is not a label leaves nameLabel null without a log line and still returns true.
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override {
        if (target != this || name != "nameLabel") return false;
        nameLabel = dynamic_cast<engine::LabelTTF*>(node);
        return true;
    }
    // Counts calls, so a second call for the same bar would show.
    void onNodeLoaded(engine::Node*, engine::NodeLoader*) override { ++loadedCalls; }

    engine::RefPtr<engine::LabelTTF> nameLabel;
    int loadedCalls = 0;
};

// T needs a static create() that returns a node. Attributes are still handled by LayerLoader, so T
// should derive from Layer.
template <typename T>
class TestLoader : public engine::LayerLoader {
public:
    static TestLoader* loader() {
        auto* loader = new TestLoader();
        loader->autorelease();
        return loader;
    }
    engine::Node* createNode(engine::Node*, engine::LayoutReader*) override { return T::create(); }
};

// The fixtures on the search path, a picture named "test_frame" in the frame cache, a running scene.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the check below can fail: gtest still runs TearDown after a fatal failure
        // in SetUp, and would otherwise restore an empty list.
        m_savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        const char* fixtures = std::getenv("GLINTFALL_FIXTURES");
        ASSERT_NE(fixtures, nullptr) << "GLINTFALL_FIXTURES is not set";
        engine::FileUtils::getInstance()->setSearchPaths({fixtures});
        // 20 by 10 pixels of four bytes each, 800 bytes in total, all opaque white.
        std::vector<uint8_t> pixels(20 * 10 * 4, 255);
        engine::Texture2D* texture = engine::Texture2D::createWithRGBA(pixels.data(), 20, 10);
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, 20, 10)), "test_frame");
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    // The director lets go of the running scene before the picture and the paths are taken away.
    // The pool is cleared last, so that autoreleased objects from the test do not carry over into
    // the next one.
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("test_frame");
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        engine::AutoreleasePool::getInstance().clear();
    }

    // The defaults are already in when this returns, and the first registration wins. A test that
    // wants its own loader for a stock class has to build its library itself.
    static engine::NodeLoaderLibrary* testLibrary() {
        engine::NodeLoaderLibrary* library = engine::NodeLoaderLibrary::library();
        library->registerNodeLoader("TestDialog", TestLoader<TestDialog>::loader());
        library->registerNodeLoader("TestBar", TestLoader<TestBar>::loader());
        library->registerDefaultNodeLoaders();
        return library;
    }
    // Steps the director by hand, without waiting for real time: frames(30) advances it by about
    // half a second.
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->stepFrame(dt);
    }

    // Keeps a reference until the fixture object is destroyed, which gtest does after TearDown.
    engine::RefPtr<engine::Scene> scene;

private:
    std::vector<std::string> m_savedPaths;
};

}  // namespace layout_test
