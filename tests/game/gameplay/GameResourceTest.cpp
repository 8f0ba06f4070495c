/*
 * Checks how the XML table of animation names becomes rows of diamondResInfo, and how the shared
 * table is loaded and kept. The parse tests pass text straight to GameResource::parse and need no
 * files. They separate what is tolerated, such as lists that are absent, broken off or too long,
 * from what rejects the whole table. The file tests go through getInstance, which finds the table
 * by the search paths and keeps it until freeInstance, so the order of writing, loading and
 * freeing matters there.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/GameResource.h"
#include "engine/resource/FileUtils.h"

namespace {

// The eight entries a row must begin with, in the order the parser demands. Their values all
// differ, so an entry stored in the wrong field shows up.
const char* const kFixed =
    "<normalcy>n</normalcy><blink>b</blink><prompt>p</prompt><eliminate>e</eliminate>"
    "<wrongProp>w</wrongProp><bomb>bo</bomb><bombbar>bb</bombbar><explode>ex</explode>";

std::string table(const std::string& rows) {
    return "<?xml version=\"1.0\"?><Import>" + rows + "</Import>";
}
// Numbered lists go after the fixed entries; with no argument the row ends right there, which is
// still valid.
std::string row(const std::string& lists = "") {
    return std::string("<Row>") + kFixed + lists + "</Row>";
}

TEST(GameResourceParse, ARowEndingAfterTheFixedEntriesHasSeventeenEmptyLists) {
    std::vector<diamondResInfo> rows;
    ASSERT_TRUE(GameResource::parse(table(row() + row()), "t", rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].normalcy, "n");
    EXPECT_EQ(rows[0].blink, "b");
    EXPECT_EQ(rows[0].prompt, "p");
    EXPECT_EQ(rows[0].eliminate, "e");
    EXPECT_EQ(rows[0].wrongProp, "w");
    EXPECT_EQ(rows[0].bomb, "bo");
    EXPECT_EQ(rows[0].bombbar, "bb");
    EXPECT_EQ(rows[0].explode, "ex");
    for (const auto& list : rows[0].lists) EXPECT_TRUE(list.empty());
}

// With comboState_3 absent, reading stops after "a" and "b". Neither comboState_4 nor the
// freeTimePrompt list behind it is taken, yet the parse succeeds, so a numbering mistake in the
// table costs entries without an error.
TEST(GameResourceParse, ListsFollowTheirNumbersAndAGapEndsEveryLaterList) {
    std::vector<diamondResInfo> rows;
    ASSERT_TRUE(GameResource::parse(
        table(row("<comboState_1>a</comboState_1><comboState_2>b</comboState_2><comboState_4>c</comboState_4>"
                  "<freeTimePrompt_1>t</freeTimePrompt_1>")),
        "t", rows));
    EXPECT_EQ(rows[0].lists[diamondResInfo::LIST_COMBO_STATE], (std::vector<std::string>{"a", "b"}));
    for (int list = 1; list < diamondResInfo::LIST_COUNT; ++list)
        EXPECT_TRUE(rows[0].lists[list].empty()) << list;
}

// Leaving out whole lists is no gap: the first one present may be any later list, as long as its
// own numbers start at 1. Prop type 2 finds the chargeTimePrompt entries and type 8 the
// chargeFourColorChangeEffect ones; an unknown type such as 1000 gets an empty list.
TEST(GameResourceParse, ListsMaySkipEarlierListsAndMapToPropTypes) {
    std::vector<diamondResInfo> rows;
    ASSERT_TRUE(GameResource::parse(
        table(row("<chargeTimePrompt_1>x</chargeTimePrompt_1><chargeTimePrompt_2>y</chargeTimePrompt_2>"
                  "<chargeFourColorChangeEffect_1>z</chargeFourColorChangeEffect_1>")),
        "t", rows));
    EXPECT_EQ(rows[0].propPromptList(2), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(rows[0].propEffectList(8), (std::vector<std::string>{"z"}));
    EXPECT_TRUE(rows[0].propPromptList(1).empty());
    EXPECT_TRUE(rows[0].propPromptList(1000).empty());
}

// The tenth entry is dropped and the table still parses.
TEST(GameResourceParse, AListHoldsAtMostNineEntries) {
    std::string entries;
    for (int i = 1; i <= 10; ++i)
        entries += "<comboState_" + std::to_string(i) + ">f" + std::to_string(i) + "</comboState_" +
                   std::to_string(i) + ">";
    std::vector<diamondResInfo> rows;
    ASSERT_TRUE(GameResource::parse(table(row(entries)), "t", rows));
    EXPECT_EQ(rows[0].lists[diamondResInfo::LIST_COMBO_STATE].size(), 9u);
}

TEST(GameResourceParse, DeviationsFailTheWholeTable) {
    // Holds all eight entries with only the last two exchanged, so order alone makes it fail.
    const std::string swapped =
        "<Row><normalcy>n</normalcy><blink>b</blink><prompt>p</prompt><eliminate>e</eliminate>"
        "<wrongProp>w</wrongProp><bomb>bo</bomb><explode>ex</explode><bombbar>bb</bombbar></Row>";
    const std::string missing = "<Row><normalcy>n</normalcy><blink>b</blink></Row>";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"root other than Import", "<Table>" + row() + "</Table>"},
        {"child other than Row", table(row() + "<Line/>")},
        {"explode before bombbar", table(row() + swapped)},
        {"fixed entry missing", table(missing)},
        {"not XML", "<Import><Row>"},
        {"a DOCTYPE", "<!DOCTYPE Import [<!ENTITY x \"y\">]>" + table(row())},
        {"empty", ""},
    };
    for (const auto& [what, data] : cases) {
        // One row is there beforehand to show that a failure leaves the output alone. Several
        // cases place a good row ahead of the bad part, so rows must not reach the caller until
        // the whole table has been accepted.
        std::vector<diamondResInfo> rows(1);
        EXPECT_FALSE(GameResource::parse(data, "t", rows)) << what;
        EXPECT_EQ(rows.size(), 1u) << what << ": the caller's rows are untouched";
    }
}

// Gives each test its own directory as the only search path, with no table loaded at the start.
class GameResourceFile : public testing::Test {
protected:
    void SetUp() override {
        // Has to be a writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/resource-XXXXXX";
        m_root = mkdtemp(pattern);
        engine::FileUtils::getInstance()->setSearchPaths({m_root.string()});
        GameResource::freeInstance();
    }
    void TearDown() override {
        // The loaded table is shared across tests, so it is dropped here before its directory
        // disappears.
        GameResource::freeInstance();
        engine::FileUtils::getInstance()->setSearchPaths({});
        std::filesystem::remove_all(m_root);
    }
    void write(const std::string& content) {
        // Opening a stream does not create directories, so the xml folder has to exist first.
        std::filesystem::create_directories(m_root / "xml");
        // The stream is a temporary that closes at the end of the statement, so the content is on
        // disk before the next load reads it.
        std::ofstream(m_root / GameResource::kFileName, std::ios::trunc) << content;
    }
    std::filesystem::path m_root;
};

// A failure is not remembered: after a missing file and then a short row, the same call succeeds
// as soon as a good table is there, with no freeInstance in between.
TEST_F(GameResourceFile, AFailedLoadGivesNullAndTheNextCallTriesAgain) {
    EXPECT_EQ(GameResource::getInstance(), nullptr);  // no file
    write("<Import><Row><normalcy/></Row></Import>");
    EXPECT_EQ(GameResource::getInstance(), nullptr);  // a row cut short
    write(table(row() + row()));
    GameResource* loaded = GameResource::getInstance();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getRowCount(), 2);
    EXPECT_EQ(loaded->getDiamondResByColor(1).bomb, "bo");
    EXPECT_EQ(loaded->getDiamondResByColor(5).normalcy, "")
        << "a colour outside the table gives an empty row";
    // Loaded once: a changed file is read again only after freeInstance.
    write(table(row()));
    EXPECT_EQ(GameResource::getInstance()->getRowCount(), 2);
    GameResource::freeInstance();
    EXPECT_EQ(GameResource::getInstance()->getRowCount(), 1);
}

TEST_F(GameResourceFile, TheShippedTableServesFiveColoursAndTheComboFire) {
    const char* assets = std::getenv("GLINTFALL_ASSETS");
    // The shipped assets are optional, so without the variable or the file the test is skipped,
    // not failed.
    if (!assets || !std::filesystem::exists(std::filesystem::path(assets) / GameResource::kFileName))
        GTEST_SKIP() << "the shipped table is not there";
    // Replaces the temporary directory set by SetUp. SetUp also freed the table, so the next
    // getInstance reads the shipped file.
    engine::FileUtils::getInstance()->setSearchPaths({assets});
    GameResource* shipped = GameResource::getInstance();
    ASSERT_NE(shipped, nullptr);
    ASSERT_GE(shipped->getRowCount(), GameResource::kMinRows);
    for (int colour = 0; colour < GameResource::kMinRows; ++colour) {
        diamondResInfo info = shipped->getDiamondResByColor(colour);
        EXPECT_FALSE(info.normalcy.empty()) << colour;
        EXPECT_FALSE(info.eliminate.empty()) << colour;
        EXPECT_FALSE(info.bomb.empty()) << colour;
    }
    // The combo fire frames are looked up in row 0 and the explosion in row 4, so those rows need
    // entries the others may lack.
    EXPECT_GE(shipped->getDiamondResByColor(0).lists[diamondResInfo::LIST_COMBO_STATE].size(), 2u);
    EXPECT_FALSE(shipped->getDiamondResByColor(4).explode.empty());
}

}  // namespace
