// Every language the game offers shows every text a player meets: the tables' texts have their
// translation in the language's dictionary, and every picture with words has its version in the
// language's overlay.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/resource/XmlReader.h"

namespace fs = std::filesystem;

namespace {

// An unset variable gives an empty path, and joining to that leaves a path relative to the working
// directory, so a missing setting shows up later as files not found.
fs::path envDir(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The reason collected in `why` is dropped: callers can tell a failed read only by a null
// document.
engine::XmlDocument parse(const fs::path& p) {
    std::string why;
    engine::XmlReadOptions options;
    if (p.extension() == ".plist") options.externalDoctypeRoot = "plist";
    return engine::readXml(readFile(p), why, options);
}

// Joins the text of the node and everything below it. libxml2 hands over an allocated buffer, so
// it is copied into the string before being freed; a null result becomes an empty string.
std::string content(xmlNode* n) {
    xmlChar* c = xmlNodeGetContent(n);
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return s;
}

bool named(xmlNode* n, const char* name) {
    return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0;
}

bool hasLetters(const std::string& text) {
    // `unsigned char` matters: `std::isalpha` is undefined for negative values, which the bytes of
    // UTF-8 text can be where `char` is signed.
    for (unsigned char c : text)
        if (std::isalpha(c)) return true;
    return false;
}

// A dictionary's keys with a non-empty text.
std::map<std::string, std::string> dictionary(const fs::path& file) {
    // Stays empty when the file has no readable document or no `dict` directly under the root,
    // which the caller must check for.
    std::map<std::string, std::string> entries;
    engine::XmlDocument doc = parse(file);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    xmlNode* dict = nullptr;
    for (xmlNode* n = root ? root->children : nullptr; n; n = n->next)
        if (named(n, "dict")) dict = n;
    std::string key;
    // Keys and values are siblings, so the last key seen names the string that follows. With
    // `<key>A</key><string></string>`, A gets no entry and counts as untranslated.
    for (xmlNode* n = dict ? dict->children : nullptr; n; n = n->next) {
        if (named(n, "key")) key = content(n);
        if (named(n, "string") && !content(n).empty()) entries[key] = content(n);
    }
    return entries;
}

// The texts of the named fields of every row of a data table.
std::vector<std::string> tableTexts(const fs::path& file, const std::set<std::string>& fields) {
    std::vector<std::string> texts;
    engine::XmlDocument doc = parse(file);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    // Goes exactly two levels down, rows and then their fields; whitespace nodes between rows are
    // skipped because they give no first field.
    for (xmlNode* row = root ? root->children : nullptr; row; row = row->next)
        for (xmlNode* field = row->type == XML_ELEMENT_NODE ? row->children : nullptr; field;
             field = field->next)
            if (field->type == XML_ELEMENT_NODE && fields.count(reinterpret_cast<const char*>(field->name)))
                texts.push_back(content(field));
    return texts;
}

// Read when a test runs: the test environment sets the folders before the first test.
fs::path shipped() {
    return envDir("GLINTFALL_ASSETS");
}
fs::path generated() {
    return envDir("GLINTFALL_GENERATED_ASSETS");
}

TEST(LanguageCoverage, EveryTextOfTheDataTablesHasItsJapanese) {
    // The dictionary is keyed by the source text itself, so a table text must match its key byte
    // for byte.
    std::map<std::string, std::string> japanese = dictionary(shipped() / "Language/jp/loc-kit.plist");
    ASSERT_FALSE(japanese.empty());
    const std::map<std::string, std::set<std::string>> tables = {
        {"xml/AchievementEN.xml", {"Description", "Unit"}},
        {"xml/Coindata.xml", {"BaseValueDescription", "ExtraValueDescription", "DollarDescription"}},
        {"xml/rewardPropData.xml", {"introduction"}},
        {"xml/changeColorPropData.xml", {"introduction"}},
    };
    for (const auto& [table, fields] : tables) {
        std::vector<std::string> texts = tableTexts(shipped() / table, fields);
        // Without this check, an unreadable table or a renamed field would leave the loop below
        // nothing to test, and it would pass.
        EXPECT_FALSE(texts.empty()) << table << " has none of its texts";
        for (const std::string& text : texts)
            if (hasLetters(text)) {
                EXPECT_TRUE(japanese.count(text)) << table << ": \"" << text << "\" has no Japanese";
            }
    }
}

TEST(LanguageCoverage, EveryPictureWithWordsHasItsJapaneseVersion) {
    const fs::path list = generated() / "lang/pictures-with-words.txt";
    // Stops here, since without the list no picture could be checked.
    ASSERT_TRUE(fs::is_regular_file(list)) << "the generator lists no pictures with words";
    std::ifstream in(list);
    std::vector<std::string> pictures;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) pictures.push_back(line);
    // The in-round banners are words: a list without them would not be the generator's.
    for (const char* known : {"img/ui/img_ready.png", "img/ui/img_timeup.png", "img/ui/img_level_up.png"})
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), known), pictures.end()) << known;
    // Each entry is a path relative to the generated folder, repeated under the overlay:
    // `img/ui/img_ready.png` needs `lang/jp/img/ui/img_ready.png` too.
    for (const std::string& picture : pictures) {
        EXPECT_TRUE(fs::is_regular_file(generated() / picture)) << picture;
        EXPECT_TRUE(fs::is_regular_file(generated() / "lang/jp" / picture)) << picture << " has no Japanese";
    }
}

}  // namespace
