/*
 * Checks how texts and pictures are chosen by language, using small tables, dictionaries, layouts
 * and pictures that the tests write themselves. Two sources of text are covered: the id table read
 * by VelLanguageMan, which answers an unknown id with an empty string, and the plist dictionary
 * read by TextManager, which answers with the key itself. Both keep their contents in shared
 * state, and the search paths are shared too, so the fixture resets all three around each test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "Shell/LanguageOverlay.h"
#include "Shell/TextManager.h"
#include "Shell/VelLanguageMan.h"
#include "Start/AppDelegate.h"
#include "Start/VelNodeLoaderLibrary.h"
#include "engine/layout/LayoutReader.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/ControlButton.h"
#include "support/StderrCapture.h"

namespace {

class LocalisedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it picks over the six X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/text-XXXXXX";
        root = mkdtemp(pattern);
        engine::FileUtils::getInstance()->setSearchPaths({root.string()});
        VelLanguageMan::destroyInstance();
        TextManager::unload();
    }
    void TearDown() override {
        VelLanguageMan::destroyInstance();
        TextManager::unload();
        engine::FileUtils::getInstance()->setSearchPaths({});
        std::filesystem::remove_all(root);
    }
    // Creates the folders in the name first, since a stream does not. The unnamed stream closes at
    // the end of its statement, so the text is written out before a loader opens it; writing a
    // name again replaces the old contents.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((root / name).parent_path());
        std::ofstream(root / name) << text;
    }

    std::filesystem::path root;
};

// The root is spelled as the loader expects it: a table under Language is refused further down.
const char* kTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<Lanuage>
  <Txt id="#id#play" english="Play" japanese="プレイ"/>
  <Note id="#id#skipped" english="never read"/>
  <Txt id="#id#chineseOnly" chinese="开始"/>
  <Txt id="#id#replaced" english="first"/>
  <Txt id="#id#replaced" japanese="二番目"/>
</Lanuage>)";

}  // namespace

TEST_F(LocalisedTextTest, LanguageTableUpperCasesEnglishAndReplacesRepeatedIds) {
    write("xml/nf_conf_language.xml", kTable);
    VelLanguageMan* man = VelLanguageMan::instance();
    ASSERT_TRUE(man->init(VelLanguageMan::LANG_ENGLISH));
    EXPECT_EQ(man->findTxtEx("#id#play"), "PLAY");
    EXPECT_EQ(man->findTxtEx("#id#chineseOnly"), "");
    EXPECT_EQ(man->findTxtEx("#id#replaced"), "");  // the later entry replaced the first completely
    // findTxtEx gives an empty string both for an id without an entry and for an entry without a
    // text; isValidStringId tells the two apart.
    EXPECT_FALSE(man->isValidStringId("#id#skipped"));
    EXPECT_EQ(man->findTxtEx("#id#missing"), "");
}

TEST_F(LocalisedTextTest, ValidIdsNeedThePrefixAndAnEntry) {
    write("xml/nf_conf_language.xml",
          R"(<Lanuage><Txt id="#id#" english="bare"/><Txt id="#id#a"/></Lanuage>)");
    VelLanguageMan* man = VelLanguageMan::instance();
    ASSERT_TRUE(man->init(0));
    EXPECT_TRUE(man->isValidStringId("#id#"));
    EXPECT_TRUE(man->isValidStringId("#id#a"));
    // These three fail for different reasons: the first lacks the closing #, the second has no
    // prefix at all, and the third has the prefix but no entry.
    EXPECT_FALSE(man->isValidStringId("#id"));
    EXPECT_FALSE(man->isValidStringId("Start"));
    EXPECT_FALSE(man->isValidStringId("#id#b"));
}

TEST_F(LocalisedTextTest, UnsupportedLanguageFindsNothing) {
    write("xml/nf_conf_language.xml", kTable);
    VelLanguageMan* man = VelLanguageMan::instance();
    // A language number without texts does not fail the load; it shows up as empty answers.
    ASSERT_TRUE(man->init(7));
    EXPECT_EQ(man->findTxtEx("#id#play"), "");
}

TEST_F(LocalisedTextTest, BrokenLanguageTablesFailTheLoad) {
    // In the doctype case the root is right and the entity is unused, so the declaration alone is
    // enough to fail the load.
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"wrong root", R"(<Language><Txt id="#id#a" english="a"/></Language>)"},
        {"not xml", "<Lanuage><Txt id="},
        {"doctype", R"(<!DOCTYPE Lanuage [<!ENTITY x "y">]><Lanuage/>)"},
        {"an entity loop",
         R"(<!DOCTYPE Lanuage [<!ENTITY a "&b;"><!ENTITY b "&a;">]><Lanuage>&a;</Lanuage>)"},
    };
    for (const Case& c : cases) {
        write("xml/nf_conf_language.xml", c.text);
        // Each case starts from a new manager, so nothing read for the case before can answer.
        VelLanguageMan::destroyInstance();
        std::string printed =
            test_support::stderrOf([&] { EXPECT_FALSE(VelLanguageMan::instance()->init(0)) << c.name; });
        // One line of our own log, never libxml2's raw output.
        EXPECT_EQ(printed.find("parser error"), std::string::npos) << c.name << ": " << printed;
        EXPECT_LE(std::count(printed.begin(), printed.end(), '\n'), 1) << c.name << ": " << printed;
    }
    std::filesystem::remove(root / "xml/nf_conf_language.xml");
    VelLanguageMan::destroyInstance();
    EXPECT_FALSE(VelLanguageMan::instance()->init(0)) << "a missing file";
}

TEST_F(LocalisedTextTest, EntryWithoutIdFailsButKeepsTheEntriesBeforeIt) {
    write(
        "xml/nf_conf_language.xml",
        R"(<Lanuage><Txt id="#id#a" english="a"/><Txt english="x"/><Txt id="#id#b" english="b"/></Lanuage>)");
    VelLanguageMan* man = VelLanguageMan::instance();
    // Entries are taken in file order and reading ends at the one without an id: a is already
    // stored by then, b is not reached.
    EXPECT_FALSE(man->init(0));
    EXPECT_EQ(man->findTxtEx("#id#a"), "A");
    EXPECT_FALSE(man->isValidStringId("#id#b"));
}

TEST_F(LocalisedTextTest, TextDictionaryFallsBackToTheId) {
    EXPECT_EQ(TextManager::getText("Title"), "Title");  // nothing loaded yet
    write("Language/en/loc-kit.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Title</key><string>Notice</string><key>empty</key><string></string></dict></plist>)");
    TextManager::loadLocalizationFile("Language/en/loc-kit.plist");
    EXPECT_EQ(TextManager::getText("Title"), "Notice");
    EXPECT_EQ(TextManager::getText("help_9"), "help_9");
    // An empty string in the dictionary counts as no translation, so the key is shown.
    EXPECT_EQ(TextManager::getText("empty"), "empty");
    EXPECT_EQ(TextManager::getText(""), "");
}

TEST_F(LocalisedTextTest, OnlyJapaneseDevicesGetTheJapaneseDictionary) {
    using engine::LanguageType;
    EXPECT_STREQ(AppDelegate::localizationFileFor(LanguageType::Japanese), "Language/jp/loc-kit.plist");
    for (LanguageType other :
         {LanguageType::English, LanguageType::Chinese, LanguageType::Korean, LanguageType::Other})
        EXPECT_STREQ(AppDelegate::localizationFileFor(other), "Language/en/loc-kit.plist");
    EXPECT_EQ(engine::Application::languageFromLocale("ja_JP.UTF-8"), LanguageType::Japanese);
    EXPECT_EQ(engine::Application::languageFromLocale("zh_CN.UTF-8"), LanguageType::Chinese);
}

// The layouts' column follows the device as the dictionary does: a screen never mixes the two.
TEST_F(LocalisedTextTest, TheLayoutsTextsFollowTheDevicesLanguage) {
    using engine::LanguageType;
    EXPECT_EQ(AppDelegate::languageTableIndexFor(LanguageType::Japanese), VelLanguageMan::LANG_JAPANESE);
    for (LanguageType other :
         {LanguageType::English, LanguageType::Chinese, LanguageType::Korean, LanguageType::Other})
        EXPECT_EQ(AppDelegate::languageTableIndexFor(other), VelLanguageMan::LANG_ENGLISH);
}

TEST_F(LocalisedTextTest, ALanguagesPicturesAreFoundBeforeTheEnglishOnesAndOnlyInThatLanguage) {
    write("img/ready.png", "en");
    write("img/plain.png", "en");
    write("lang/jp/img/ready.png", "jp");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Each picture file holds its language as its contents, so reading it tells which folder the
    // name was resolved to.
    auto found = [&](const std::string& name) {
        std::string data;
        return files->getFileData(name, data) ? data : std::string("missing");
    };
    LanguageOverlay::apply(LanguageOverlay::codeFor(VelLanguageMan::LANG_JAPANESE));
    EXPECT_EQ(found("img/ready.png"), "jp");
    EXPECT_EQ(found("img/plain.png"), "en") << "a picture without words has one version for all";
    // A relaunch in English takes the overlay off again; a second Japanese one does not stack it.
    LanguageOverlay::apply(LanguageOverlay::codeFor(VelLanguageMan::LANG_ENGLISH));
    EXPECT_EQ(found("img/ready.png"), "en");
    EXPECT_EQ(files->getSearchPaths(), std::vector<std::string>{root.string()});
    LanguageOverlay::apply("jp");
    LanguageOverlay::apply("jp");
    // The root and one overlay; a stacked second apply would make three.
    EXPECT_EQ(files->getSearchPaths().size(), 2u);
}

TEST_F(LocalisedTextTest, AButtonTitleThatIsATextIdShowsTheTextOfTheLanguage) {
    write("xml/nf_conf_language.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Lanuage><Txt id="#id#play" english="Play" japanese="プレイ"/></Lanuage>)");
    // Title 1 is the normal state and holds an id, title 2 is the highlighted state and holds
    // plain text.
    write("ccb/Button.ccbi", R"(<layout><node class="ControlButton">
<prop name="title|1">#id#play</prop><prop name="title|2">Play</prop></node></layout>)");
    for (int language : {int(VelLanguageMan::LANG_ENGLISH), int(VelLanguageMan::LANG_JAPANESE)}) {
        // The same manager is loaded again for the second language, so init has to replace the
        // texts of the first.
        ASSERT_TRUE(VelLanguageMan::instance()->init(language));
        engine::LayoutReader* reader =
            engine::LayoutReader::create(VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary());
        auto* button = dynamic_cast<engine::ControlButton*>(reader->readNodeGraphFromFile("ccb/Button.ccbi"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTitleForState(engine::ControlState::Normal),
                  language == VelLanguageMan::LANG_JAPANESE ? "プレイ" : "PLAY");
        // Plain text does not change with the language, but it still comes out in upper case: Play
        // becomes PLAY both times.
        EXPECT_EQ(button->getTitleForState(engine::ControlState::Highlighted), "PLAY");
    }
}
