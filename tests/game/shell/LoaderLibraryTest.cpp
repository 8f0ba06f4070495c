/*
 * Reads short layout snippets through the game's loader library and checks the text that ends up
 * on labels and buttons, then checks the library's class names, validates the shipped layouts and
 * builds frame animations. The fixture loads a one-entry text table before each test and drops it
 * afterwards. A snippet test passes its nodes to read(), which wraps them in a Layer, and picks
 * them out again with child() by index and type; the last three tests read no snippet.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Shell/AnimResManager.h"
#include "ShellFixture.h"
#include "Start/VelNodeLoaderLibrary.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutValidator.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/Animation.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"

namespace {

class LoaderLibraryTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The table sits behind a static instance, so whatever earlier code loaded is dropped
        // before the test's own entry goes in.
        VelLanguageMan::destroyInstance();
        ASSERT_TRUE(VelLanguageMan::instance()->loadFromMemory(
            R"(<Lanuage><Txt id="#id#play" english="Play" japanese="プレイ"/></Lanuage>)"));
    }
    void TearDown() override {
        VelLanguageMan::destroyInstance();
        ShellFixture::TearDown();
    }

    // Returns the wrapping Layer, so the nodes of `body` are its children, counted from 0 in the
    // order written.
    engine::Node* read(const std::string& body) {
        reader = engine::LayoutReader::create(VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary());
        return reader->readNodeGraphFromString("<layout><node class=\"Layer\">" + body + "</node></layout>");
    }
    template <typename T>
    T* child(engine::Node* root, int i) {
        // A null root or a child of another type gives null; the index itself must exist.
        return root ? dynamic_cast<T*>(root->getChildren().at(i)) : nullptr;
    }

    // Kept in the fixture so that the reader outlives read() while the test looks at the nodes.
    engine::RefPtr<engine::LayoutReader> reader;
};

}  // namespace

TEST_F(LoaderLibraryTest, TrueTypeLabelsShowTheTableTextOnlyForKnownIds) {
    engine::Node* root = read(R"(<node class="LabelTTF" string="#id#play" fontSize="30"/>
        <node class="LabelTTF" string="#id#nothere" fontSize="30"/>
        <node class="LabelTTF" string="Start" fontSize="30"/>)");
    ASSERT_NE(root, nullptr);
    // The table holds "Play", so a known id is both replaced and upper-cased; the unknown id and
    // the plain "Start" keep their case.
    EXPECT_EQ(child<engine::LabelTTF>(root, 0)->getString(), "PLAY");
    EXPECT_EQ(child<engine::LabelTTF>(root, 1)->getString(), "#id#nothere");
    EXPECT_EQ(child<engine::LabelTTF>(root, 2)->getString(), "Start");
}

TEST_F(LoaderLibraryTest, BitmapFontLabelsShowTextIdsAsTheyAre) {
    // The table does know this id, so the unchanged text shows that bitmap labels skip the
    // replacement.
    engine::Node* root = read(R"(<node class="LabelBMFont" fntFile="fonts/score.fnt" string="#id#play"/>)");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(child<engine::LabelBMFont>(root, 0), nullptr);
    EXPECT_EQ(child<engine::LabelBMFont>(root, 0)->getString(), "#id#play");
}

TEST_F(LoaderLibraryTest, ButtonTitlesAreUpperCasedPerState) {
    engine::Node* root = read(R"(<node class="ControlButton" preferredSize="200,80">
        <prop name="title|1">Play</prop><prop name="title|2">go on</prop><prop name="title|3"></prop></node>)");
    ASSERT_NE(root, nullptr);
    auto* button = child<engine::ControlButton>(root, 0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleForState(engine::ControlState::Normal), "PLAY");
    EXPECT_EQ(button->getTitleForState(engine::ControlState::Highlighted), "GO ON");
    // The empty disabled title was ignored, so the disabled state falls back to the normal one.
    EXPECT_EQ(button->getTitleForState(engine::ControlState::Disabled), "PLAY");
}

TEST_F(LoaderLibraryTest, TheGameRegistersItsTextLoadersBeforeTheEngineDefaults) {
    std::vector<std::string> names = VelNodeLoaderLibrary::knownClassNames();
    // Stops the test here on a short list, since the indexing that follows would run past its end.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "LabelTTF");
    EXPECT_EQ(names[1], "LabelBMFont");
    EXPECT_EQ(names[2], "ControlButton");
    EXPECT_NE(std::find(names.begin(), names.end(), "LoadingLayer"), names.end());
}

TEST_F(LoaderLibraryTest, EveryShippedLayoutKeepsToTheFormat) {
    const char* shipped = std::getenv("GLINTFALL_ASSETS");
    ASSERT_NE(shipped, nullptr);
    std::vector<std::string> gameClasses;
    const auto& engineClasses = engine::NodeLoaderLibrary::defaultClassNames();
    // What the library knows beyond the engine's defaults is passed to the validator as the game's
    // own classes.
    for (const std::string& name : VelNodeLoaderLibrary::knownClassNames())
        if (std::find(engineClasses.begin(), engineClasses.end(), name) == engineClasses.end())
            gameClasses.push_back(name);
    gameClasses.push_back("GamePause");  // read only by the in-round display, with a library of its own
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(shipped) / "ccb")) {
        if (entry.path().extension() != ".ccbi") continue;
        std::vector<std::string> errors;
        EXPECT_TRUE(engine::validateLayoutFile(entry.path().string(), gameClasses, errors, shipped))
            << entry.path() << ":\n"
            << testing::PrintToString(errors);
        // Counted so that a folder without a single .ccbi file fails instead of passing with
        // nothing validated.
        ++checked;
    }
    EXPECT_GE(checked, 1);  // at least the loading screen ships
}

TEST_F(LoaderLibraryTest, AnimationsAreBuiltOnceFromNumberedFramesUpToTheFirstGap) {
    std::vector<uint8_t> pixel(4, 255);
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithRGBA(pixel.data(), 1, 1);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    char name[64];
    // Twelve frames, numbered 0000 to 0011.
    for (int i = 0; i < 12; ++i) {
        std::snprintf(name, sizeof name, "spin.swf/%04d", i);
        frames->addSpriteFrame(engine::SpriteFrame::create(texture.get(), engine::Rect(0, 0, 1, 1)), name);
    }
    // Number 3 is left out: 0, 1 and 2 make the animation, and 4 lies behind the gap, hence three
    // frames.
    for (int i : {0, 1, 2, 4}) {
        std::snprintf(name, sizeof name, "gap.swf/%04d", i);
        frames->addSpriteFrame(engine::SpriteFrame::create(texture.get(), engine::Rect(0, 0, 1, 1)), name);
    }
    AnimResManager* anims = AnimResManager::getInstance();
    engine::Animation* spin = anims->getAnimationByName("spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->getFrames().size(), 12u);
    // 12 frames at 0.04 s each.
    EXPECT_FLOAT_EQ(spin->getDuration(), 0.48f);
    // The same pointer again: the second request is answered from the cache.
    EXPECT_EQ(anims->getAnimationByName("spin"), spin);
    EXPECT_EQ(anims->getAnimationByName("gap")->getFrames().size(), 3u);
    // A name without frames still gives an animation, an empty one, not null.
    EXPECT_TRUE(anims->getAnimationByName("none")->getFrames().empty());

    // Has to come before the next request, which would otherwise return the cached animation with
    // its twelve frames.
    anims->clearAnimationChacheByName("spin");
    EXPECT_EQ(engine::AnimationCache::getInstance()->animationByName("spin"), nullptr);
    frames->removeSpriteFrameByName("spin.swf/0011");
    EXPECT_EQ(anims->getAnimationByName("spin")->getFrames().size(),
              11u);  // built again, from today's frames
    // The animation cache outlives the test, so its names are cleared for whoever asks next.
    for (const char* n : {"spin", "gap", "none"}) anims->clearAnimationChacheByName(n);
}
