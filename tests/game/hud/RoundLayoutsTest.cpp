// The layouts of a round as shipped: they keep to the format (the pause menu's class is known only
// to the display's own library), and each builds the class the round expects with every member bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Dialogs/QuitDialog.h"
#include "Game/GamePause.h"
#include "Game/LayerBackground.h"
#include "HudFixture.h"
#include "Start/VelNodeLoaderLibrary.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutValidator.h"
#include "engine/layout/NodeLoaderLibrary.h"

namespace {

class RoundLayoutsTest : public HudFixture {};

TEST_F(RoundLayoutsTest, TheRoundsLayoutsKeepToTheFormat) {
    const std::string assets = envDir("GLINTFALL_ASSETS");
    // The game's own classes; the engine's are checked against their own loaders.
    const auto& engineClasses = engine::NodeLoaderLibrary::defaultClassNames();
    // GamePause is added by hand because the game's loader library does not list it, as the next
    // test confirms. Without it the validator would not be told of the pause menu's class.
    std::vector<std::string> classes = {"GamePause"};
    for (const std::string& name : VelNodeLoaderLibrary::knownClassNames())
        if (std::find(engineClasses.begin(), engineClasses.end(), name) == engineClasses.end())
            classes.push_back(name);
    for (const char* file : {"ccb/Game.ccbi", "ccb/GamePause.ccbi", "ccb/gamebg.ccbi", "ccb/Quit.ccbi"}) {
        // A fresh list for each file, so a failure message shows that file's errors alone.
        std::vector<std::string> errors;
        EXPECT_TRUE(engine::validateLayoutFile(assets + "/" + file, classes, errors, assets))
            << file << ": " << testing::PrintToString(errors);
    }
}

TEST_F(RoundLayoutsTest, TheRoundsClassesJoinTheLoaderTableAfterTheLoadingLayer) {
    const std::vector<std::string> names = VelNodeLoaderLibrary::knownClassNames();
    // Gives the position of a name in the table, or the table's size if the name is absent. If
    // LoadingLayer were missing, the sums below would exceed any possible position, so the
    // comparisons would still fail.
    auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_EQ(at("LayerBackground"), at("LoadingLayer") + 1);
    EXPECT_EQ(at("LayerHUD"), at("LoadingLayer") + 2);
    EXPECT_EQ(at("quitLayer"), at("LoadingLayer") + 3);
    EXPECT_EQ(std::find(names.begin(), names.end(), "GamePause"), names.end());
}

TEST_F(RoundLayoutsTest, EachLayoutBuildsItsClassWithEveryMemberBound) {
    startRoundWithDisplay();
    EXPECT_NE(m_hud->getScoreLabel(), nullptr);
    EXPECT_NE(m_hud->getCountDownLabel(), nullptr);
    EXPECT_NE(m_hud->getComboLabel(), nullptr);
    EXPECT_NE(m_hud->getPauseButton(), nullptr);
    EXPECT_NE(m_hud->getHitCountBar(), nullptr);
    // BAR_COUNT closes the enumeration, so a newly added countdown bar is covered without a change
    // here.
    for (int bar = 0; bar < LayerHUD::BAR_COUNT; ++bar)
        EXPECT_NE(m_hud->getCountDownBar(static_cast<LayerHUD::CountdownBar>(bar)), nullptr) << bar;
    EXPECT_EQ(m_hud->getHitCountBar()->getMidpoint(), engine::Point(0, 0));
    EXPECT_EQ(m_hud->getHitCountBar()->getBarChangeRate(), engine::Point(1, 0));

    engine::LayoutReader* reader =
        engine::LayoutReader::create(VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary());
    // dynamic_cast gives null both when nothing was read and when an object of another class was
    // built, so this one check covers both cases.
    EXPECT_NE(dynamic_cast<LayerBackground*>(reader->readNodeGraphFromFile("ccb/gamebg.ccbi")), nullptr);
    EXPECT_NE(dynamic_cast<QuitDialog*>(reader->readNodeGraphFromFile("ccb/Quit.ccbi")), nullptr);
    // The pause menu is opened through the display and not through the reader above, whose library
    // does not know its class.
    m_hud->pauseCallback(nullptr);
    ASSERT_NE(m_hud->getPauseMenu(), nullptr);
    // The layout's animation manager travels as the root node's user object; the cast fails if the
    // layout was built without one.
    auto* manager = dynamic_cast<engine::LayoutAnimationManager*>(m_hud->getPauseMenu()->getUserObject());
    ASSERT_NE(manager, nullptr);
    // No frame has run since the callback, so opening the menu must itself have started this
    // sequence.
    EXPECT_EQ(manager->getRunningSequenceName(), "up");
}

}  // namespace
