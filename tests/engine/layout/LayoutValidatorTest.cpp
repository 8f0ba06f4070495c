/*
 * Runs the layout check over three kinds of input: fixture files on disk, small layouts written
 * inline, and the .ccbi files the game ships. A call returns whether the layout passed and reports
 * faults as text in a vector, which the tests search for a telling fragment. The class names
 * handed in extend the ones the check already knows, so a test decides which custom classes count
 * as known. Two environment variables give the fixture and asset folders, so both must be set for
 * a full run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/layout/LayoutValidator.h"

using namespace engine;

namespace {

// An unset variable becomes an empty string here, because building a std::string from a null
// pointer is undefined behaviour.
std::string fixtures() {
    const char* path = std::getenv("GLINTFALL_FIXTURES");
    return path ? path : "";
}

// Substring search, so a test can name the telling part of a message and leave out any prefix such
// as the line number.
bool mentions(const std::vector<std::string>& errors, const std::string& text) {
    for (const std::string& e : errors)
        if (e.find(text) != std::string::npos) return true;
    return false;
}

// The layout classes the game registers beside the engine's defaults.
const std::vector<std::string> kGameClasses{
    "RankDialog", "UserBar", "BuyLayer", "BuyLifeLayer", "PurcharseLifeClearing", "VersionClearing",
    "MyScoreLayer", "LevelUpLayer", "SettingLayer", "AchieveMent", "BuyPropLayer", "ItemDetailLayer",
    "ItemUnclockLayer", "GetRewardLayer", "HeartLayer", "CoverLayer", "ItemsBar", "DoubleScoreLayer",
    "SmallchangeColour", "BigchangeColour", "MainLayer", "helpdialog", "LoadingLayer", "LayerBackground",
    "LayerHUD", "quitLayer",
    // Read only by the in-round display, with a library of its own.
    "GamePause"};

// The check keeps the engine's loaders for its property tables; a frame's end is when they settle.
class LayoutValidatorTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }
};

}  // namespace

TEST_F(LayoutValidatorTest, AcceptsAWellFormedLayoutAndNamesTheFaultsOfTheFixture) {
    std::vector<std::string> errors;
    // The message reads errors[0] only when the expectation fails, and the ternary covers a
    // failure that reported nothing.
    EXPECT_TRUE(validateLayoutFile(fixtures() + "/layout/userbar.ccbi", {"TestBar"}, errors, fixtures()))
        << (errors.empty() ? "" : errors[0]);
    // The reader's fixture carries an unknown class on purpose, and the check finds it (and only it).
    errors.clear();
    EXPECT_FALSE(validateLayoutFile(fixtures() + "/layout/dialog.ccbi", {"TestDialog", "TestBar"}, errors,
                                    fixtures()));
    ASSERT_EQ(errors.size(), 1u) << errors[0];
    // The 18 is a line of dialog.ccbi itself, so adding or removing lines above the unknown class
    // there means changing this text too.
    EXPECT_TRUE(mentions(errors, "line 18: unknown class \"NoSuchWidget\""));
}

TEST_F(LayoutValidatorTest, RefusesWhatTheFormatDoesNotAllow) {
    struct Case {
        const char* body;  // inside <layout>
        const char* expected;
    };
    // Each body breaks one rule, and the second column is a piece of the message that rule must
    // give. Timeline rows carry a plain Game root first, so that the fault lies in the timeline
    // and not in a lacking root.
    const Case cases[] = {
        {R"(<node class="Gadget"/>)", "unknown class \"Gadget\""},
        {R"(<node class="Layer"/><node class="Layer"/>)", "a second root node"},
        {R"(<node class="Sprite" opacity="256"/>)", "\"256\" is not a byte value for \"opacity\""},
        {R"(<node class="Sprite" string="x"/>)", "Sprite has no property \"string\""},
        {R"(<node class="Game"><node class="Sprite" selector="go"/></node>)", "not a button"},
        {R"(<node class="Layer"><node class="Sprite" member="m"/></node>)", "has no hooks"},
        {R"(<node class="Game"><node class="Sprite" member=""/></node>)", "an empty member"},
        {R"(<node class="Game"><node class="Node" id="a"/><node class="Node" id="a"/></node>)", "used twice"},
        {R"(<node class="Game"><node class="File" position="1,1"/></node>)", "without a file"},
        {R"(<node class="Game"><node class="File" file="ccb/none.ccbi"/></node>)", "does not exist"},
        {R"(<node class="Game"><node class="ControlButton"><prop>x</prop></node></node>)", "without a name"},
        {R"(<node class="Game"/><timeline name="t" length="-1"/>)", "no valid length"},
        {R"(<node class="Game"/><timeline name="t" length="1"/><timeline name="t" length="1"/>)",
         "a second timeline"},
        {R"(<node class="Game"/><timeline name="a" length="1" autoplay="true"/><timeline name="b" length="1" autoplay="true"/>)",
         "more than one autoplay"},
        {R"(<node class="Game"/><timeline name="t" length="1"><key node="x" property="position" time="0" value="1,1"/></timeline>)",
         "unknown node id \"x\""},
        {R"(<node class="Game"/><timeline name="t" length="1"><key node="root" property="skew" time="0" value="1"/></timeline>)",
         "unknown property \"skew\""},
        {R"(<node class="Game"/><timeline name="t" length="1"><key node="root" property="scale" time="2" value="1"/></timeline>)",
         "not within the timeline's length"},
        {R"(<node class="Game"/><timeline name="t" length="1"><key node="root" property="color" time="0" value="1,2"/></timeline>)",
         "is not a color value"},
        {R"(<node class="Game"/><timeline name="t" length="1"><key node="root" property="opacity" time="0" value="1" easing="wobble"/></timeline>)",
         "unknown easing \"wobble\""},
        {R"(<node class="Game"/><frame/>)", "unknown element <frame>"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        // The body goes between the layout tags here, so a row holds just the part that matters.
        std::string xml = std::string("<layout>") + c.body + "</layout>";
        EXPECT_FALSE(validateLayoutString(xml, "case", {"Game"}, errors, fixtures())) << c.body;
        // Only the presence of the expected text is checked, not the number of errors, so a row
        // still passes if its fault sets off further messages.
        EXPECT_TRUE(mentions(errors, c.expected))
            << c.body << " → " << (errors.empty() ? "(none)" : errors[0]);
    }
    // A DOCTYPE has to stand before the root element, which the loop's wrapping cannot produce, so
    // this case builds its whole document by hand.
    std::vector<std::string> errors;
    EXPECT_FALSE(
        validateLayoutString("<!DOCTYPE layout><layout><node class=\"Layer\"/></layout>", "doc", {}, errors));
    EXPECT_TRUE(mentions(errors, "DOCTYPE"));
}

TEST_F(LayoutValidatorTest, EveryShippedLayoutKeepsTheFormat) {
    const char* assets = std::getenv("GLINTFALL_ASSETS");
    // ASSERT rather than EXPECT: going on would build a path from a null pointer.
    ASSERT_NE(assets, nullptr) << "GLINTFALL_ASSETS is not set";
    std::filesystem::path folder = std::filesystem::path(assets) / "ccb";
    int checked = 0;
    // No folder yet is no layout yet: nothing to hold to the format.
    std::error_code none;
    // With the error_code argument a missing folder gives an empty range instead of an exception.
    // The walk is not recursive, so layouts in subfolders of ccb are not visited.
    for (const auto& entry : std::filesystem::directory_iterator(folder, none)) {
        if (entry.path().extension() != ".ccbi") continue;
        std::vector<std::string> errors;
        // The last argument is the asset root, not the ccb folder, in the same place where the
        // tests above pass the fixture root.
        EXPECT_TRUE(validateLayoutFile(entry.path().string(), kGameClasses, errors, assets))
            << entry.path() << ":\n  " << testing::PrintToString(errors);
        ++checked;
    }
    // Zero layouts also pass, so the printed count is what shows whether anything was checked.
    std::cout << "checked " << checked << " shipped layouts\n";
}
