// Reads every shipped table and generated asset and checks that they agree with each other: every
// animation, picture, text id, sound and font that one file names is really there.
//
// The game's own table loaders are still being written. Until they land, the tables are read here
// with libxml2 under the same rules (root "Import", "Row" records, fields in a fixed order, blank
// text dropped, no DOCTYPE). Checks marked MOVE-TO-LOADER should then call the real loader instead
// (GameResource, PropData, DiamondColorBlockInfo, AchievementConfig, CoinDataConfig,
// DeblockingConfig, getRewardConfig, VelLanguageMan, TextManager) and keep only the cross-reference.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Dialogs/ItemFristUnclockDialog.h"
#include "engine/layout/LayoutReader.h"
#include "engine/resource/XmlReader.h"
#include "game/shops/ShopsFixture.h"

namespace fs = std::filesystem;

namespace {

// An unset variable comes back as an empty string, because building a std::string from a null
// pointer is undefined. ShippedAssets::SetUp turns that empty string into a test failure.
std::string envDir(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Both folders are read from the environment each time a Roots is constructed, so every fixture
// object has its own copy and shopNames() can simply make another one.
struct Roots {
    fs::path generated = envDir("GLINTFALL_GENERATED_ASSETS");
    fs::path shipped = envDir("GLINTFALL_ASSETS");
    // Where the game's search path finds a relative name: generated assets first, then assets/.
    fs::path find(const std::string& relative) const {
        // An empty root is skipped because an empty path joined with a relative name is just that
        // name, which would then be looked up in the working directory. When both roots hold the
        // file, the generated one wins.
        for (const fs::path& root : {generated, shipped})
            if (!root.empty() && fs::is_regular_file(root / relative)) return root / relative;
        // An empty path means the name was not found; callers test the result with empty() and do
        // not open it blindly.
        return {};
    }
};

// Binary mode keeps the bytes as stored, which the PNG and WAV checks need since they read at
// fixed offsets. A file that cannot be opened reads as an empty string, so its absence shows up
// later as a failed parse or size check.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using Doc = engine::XmlDocument;

// Read as the game reads them: with the engine's one reader (property lists may name their DTD).
Doc parse(const fs::path& p) {
    // The reader's reason is dropped here. A caller learns of a refusal only from the null
    // document, and has to test it or pass the resulting null root on to elements().
    std::string why;
    engine::XmlReadOptions options;
    if (p.extension() == ".plist") options.externalDoctypeRoot = "plist";
    return engine::readXml(readFile(p), why, options);
}

std::string name(xmlNode* n) {
    return reinterpret_cast<const char*>(n->name);
}
// Takes a null node and gives an empty string for it. The frame list code relies on this: a key
// absent from a dict yields a null node, whose text is empty and whose number is then 0. libxml2
// hands out a copy of the content, so it is freed here after being copied again.
std::string text(xmlNode* n) {
    xmlChar* c = xmlNodeGetContent(n);
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return s;
}
// Keeps element children only, so the whitespace and comments between records never shift a
// field's position. A null parent gives an empty list. The pointers belong to the document and are
// valid only as long as its Doc lives.
std::vector<xmlNode*> elements(xmlNode* parent) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) out.push_back(c);
    return out;
}

using Record = std::vector<std::string>;

// The prop tables' fields, as their loader reads them.
const std::vector<std::string> kRewardPropFields = {
    "id",          "type",        "unlockLevel",  "extraReward", "minInterval",
    "maxInterval", "probability", "introduction", "buyType",     "price"};
// Tests address these fields by position, so a change of order here means changing their indexes
// as well. The introduction is field 7 of a reward record but field 9 of a colour record, and the
// interval limits are fields 4 and 5 against 6 and 7. The price is last in both, which lets it be
// read with back().
const std::vector<std::string> kColourPropFields = {
    "id",          "type",        "unlockLevel", "blocks",       "minPanes", "maxPanes",
    "minInterval", "maxInterval", "probability", "introduction", "buyType",  "price"};

// MOVE-TO-LOADER: the records of a fixed-field table, or a failure message.
::testing::AssertionResult loadTable(const fs::path& path, const std::vector<std::string>& fields,
                                     std::vector<Record>& records) {
    // Starts from an empty list, so a caller's old records never mix with the new ones. A failure
    // partway leaves the records read before it, which is why callers assert on the result before
    // using them.
    records.clear();
    Doc doc = parse(path);
    if (!doc) return ::testing::AssertionFailure() << path << " does not parse (or has a DOCTYPE)";
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || name(root) != "Import")
        return ::testing::AssertionFailure() << path << ": root is not Import";
    for (xmlNode* row : elements(root)) {
        if (name(row) != "Row")
            return ::testing::AssertionFailure() << path << ": child " << name(row) << " is not Row";
        std::vector<xmlNode*> cells = elements(row);
        // One Row may carry several records back to back: 20 cells under the ten reward fields
        // make two records, 15 are refused. An empty Row needs its own test because 0 is a
        // multiple of any field count.
        if (cells.empty() || cells.size() % fields.size() != 0)
            return ::testing::AssertionFailure() << path << ": a Row holds " << cells.size() << " fields";
        for (size_t i = 0; i < cells.size(); i += fields.size()) {
            Record r;
            for (size_t f = 0; f < fields.size(); ++f) {
                // Each cell's name is compared with the field due at that place. Counting cells
                // alone would let two swapped fields through, and their values would then be read
                // under the wrong index.
                if (name(cells[i + f]) != fields[f])
                    return ::testing::AssertionFailure()
                           << path << ": record " << records.size() + 1 << " has " << name(cells[i + f])
                           << " where " << fields[f] << " belongs";
                r.push_back(text(cells[i + f]));
            }
            records.push_back(r);
        }
    }
    return ::testing::AssertionSuccess();
}

// Every frame name of every frame list under plist/, with the atlas sizes.
struct FrameLists {
    // One set for all the lists, because a frame is looked up by its name alone, without saying
    // which list it is in.
    std::set<std::string> frames;
    struct Atlas {
        std::string list;
        int width = 0, height = 0;
    };
    std::vector<Atlas> atlases;
    // Problems are collected here and do not stop the reading. One test reports each of them as a
    // failure, while the other tests go on with the frames that could be read.
    std::vector<std::string> errors;
};

// A property list dict holds its keys and values as alternating children, so the loop goes two at
// a time: with children key, value, key, value, key it pairs 0 with 1 and 2 with 3, and the bound
// drops the last key, which has no value. A repeated key keeps its last value. A null dict gives
// an empty map.
std::map<std::string, xmlNode*> dictEntries(xmlNode* dict) {
    std::map<std::string, xmlNode*> out;
    std::vector<xmlNode*> kids = elements(dict);
    for (size_t i = 0; i + 1 < kids.size(); i += 2)
        if (name(kids[i]) == "key") out[text(kids[i])] = kids[i + 1];
    return out;
}

// Takes the size from the start of the file without decoding the picture. The 8-byte signature,
// then the first chunk's 4-byte length and 4-byte type, put the width at byte 16 and the height at
// byte 20, hence the minimum of 24 bytes. On failure w and h keep the caller's values.
bool pngSize(const fs::path& p, int& w, int& h) {
    std::string b = readFile(p);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return false;
    // PNG stores its numbers with the highest byte first: 00 00 08 00 gives 2048. Each byte goes
    // through uint8_t because a plain char of 0x80 or more may be negative, and its sign bits
    // would spill over the higher bytes.
    auto be32 = [&](size_t o) {
        return int((uint8_t(b[o]) << 24) | (uint8_t(b[o + 1]) << 16) | (uint8_t(b[o + 2]) << 8) |
                   uint8_t(b[o + 3]));
    };
    w = be32(16);
    h = be32(20);
    return true;
}

// Reads every .plist directly in the generated plist folder and gathers frames, atlas sizes and
// errors in one result. It asserts nothing itself, so one bad list does not hide what is wrong
// with the next.
FrameLists readFrameLists(const Roots& roots) {
    FrameLists out;
    fs::path dir = roots.generated / "plist";
    if (!fs::is_directory(dir)) {
        out.errors.push_back("no plist folder in the generated assets");
        return out;
    }
    std::vector<fs::path> lists;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".plist") lists.push_back(e.path());
    // A folder is listed in no particular order. Sorting keeps the errors in the same order on
    // every machine, and fixes which of two lists sharing a frame is read first.
    std::sort(lists.begin(), lists.end());
    for (const fs::path& list : lists) {
        Doc doc = parse(list);
        xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
        std::vector<xmlNode*> top = elements(root);
        if (!root || name(root) != "plist" || top.size() != 1) {
            out.errors.push_back(list.string() + " is not a property list");
            continue;
        }
        // The maps below hold pointers into doc, so they must not outlive this turn of the loop.
        // Looking up an absent key with [] adds a null node, which dictEntries() and text() both
        // accept; an absent width therefore reads as 0.
        auto entries = dictEntries(top[0]);
        auto meta = dictEntries(entries["metadata"]);
        FrameLists::Atlas atlas;
        atlas.list = list.filename().string();
        atlas.width = std::atoi(text(meta["width"]).c_str());
        atlas.height = std::atoi(text(meta["height"]).c_str());
        fs::path texture = list.parent_path() / text(meta["texture"]);
        // Both start at 0 because pngSize() leaves them alone on failure. An unreadable texture is
        // then usually reported twice, once for itself and once for differing from the metadata.
        int pw = 0, ph = 0;
        if (!pngSize(texture, pw, ph)) out.errors.push_back(texture.string() + " is missing or not a PNG");
        if (pw != atlas.width || ph != atlas.height)
            out.errors.push_back(atlas.list + ": metadata size differs from its texture");
        out.atlases.push_back(atlas);
        for (const auto& f : dictEntries(entries["frames"])) {
            auto r = dictEntries(f.second);
            int x = std::atoi(text(r["x"]).c_str()), y = std::atoi(text(r["y"]).c_str());
            int w = std::atoi(text(r["width"]).c_str()), h = std::atoi(text(r["height"]).c_str());
            // A frame may touch the atlas edge but not cross it: in an atlas 2048 wide, x 2000
            // with width 48 passes and width 49 fails. A frame without a width or height reads as
            // 0 and is caught here as well.
            if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > atlas.width || y + h > atlas.height)
                out.errors.push_back(atlas.list + ": frame " + f.first + " lies outside its atlas");
            // insert() reports false when the name is already in the set. Within one list
            // dictEntries() has already merged repeated names, so a false here really means two
            // different lists.
            if (!out.frames.insert(f.first).second)
                out.errors.push_back("frame " + f.first + " is in two lists");
        }
    }
    return out;
}

// Counts frames without a gap from number 0000 and stops at the first one absent: with 0000, 0001
// and 0003 present the answer is 2. A result of 0 therefore means that the animation cannot start
// at all.
int frameCount(const FrameLists& lists, const std::string& animation) {
    int n = 0;
    // Sixteen characters are just enough for ".swf/" (5), the longest positive int (10 digits) and
    // the closing zero.
    char suffix[16];
    for (;; ++n) {
        std::snprintf(suffix, sizeof suffix, ".swf/%04d", n);
        if (!lists.frames.count(animation + suffix)) return n;
    }
}

// The positions in both vectors are those of kFixed and kListPrefixes, so fixed[0] is "normalcy"
// and lists[0] is the "comboState_" list.
struct ResourceRow {
    std::vector<std::string> fixed;               // eight names in file order
    std::vector<std::vector<std::string>> lists;  // seventeen lists
};

// The order is part of the format: loadResourceTable() demands these eight elements first in each
// row, in exactly this sequence.
const std::vector<std::string> kFixed = {"normalcy",  "blink", "prompt",  "eliminate",
                                         "wrongProp", "bomb",  "bombbar", "explode"};
// The lists are consumed in this order by a cursor that never goes back, so moving a prefix here
// makes correct rows fail. The tests also pick lists by parts of these names, "Prompt_" and
// "Effect_".
const std::vector<std::string> kListPrefixes = {"comboState_",
                                                "freeTimePrompt_",
                                                "freeTimeEffect_",
                                                "chargeTimePrompt_",
                                                "chargeTimeEffect_",
                                                "freeScorePrompt_",
                                                "freeScoreEffect_",
                                                "chargeScorePrompt_",
                                                "chargeScoreEffect_",
                                                "freeOneColorChangePrompt_",
                                                "freeOneColorChangeEffect_",
                                                "chargeOneColorChangePrompt_",
                                                "chargeOneColorChangeEffect_",
                                                "freeFourColorChangePrompt_",
                                                "freeFourColorChangeEffect_",
                                                "chargeFourColorChangePrompt_",
                                                "chargeFourColorChangeEffect_"};

// MOVE-TO-LOADER (GameResource).
::testing::AssertionResult loadResourceTable(const fs::path& path, std::vector<ResourceRow>& rows) {
    // Unlike loadTable(), this adds to whatever rows already holds, so callers hand in an empty
    // vector.
    Doc doc = parse(path);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root || name(root) != "Import")
        return ::testing::AssertionFailure() << path << " is not an Import table";
    for (xmlNode* row : elements(root)) {
        if (name(row) != "Row")
            return ::testing::AssertionFailure() << "child " << name(row) << " is not Row";
        std::vector<xmlNode*> kids = elements(row);
        ResourceRow r;
        // A single cursor runs through the fixed names and then the lists. Whatever it has not
        // passed at the end of the row belongs to no field.
        size_t k = 0;
        for (const std::string& f : kFixed) {
            if (k >= kids.size() || name(kids[k]) != f)
                return ::testing::AssertionFailure()
                       << "row " << rows.size() << ": " << f << " missing or out of order";
            r.fixed.push_back(text(kids[k++]));
        }
        for (const std::string& prefix : kListPrefixes) {
            std::vector<std::string> list;
            // Takes prefix1, prefix2 and so on, nine at most, and stops at the first other name.
            // An empty list leaves the cursor in place for the next prefix. For comboState_1,
            // comboState_2, freeTimePrompt_1 the first list gets two names and the second gets
            // one.
            for (int i = 1; i <= 9 && k < kids.size() && name(kids[k]) == prefix + std::to_string(i); ++i)
                list.push_back(text(kids[k++]));
            r.lists.push_back(list);
        }
        // Catches misspelt, misplaced and wrongly numbered elements. If a list goes from _1
        // straight to _3, the cursor stays at _3, no later prefix matches it, and the row is
        // refused with that element's name.
        if (k != kids.size())
            return ::testing::AssertionFailure()
                   << "row " << rows.size() << ": element " << name(kids[k]) << " is read by no list";
        rows.push_back(r);
    }
    return ::testing::AssertionSuccess();
}

// GoogleTest builds a new fixture for each test, so every test reads the frame lists again and
// none can be affected by what another did to them.
class ShippedAssets : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset folder fails the test instead of skipping it. A fatal failure in SetUp also
        // keeps the test body from running, so the bodies may take both roots as set.
        ASSERT_FALSE(roots.generated.empty()) << "GLINTFALL_GENERATED_ASSETS is not set";
        ASSERT_FALSE(roots.shipped.empty()) << "GLINTFALL_ASSETS is not set";
        lists = readFrameLists(roots);
    }
    Roots roots;
    FrameLists lists;
};

TEST_F(ShippedAssets, FrameListsAreSoundAndAtlasesStayWithinTheirLimits) {
    // Turns every problem collected by readFrameLists() into a failure of its own, so one run
    // shows them all.
    for (const std::string& e : lists.errors) ADD_FAILURE() << e;
    long long rgba = 0;
    std::set<std::string> names;
    for (const auto& a : lists.atlases) {
        names.insert(a.list);
        EXPECT_LE(a.width, 2048) << a.list;
        EXPECT_LE(a.height, 2048) << a.list;
        // Only lists whose name begins with "animation" count towards the budget, at four bytes a
        // pixel. A 2048 by 2048 atlas takes 16 MiB, so two of full size already use up the 32 MiB.
        // 4LL makes the product long long before it could overflow an int.
        if (a.list.rfind("animation", 0) == 0) rgba += 4LL * a.width * a.height;
    }
    for (int i = 1; i <= 7; ++i) {
        std::string stem = "plist/animation" + std::to_string(i);
        EXPECT_TRUE(names.count("animation" + std::to_string(i) + ".plist")) << stem << ".plist";
        EXPECT_FALSE(roots.find(stem + ".pvr.ccz").empty()) << stem << ".pvr.ccz";
    }
    EXPECT_LE(rgba, 32LL * 1024 * 1024) << "the seven game atlases together";
}

TEST_F(ShippedAssets, EveryAnimationTheResourceTableNamesHasFrames) {
    std::vector<ResourceRow> rows;
    ASSERT_TRUE(loadResourceTable(roots.shipped / "xml/GlintfallResource.xml", rows));
    // Fatal, because rows[0] is read further down without another check.
    ASSERT_EQ(rows.size(), 5u) << "one row per piece colour";
    // Gathers the first animation of each row. Being a set, it ends up smaller than five if two
    // colours share one.
    std::set<std::string> bodies;
    for (size_t c = 0; c < rows.size(); ++c) {
        for (size_t i = 0; i < kFixed.size(); ++i) {
            EXPECT_FALSE(rows[c].fixed[i].empty()) << "row " << c << " " << kFixed[i];
            // More than 0 means at least frame 0000 exists under that name; a misspelt name in the
            // table counts 0 and fails.
            EXPECT_GT(frameCount(lists, rows[c].fixed[i]), 0)
                << "row " << c << " " << kFixed[i] << " = " << rows[c].fixed[i];
        }
        bodies.insert(rows[c].fixed[0]);
        for (size_t l = 0; l < rows[c].lists.size(); ++l) {
            for (const std::string& a : rows[c].lists[l])
                EXPECT_GT(frameCount(lists, a), 0) << "row " << c << " " << kListPrefixes[l] << ": " << a;
            // a prop's look on a piece only loops when its prompt list has exactly one entry
            if (kListPrefixes[l].find("Prompt_") != std::string::npos) {
                EXPECT_EQ(rows[c].lists[l].size(), 1u) << "row " << c << " " << kListPrefixes[l];
            }
            if (l > 0 && kListPrefixes[l].find("Effect_") != std::string::npos) {
                EXPECT_FALSE(rows[c].lists[l].empty()) << "row " << c << " " << kListPrefixes[l];
            }
        }
    }
    EXPECT_EQ(bodies.size(), 5u) << "each colour has its own piece";
    // Fatal, so that the combo list is known to hold both entries. Index 0 is "comboState_", the
    // first prefix.
    ASSERT_GE(rows[0].lists[0].size(), 2u) << "the combo fire: side and lower";
    EXPECT_GT(frameCount(lists, "bomb"), 0) << "the hit-count bar's bomb";
    EXPECT_GT(frameCount(lists, "whit"), 0) << "the flash of a prop's arrival";
    // Twelve frames without a gap, 0000 to 0011, since frameCount() stops at the first hole.
    EXPECT_GE(frameCount(lists, rows[0].fixed[0]), 12) << "idle loops are smooth";
}

TEST_F(ShippedAssets, PropTablesListFreeAndBoughtRecordsInLevelOrder) {
    // MOVE-TO-LOADER (PropData).
    std::vector<Record> reward, colour;
    ASSERT_TRUE(loadTable(roots.shipped / "xml/rewardPropData.xml", kRewardPropFields, reward));
    ASSERT_TRUE(loadTable(roots.shipped / "xml/changeColorPropData.xml", kColourPropFields, colour));
    // Carries each table with the positions of its interval fields. A colour record has three
    // fields where a reward record has only extraReward, which moves everything after them by two
    // places.
    struct Table {
        const char* file;
        const std::vector<Record>* records;
        size_t minField, maxField;
    };
    for (const Table& t : {Table{"reward", &reward, 4, 5}, Table{"colour", &colour, 6, 7}}) {
        bool freeTypeZero = false;
        std::map<int, int> lastLevel;  // per bought list (by type)
        std::map<int, bool> fromLevelOne;
        for (const Record& r : *t.records) {
            int type = std::atoi(r[1].c_str()), level = std::atoi(r[2].c_str());
            double lo = std::atof(r[t.minField].c_str()), hi = std::atof(r[t.maxField].c_str());
            // An interval must lie within 8 to 20 and have some width: 8 to 20 passes, while 8 to
            // 8 fails the last of the three checks.
            EXPECT_GE(lo, 8) << t.file << " record " << r[0];
            EXPECT_LE(hi, 20) << t.file << " record " << r[0];
            EXPECT_LT(lo, hi) << t.file << " record " << r[0];
            // The pointer tells which table this is, and with it where the introduction stands:
            // field 7 for rewards, field 9 for colours.
            EXPECT_FALSE(r[t.records == &reward ? 7 : 9].empty())
                << t.file << " record " << r[0] << " has no introduction";
            // Level 0 marks a free record. It has no price or place in the level order to check,
            // so it only counts towards the demand for a free record of type 0.
            if (level == 0) {
                freeTypeZero |= type == 0;
                continue;
            }
            EXPECT_GT(std::atof(r.back().c_str()), 0) << t.file << " record " << r[0] << " costs nothing";
            // Has to run before the next line: there lastLevel[type] creates the entry, after
            // which no record would look like the first of its type any more.
            if (!lastLevel.count(type)) fromLevelOne[type] = level == 1;
            // Levels must rise strictly within a type, whatever records of other types stand
            // between: 1, 5, 5 fails at the third. A type's first record is compared with the
            // map's default of 0, which refuses a negative level too.
            EXPECT_GT(level, lastLevel[type]) << t.file << " record " << r[0] << " breaks the level order";
            lastLevel[type] = level;
        }
        EXPECT_TRUE(freeTypeZero) << t.file << ": a free record of type 0 offers the free props";
        // A type with no bought record at all was never entered in the map, reads as false and
        // fails here too.
        for (int type : {0, 1})
            EXPECT_TRUE(fromLevelOne[type]) << t.file << " type " << type << " is buyable from level 1";
    }
}

TEST_F(ShippedAssets, ColourBlockPatternsUseOnlyOffsetsAndKeepMarkers) {
    // MOVE-TO-LOADER (DiamondColorBlockInfo).
    for (const char* file : {"xml/DiamondOneColorBlock.xml", "xml/DiamondFourColorBlock.xml"}) {
        Doc doc = parse(roots.shipped / file);
        ASSERT_TRUE(doc) << file;
        xmlNode* root = xmlDocGetRootElement(doc.get());
        ASSERT_EQ(name(root), "Import");
        // next is the number the next cell must carry. It is declared outside the Row loop and
        // runs on from one Row to the next, so a pattern is eight cells in sequence, however the
        // Rows divide them.
        int patterns = 0, next = 1;
        std::set<char> offsets;
        for (xmlNode* row : elements(root)) {
            ASSERT_EQ(name(row), "Row") << file;
            for (xmlNode* cell : elements(row)) {
                if (next == 1) ++patterns;
                EXPECT_EQ(name(cell), "row_" + std::to_string(next)) << file;
                std::string v = text(cell);
                // The class means the digits 0 to 4 and the digit 9, not the numbers 0 to 49. A
                // cell is one to seven of them: "0129" passes, "05" does not.
                EXPECT_TRUE(std::regex_match(v, std::regex("[0-49]{1,7}"))) << file << ": " << v;
                // 9 is a marker and not an offset, so it is left out; counting it would let a file
                // with only three real offsets pass the check for four.
                for (char d : v)
                    if (d != '9') offsets.insert(d);
                // Goes from 1 to 8 and round again: 7 % 8 + 1 is 8, and 8 % 8 + 1 is 1.
                next = next % 8 + 1;
            }
        }
        EXPECT_GE(patterns, 3) << file;
        if (std::string(file).find("Four") != std::string::npos) {
            EXPECT_GE(offsets.size(), 4u) << "four-colour patterns use four offsets";
        }
    }
}

TEST_F(ShippedAssets, AchievementTableHasEveryRowAndItsIcons) {
    // MOVE-TO-LOADER (AchievementConfig).
    std::vector<Record> rows;
    ASSERT_TRUE(loadTable(
        roots.shipped / "xml/AchievementEN.xml",
        {"id", "AchievementName", "Description", "AchievementType", "condition", "Type", "Number", "Unit"},
        rows));
    // Fatal, because the row numbers below go up to 44 without a further check.
    ASSERT_EQ(rows.size(), 45u);
    // Type t owns the rows from firstRow[t] up to, but not including, firstRow[t + 1]: type 1 has
    // rows 4 to 13, and type 5 only row 25. The twelfth entry is the end of type 10, so the loop
    // needs no special case. Adding an achievement means moving every later entry and the total of
    // 45.
    const int firstRow[12] = {0, 4, 14, 19, 22, 25, 26, 30, 34, 38, 42, 45};
    std::set<int> prizeKinds;
    for (int type = 0; type < 11; ++type) {
        for (int r = firstRow[type]; r < firstRow[type + 1]; ++r) {
            const Record& rec = rows[r];
            EXPECT_EQ(std::atoi(rec[3].c_str()), type) << "row " << r + 1;
            // The condition must rise only within a type. The first row of a type is not compared,
            // since the row before it counts something else.
            if (r > firstRow[type]) {
                EXPECT_GT(std::atoi(rec[4].c_str()), std::atoi(rows[r - 1][4].c_str()))
                    << "row " << r + 1 << " does not climb";
            }
            int kind = std::atoi(rec[5].c_str());
            EXPECT_TRUE(kind >= 1 && kind <= 6) << "row " << r + 1;
            prizeKinds.insert(kind);
            EXPECT_GT(std::atoi(rec[6].c_str()), 0) << "row " << r + 1;
            EXPECT_FALSE(rec[2].empty()) << "row " << r + 1;
            EXPECT_FALSE(rec[7].empty()) << "row " << r + 1;
            // The achievement's name doubles as the file name of its icon, without the extension;
            // renaming one in the table means renaming the picture.
            EXPECT_FALSE(roots.find("img/mainmenu/" + rec[1] + ".png").empty())
                << "icon of row " << r + 1 << ": " << rec[1];
        }
    }
    EXPECT_EQ(prizeKinds.size(), 6u) << "every kind of prize is paid somewhere";
}

TEST_F(ShippedAssets, RewardTablesHaveTheirRowsAndPictures) {
    // MOVE-TO-LOADER (CoinDataConfig, DeblockingConfig, getRewardConfig).
    std::vector<Record> coins, unlock, days;
    ASSERT_TRUE(loadTable(roots.shipped / "xml/Coindata.xml",
                          {"Id", "BaseValueDescription", "BaseValue", "ExtraValueDescription", "ExtraValue",
                           "DollarDescription"},
                          coins));
    ASSERT_EQ(coins.size(), 4u);
    // The host credits these; the texts the player reads must promise the same.
    const int credited[4] = {30, 65, 180, 380};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::atoi(coins[i][2].c_str()) + std::atoi(coins[i][4].c_str()), credited[i])
            << "pack " << i + 1;
        // atoi reads the leading digits and ignores what follows, so the text may carry a unit
        // after its number as long as it begins with the number.
        EXPECT_EQ(std::atoi(coins[i][1].c_str()), std::atoi(coins[i][2].c_str()))
            << "pack " << i + 1 << " text";
        if (i > 0) {
            // The bonus text has one character before its digits, which is stepped over. The first
            // pack's bonus text is not compared.
            EXPECT_EQ(std::atoi(coins[i][3].c_str() + 1), std::atoi(coins[i][4].c_str()))
                << "pack " << i + 1 << " bonus text";
        }
    }
    ASSERT_TRUE(loadTable(roots.shipped / "xml/ProUnclock.xml", {"Id", "pictureName", "price"}, unlock));
    ASSERT_EQ(unlock.size(), 3u);
    // Here the table gives the picture with its extension, unlike the achievement icons, where
    // ".png" is added.
    for (const Record& r : unlock) EXPECT_FALSE(roots.find("img/buyprop/" + r[1]).empty()) << r[1];
    ASSERT_TRUE(loadTable(roots.shipped / "xml/GetReward.xml", {"Id", "Type", "Number"}, days));
    ASSERT_EQ(days.size(), 7u);
    std::set<int> kinds;
    for (const Record& r : days) {
        int type = std::atoi(r[1].c_str());
        EXPECT_TRUE(type >= 3 && type <= 7) << "day " << r[0];
        EXPECT_GT(std::atoi(r[2].c_str()), 0) << "day " << r[0];
        kinds.insert(type);
    }
    // With each type held to 3 to 7 above, five different ones means that all of them occur. With
    // seven days, two may repeat a kind.
    EXPECT_EQ(kinds.size(), 5u) << "the week pays every kind of gift";
    EXPECT_EQ(days[6][1], "7") << "day 7 gives lives";
    for (int d = 1; d <= 7; ++d)
        EXPECT_FALSE(roots.find("img/dailybonus/img_day_" + std::to_string(d) + ".png").empty()) << d;
}

// MOVE-TO-LOADER (VelLanguageMan): the ids of the language table.
std::set<std::string> languageIds(const fs::path& file) {
    // Collects only the ids that have both an english and a japanese text. An entry lacking either
    // is left out, so a layout using it fails as if the id did not exist. A file that does not
    // parse, or has another root, gives an empty set.
    std::set<std::string> ids;
    Doc doc = parse(file);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    // The root element is spelt this way in the table itself. Putting the spelling right only here
    // would make every id vanish.
    if (!root || name(root) != "Lanuage") return ids;
    for (xmlNode* t : elements(root)) {
        if (name(t) != "Txt") continue;
        // xmlGetProp returns a copy that the caller frees, or null when the attribute is absent;
        // the test below checks each pointer before looking at its first character.
        xmlChar* id = xmlGetProp(t, BAD_CAST "id");
        xmlChar* en = xmlGetProp(t, BAD_CAST "english");
        xmlChar* jp = xmlGetProp(t, BAD_CAST "japanese");
        if (id && en && jp && *en && *jp) ids.insert(reinterpret_cast<char*>(id));
        xmlFree(id);
        xmlFree(en);
        xmlFree(jp);
    }
    return ids;
}

TEST_F(ShippedAssets, TextDictionariesAndLanguageTableCoverEveryId) {
    std::set<std::string> ids = languageIds(roots.shipped / "xml/nf_conf_language.xml");
    // Without this an empty set would pass the loop below, as there would be nothing to check.
    ASSERT_FALSE(ids.empty()) << "the language table does not load or has no complete entries";
    for (const std::string& id : ids) EXPECT_EQ(id.rfind("#id#", 0), 0u) << id;
    // MOVE-TO-LOADER (TextManager).
    for (const char* dict : {"Language/en/loc-kit.plist", "Language/jp/loc-kit.plist"}) {
        Doc doc = parse(roots.shipped / dict);
        ASSERT_TRUE(doc) << dict;
        std::vector<xmlNode*> top = elements(xmlDocGetRootElement(doc.get()));
        ASSERT_EQ(top.size(), 1u) << dict;
        auto entries = dictEntries(top[0]);
        for (const char* key : {"Title", "confirm", "earned_bonus_lifes", "present_more_games", "help_1",
                                "help_2", "help_3", "help_4"}) {
            // Asserted before the lookup, because entries[key] would quietly add a null node for
            // an absent key and the failure would then speak of an empty text.
            ASSERT_TRUE(entries.count(key)) << dict << " lacks " << key;
            EXPECT_FALSE(text(entries[key]).empty()) << dict << " " << key;
        }
    }
}

// What a layout names: pictures (files or sprite frames), fonts, sub-layouts and text ids.
TEST_F(ShippedAssets, EveryNameInTheLayoutsResolves) {
    // Holds complete entries only, so a layout label whose id has no japanese text is reported
    // below.
    std::set<std::string> ids = languageIds(roots.shipped / "xml/nf_conf_language.xml");
    fs::path ccb = roots.shipped / "ccb";
    if (!fs::is_directory(ccb)) return;  // no layout shipped yet: nothing can dangle
    // A std::function, because a lambda cannot call itself by name. Siblings are handled by the
    // loop and children by recursion, so every element below the starting node is visited.
    std::function<void(xmlNode*, const std::string&)> walk = [&](xmlNode* n, const std::string& file) {
        for (; n; n = n->next) {
            if (n->type == XML_ELEMENT_NODE) {
                // Values are judged by how they look, not by which attribute holds them: "#id#" at
                // the front makes a text id, an extension makes a file. A new attribute naming a
                // picture is therefore covered without a change here.
                std::vector<std::string> values;
                for (xmlAttr* a = n->properties; a; a = a->next) values.push_back(text(a->children));
                if (name(n) == "prop") values.push_back(text(n));
                for (const std::string& v : values) {
                    if (v.rfind("#id#", 0) == 0) {
                        EXPECT_TRUE(ids.count(v)) << file << ": text id " << v;
                    }
                    std::string ext = fs::path(v).extension().string();
                    if (ext == ".png" || ext == ".jpg") {
                        // A picture may be a sprite frame from an atlas or a file on the search
                        // path; either is enough.
                        EXPECT_TRUE(lists.frames.count(v) || !roots.find(v).empty())
                            << file << ": picture " << v;
                    }
                    if (ext == ".fnt" || ext == ".ccbi") {
                        // Fonts and sub-layouts have to be files; a sprite frame of that name
                        // would not do.
                        EXPECT_FALSE(roots.find(v).empty()) << file << ": " << v;
                    }
                }
                walk(n->children, file);
            }
        }
    };
    for (const auto& e : fs::directory_iterator(ccb)) {
        if (e.path().extension() != ".ccbi") continue;
        Doc doc = parse(e.path());
        ASSERT_TRUE(doc) << e.path();
        walk(xmlDocGetRootElement(doc.get()), e.path().filename().string());
    }
}

TEST_F(ShippedAssets, PicturesTheCodeNamesExist) {
    for (const char* p : {"img/ui/img_hit_count_bar.png", "img/ui/img_countdown_bar_green.png",
                          "img/ui/img_countdown_bar_orange.png", "img/ui/img_countdown_bar_red.png",
                          "img/mainmenu/img_bg_main_menu.jpg", "img/helpflash/ani_loading_dot_01.png",
                          "img/helpflash/ani_loading_dot_02.png", "img/helpflash/ani_loading_dot_03.png",
                          "img/helpflash/ani_loading_dot_04.png"})
        EXPECT_FALSE(roots.find(p).empty()) << p;
    // These must be frames of an atlas. A loose picture file with the same name does not satisfy
    // the check, unlike the names above, which must be files.
    for (const char* frame :
         {"img_bg_common_dialog.png", "img_bg_dialog_title.png", "img_btn_common_dialog_close.png",
          "img_btn_common_big.png", "img_btn_common_big_highlight.png"})
        EXPECT_TRUE(lists.frames.count(frame)) << "sprite frame " << frame;
}

TEST_F(ShippedAssets, EverySoundIsCleanSixteenBitPcm) {
    // The names are the files' own, odd spellings included. The size is written out, so when a
    // sound is removed the 26 must be lowered too: a leftover slot would be a null pointer, from
    // which no string can be built.
    const char* sounds[26] = {"combo_event_bg",
                              "add_score",
                              "button",
                              "level_up",
                              "destory_life",
                              "add_exp",
                              "tap1",
                              "tap2",
                              "tap3",
                              "tap4",
                              "tap5",
                              "tap6",
                              "tap7",
                              "tap8",
                              "tap9",
                              "tap10",
                              "invalid_tap",
                              "drop_ground",
                              "combo_triggered",
                              "event_tap",
                              "explosive_prop",
                              "hint",
                              "ready",
                              "go",
                              "time_up",
                              "time_alarm1"};
    for (const char* s : sounds) {
        std::string rel = std::string("sounds/") + s + ".wav";
        fs::path p = roots.find(rel);
        ASSERT_FALSE(p.empty()) << rel;
        std::string b = readFile(p);
        ASSERT_GE(b.size(), 44u) << rel;
        ASSERT_EQ(b.compare(0, 4, "RIFF"), 0) << rel;
        ASSERT_EQ(b.compare(8, 4, "WAVE"), 0) << rel;
        // WAV stores the low byte first. The bytes are made unsigned before shifting, so that a
        // byte of 0x80 or more does not turn the sum negative.
        auto le16 = [&](size_t o) { return int(uint8_t(b[o]) | (uint8_t(b[o + 1]) << 8)); };
        // Two 16-bit halves, the low one first: the bytes 44 AC 00 00 give 0xAC44, which is 44100.
        auto le32 = [&](size_t o) { return uint32_t(le16(o)) | (uint32_t(le16(o + 2)) << 16); };
        EXPECT_EQ(le16(20), 1) << rel << " is not PCM";
        EXPECT_EQ(le16(34), 16) << rel;
        uint32_t rate = le32(24);
        EXPECT_TRUE(rate == 44100 || rate == 22050) << rel << " at " << rate;
        uint32_t bytes = le32(40);
        // Accepts only the plain layout, a 44-byte header followed by nothing but samples. The
        // fixed offsets used here depend on it: a further chunk before or after the samples makes
        // the sizes differ, and the loop below would read that chunk as sound.
        ASSERT_EQ(bytes, b.size() - 44) << rel;
        int peak = 0;
        // le16 gives 0 to 65535, and the cast to int16_t makes it a signed sample again, so 65535
        // becomes -1. Widening to int before abs matters for -32768, whose absolute value does not
        // fit in 16 bits.
        for (size_t i = 44; i + 1 < b.size(); i += 2) peak = std::max(peak, std::abs(int(int16_t(le16(i)))));
        EXPECT_GT(peak, 1000) << rel << " is silent";
        EXPECT_LT(peak, 32000) << rel << " clips";
        // Two bytes a sample, divided by the rate, gives seconds for one channel: 529200 bytes at
        // 44100 Hz are exactly 6 seconds and already too long.
        EXPECT_LT(bytes / 2.0 / rate, 6.0) << rel << " is not short";
    }
}

TEST_F(ShippedAssets, BitmapFontsHaveDigitsOnTheirPages) {
    for (const char* font : {"score", "countdown", "combo", "coin", "life", "result"}) {
        std::string rel = std::string("fonts/") + font + ".fnt";
        fs::path p = roots.find(rel);
        ASSERT_FALSE(p.empty()) << rel;
        std::string fnt = readFile(p);
        std::smatch m;
        // Takes the file name of page 0 from the font's text; m[1] is the part between the quotes.
        // The page is then looked for beside the .fnt file and not on the search path.
        ASSERT_TRUE(std::regex_search(fnt, m, std::regex("page id=0 file=\"([^\"]+)\""))) << rel;
        EXPECT_TRUE(fs::is_regular_file(p.parent_path() / m[1].str())) << rel << " page " << m[1];
        // A glyph is listed by its character code, so '0' is looked for as "char id=48". The width
        // must start with 1 to 9, which refuses a digit that is listed but has no width.
        for (char d = '0'; d <= '9'; ++d)
            EXPECT_TRUE(std::regex_search(
                fnt, std::regex("char id=" + std::to_string(int(d)) + " x=\\d+ y=\\d+ width=[1-9]")))
                << rel << " digit " << d;
    }
}

// ---- what the texts and pictures tell the player about the props ----

std::string attribute(xmlNode* n, const char* key) {
    xmlChar* v = xmlGetProp(n, BAD_CAST key);
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

struct Texts {
    std::string english, chinese, japanese;  // as written, before the english is upper-cased
};

// MOVE-TO-LOADER (VelLanguageMan).
std::map<std::string, Texts> languageTexts(const fs::path& file) {
    // Keeps incomplete entries too, unlike languageIds(), because the checks on the texts decide
    // for themselves which languages may be empty. A repeated id keeps its last entry, and a file
    // that does not parse gives an empty map.
    std::map<std::string, Texts> out;
    Doc doc = parse(file);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    for (xmlNode* t : elements(root))
        if (name(t) == "Txt")
            out[attribute(t, "id")] = {attribute(t, "english"), attribute(t, "chinese"),
                                       attribute(t, "japanese")};
    return out;
}

// Every <node> below n, depth first in document order (the order in which they are drawn).
void layoutNodes(xmlNode* n, std::vector<xmlNode*>& out) {
    // Descends only through elements named "node", so nodes wrapped in any other element are not
    // reached. A node is added before its children, which keeps a parent ahead of them in the
    // list.
    for (xmlNode* c : elements(n)) {
        if (name(c) != "node") continue;
        out.push_back(c);
        layoutNodes(c, out);
    }
}

bool isPropPicture(const std::string& picture) {
    return picture.rfind("img/buyprop/img_prop_", 0) == 0;
}

// A prop's picture with the text ids of the labels that follow it before the next sprite: on the
// shop's rows its name and what it does, on the tutorial's page its name. A picture bound as a member
// is not counted: its code swaps it for another prop's.
struct NamedPicture {
    std::string picture, nameId, effectId;
};

std::vector<NamedPicture> namedPropPictures(xmlNode* root) {
    std::vector<xmlNode*> nodes;
    layoutNodes(root, nodes);
    std::vector<NamedPicture> out;
    // True while the last prop picture still waits for a label. Labels met while it is false
    // belong to something else and are ignored.
    bool open = false;
    for (xmlNode* n : nodes) {
        std::string cls = attribute(n, "class");
        if (cls == "Sprite") {
            // Every sprite decides anew: a prop picture opens an entry, while any other sprite, or
            // one bound to a member, closes the one before. Labels after a decoration are thus not
            // credited to the prop ahead of it.
            open = isPropPicture(attribute(n, "picture")) && attribute(n, "member").empty();
            if (open) out.push_back({attribute(n, "picture"), "", ""});
        } else if (open && cls == "LabelTTF" && attribute(n, "string").rfind("#id#", 0) == 0) {
            // The first text id fills the name and the second the effect, after which the entry
            // closes. For a picture followed by labels A, B and C, A is the name, B the effect,
            // and C is dropped.
            std::string& slot = out.back().nameId.empty() ? out.back().nameId : out.back().effectId;
            slot = attribute(n, "string");
            open = out.back().effectId.empty();
        }
    }
    return out;
}

// One card of the daily bonus: the gift laid on it, the number in its bubble and, on today's card,
// the name below the rows.
struct DayCard {
    int day = 0;
    // Set when the card's picture is bound to a member, which is how the lit card is told from the
    // plain one of the same day.
    bool today = false;
    std::string gift, count, nameId;
};

std::vector<DayCard> dayCards(xmlNode* root) {
    std::vector<xmlNode*> nodes;
    layoutNodes(root, nodes);
    std::vector<DayCard> out;
    std::smatch m;
    for (xmlNode* n : nodes) {
        std::string picture = attribute(n, "picture");
        // Only the card pictures themselves match; the number in the file name is captured and
        // becomes the day.
        if (!std::regex_match(picture, m, std::regex("img/dailybonus/img_day_([0-9]+)\\.png"))) continue;
        DayCard card;
        card.day = std::atoi(m[1].str().c_str());
        card.today = !attribute(n, "member").empty();
        // Looks at the card's direct children only. The gift is the first sprite that is neither
        // the glow nor the bubble, so a sprite placed ahead of it in the layout would be taken for
        // the gift.
        for (xmlNode* c : elements(n)) {
            std::string cls = attribute(c, "class"), pic = attribute(c, "picture"),
                        str = attribute(c, "string");
            if (cls == "Sprite" && card.gift.empty() && pic.find("_glow") == std::string::npos &&
                pic.find("_bubble") == std::string::npos)
                card.gift = pic;
            // A label made of digits alone is the count. One with other characters in it, such as
            // "x3", is not taken, and the count stays empty.
            if (cls == "LabelTTF" && std::regex_match(str, std::regex("[0-9]+"))) card.count = str;
            if (cls == "LabelTTF" && str.rfind("#id#", 0) == 0) card.nameId = str;
        }
        out.push_back(card);
    }
    return out;
}

// The multipliers a text promises ("triples", "x3", "3倍", "三倍"...) and the seconds it promises.
std::vector<int> numbersIn(const std::string& text, const std::vector<std::pair<std::regex, int>>& words,
                           const std::vector<std::regex>& counted) {
    // Lower-casing lets the patterns ignore case. The cast to unsigned char is needed because
    // tolower is undefined for the negative values a UTF-8 byte may have as a char.
    std::string lower = text;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::vector<int> out;
    // A word stands for a fixed number, while a counted pattern supplies its own through its first
    // group. Every occurrence is kept, so a text that contradicts itself yields both numbers:
    // "Doubles... x3" gives 2 and 3.
    for (const auto& w : words)
        for (auto it = std::sregex_iterator(lower.begin(), lower.end(), w.first);
             it != std::sregex_iterator(); ++it)
            out.push_back(w.second);
    for (const std::regex& r : counted)
        for (auto it = std::sregex_iterator(lower.begin(), lower.end(), r); it != std::sregex_iterator();
             ++it)
            out.push_back(std::atoi((*it)[1].str().c_str()));
    return out;
}

std::vector<int> multipliersIn(const std::string& text) {
    // Static, so the patterns are compiled once and not for every text.
    static const std::vector<std::pair<std::regex, int>> words = {
        {std::regex("\\b(double[sd]?|twice)\\b"), 2},
        {std::regex("\\btripl(e|es|ed)\\b"), 3},
        {std::regex("\\bquadrupl(e|es|ed)\\b"), 4},
        {std::regex("双倍|两倍|二倍|ダブル"), 2},
        {std::regex("三倍|トリプル"), 3},
        {std::regex("四倍"), 4}};
    // The two bytes are the multiplication sign in UTF-8. A plain x must start a word, so "x3"
    // counts as 3 but the end of "max3" does not.
    static const std::vector<std::regex> counted = {std::regex("(?:\xC3\x97|\\bx)([0-9]+)\\b"),
                                                    std::regex("([0-9]+) *倍")};
    return numbersIn(text, words, counted);
}

std::vector<int> secondsIn(const std::string& text) {
    // Covers "5 seconds", "5 extra seconds", "5秒" and "+5s". The last form needs the s to end the
    // word, so "+5 seconds" is counted once, by the first pattern.
    static const std::vector<std::regex> counted = {std::regex("([0-9]+) *(?:extra |more )?seconds?\\b"),
                                                    std::regex("([0-9]+) *秒"),
                                                    std::regex("\\+([0-9]+)s\\b")};
    return numbersIn(text, {}, counted);
}

std::string upperCase(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Whether `text` speaks of `name`, in the singular or the plural ("Hour Glasses", "Angle Piggies").
bool mentions(const std::string& text, const std::string& name) {
    // A plural in -s or -es still contains the singular, so a plain search finds it. Only a final
    // Y needs the second try: "ANGLE PIGGY" is also searched as "ANGLE PIGGIES". An empty name
    // counts as mentioned, so the caller makes sure that names are not empty.
    std::string haystack = upperCase(text), needle = upperCase(name);
    if (haystack.find(needle) != std::string::npos) return true;
    return !needle.empty() && needle.back() == 'Y' &&
           haystack.find(needle.substr(0, needle.size() - 1) + "IES") != std::string::npos;
}

// The four props the shop sells, in its row order (score, time, one-colour, four-colour), with what
// the tables, the layouts and the dictionaries say about them.
class PropTexts : public ShippedAssets {
protected:
    void SetUp() override {
        ShippedAssets::SetUp();
        ASSERT_TRUE(loadTable(roots.shipped / "xml/rewardPropData.xml", kRewardPropFields, reward));
        ASSERT_TRUE(loadTable(roots.shipped / "xml/changeColorPropData.xml", kColourPropFields, colour));
        ASSERT_TRUE(loadTable(roots.shipped / "xml/AchievementEN.xml",
                              {"id", "AchievementName", "Description", "AchievementType", "condition", "Type",
                               "Number", "Unit"},
                              achievements));
        ASSERT_TRUE(loadTable(roots.shipped / "xml/GetReward.xml", {"Id", "Type", "Number"}, days));
        ASSERT_TRUE(loadTable(roots.shipped / "xml/ProUnclock.xml", {"Id", "pictureName", "price"}, unlock));
        texts = languageTexts(roots.shipped / "xml/nf_conf_language.xml");
        Doc shopLayout = parse(roots.shipped / "ccb/BuyProp1.ccbi");
        ASSERT_TRUE(shopLayout);
        // The pictures and ids are copied out as strings, so shop stays valid after the layout
        // document is released at the end of SetUp.
        shop = namedPropPictures(xmlDocGetRootElement(shopLayout.get()));
        // Fatal, since the tests index shop from 0 to 3 without checking.
        ASSERT_EQ(shop.size(), 4u) << "one picture per row of the shop";
        for (const NamedPicture& row : shop) {
            // With every id known to be in the table, a later texts[...] finds a real entry
            // instead of adding an empty one.
            ASSERT_TRUE(texts.count(row.nameId)) << row.picture << " is named by " << row.nameId;
            ASSERT_TRUE(texts.count(row.effectId)) << row.picture << " is explained by " << row.effectId;
        }
    }

    // The bought records of a shop row's prop, every level.
    std::vector<Record> bought(int row) const {
        // The first two shop rows come from the reward table and the last two from the colour
        // table, and within a table the row's parity is the type. Row 3, for example, takes the
        // colour records of type 1. Free records, at level 0, are left out.
        const std::vector<Record>& table = row < 2 ? reward : colour;
        std::vector<Record> out;
        for (const Record& r : table)
            if (std::atoi(r[2].c_str()) > 0 && std::atoi(r[1].c_str()) == row % 2) out.push_back(r);
        return out;
    }
    // Gives the first record at level 0, or the table's first record if there is none, so the
    // table must not be empty.
    const Record& freeReward() const {
        for (const Record& r : reward)
            if (std::atoi(r[2].c_str()) == 0) return r;
        return reward.front();
    }
    static const std::string& introduction(int row, const Record& r) { return r[row < 2 ? 7 : 9]; }
    const std::string& englishName(int row) { return texts[shop[row].nameId].english; }
    // Gives -1 for a picture the shop does not sell; test the result before using it as an index.
    int rowOfPicture(const std::string& picture) const {
        for (size_t i = 0; i < shop.size(); ++i)
            if (shop[i].picture == picture) return int(i);
        return -1;
    }

    std::vector<Record> reward, colour, achievements, days, unlock;
    std::map<std::string, Texts> texts;
    std::vector<NamedPicture> shop;
};

TEST_F(PropTexts, EachPropHasTheShopsNameAndPictureWhereverItIsShown) {
    for (int row = 0; row < 4; ++row) {
        const std::string name = englishName(row);
        ASSERT_FALSE(name.empty()) << shop[row].nameId;
        ASSERT_FALSE(bought(row).empty()) << "row " << row + 1 << " sells nothing";
        // The introduction has to begin with the shop's exact english name and a colon, case
        // included, at every level sold.
        for (const Record& r : bought(row))
            EXPECT_EQ(introduction(row, r).rfind(name + ":", 0), 0u)
                << "the detail of record " << r[0] << " does not name its prop " << name << ": "
                << introduction(row, r);
    }
    // The unlock notices show the time, one-colour and four-colour props, in that order.
    ASSERT_EQ(unlock.size(), 3u);
    // Unlock record i belongs to shop row i + 1, counting from 0: the first row, the score prop,
    // has no unlock notice.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ("img/buyprop/" + unlock[i][1], shop[i + 1].picture) << "unlock record " << i + 1;

    Doc tutorial = parse(roots.shipped / "ccb/Helpflash3.ccbi");
    ASSERT_TRUE(tutorial);
    std::vector<NamedPicture> page = namedPropPictures(xmlDocGetRootElement(tutorial.get()));
    // A multiset keeps repeats, so a prop shown twice makes the comparison fail; a plain set would
    // hide it.
    std::multiset<int> shown;
    for (const NamedPicture& p : page) {
        int row = rowOfPicture(p.picture);
        ASSERT_GE(row, 0) << "the tutorial shows " << p.picture << ", which the shop does not sell";
        shown.insert(row);
        EXPECT_EQ(p.nameId, shop[row].nameId) << "the tutorial's caption of " << p.picture;
    }
    EXPECT_EQ(shown, (std::multiset<int>{0, 1, 2, 3})) << "the tutorial shows each prop once";

    // Daily gifts: kinds 3 to 6 are the shop's rows 1 to 4; 7 is lives.
    Doc daily = parse(roots.shipped / "ccb/Dailybonus.ccbi");
    ASSERT_TRUE(daily);
    std::vector<DayCard> cards = dayCards(xmlDocGetRootElement(daily.get()));
    EXPECT_EQ(cards.size(), 2 * days.size()) << "each day has its card and its lit card";
    for (const DayCard& card : cards) {
        // Fatal, because the day read from the picture's name is used as an index into the table
        // on the next line.
        ASSERT_TRUE(card.day >= 1 && card.day <= int(days.size())) << card.day;
        const Record& gift = days[card.day - 1];
        int kind = std::atoi(gift[1].c_str());
        std::string what = "day " + std::to_string(card.day) + (card.today ? " (lit)" : "");
        EXPECT_EQ(card.count, gift[2]) << what << ": the number of the gift";
        // Kind 3 is shop row 0, so 3 is taken off; kind 5 is row 2, the one-colour prop. Only the
        // lit card carries a name, which is why the name is compared for today's card alone.
        if (kind >= 3 && kind <= 6) {
            EXPECT_EQ(card.gift, shop[kind - 3].picture) << what;
            if (card.today) {
                EXPECT_EQ(card.nameId, shop[kind - 3].nameId) << what;
            }
        } else {
            EXPECT_FALSE(isPropPicture(card.gift)) << what << " pays no prop but shows " << card.gift;
        }
        if (card.today) {
            EXPECT_TRUE(texts.count(card.nameId)) << what << " names its gift";
        }
    }

    // Achievements: prizes 3 to 6 are the shop's props; types 6 to 9 count their uses.
    for (const Record& a : achievements) {
        int prize = std::atoi(a[5].c_str()), type = std::atoi(a[3].c_str());
        // The prize's unit must be the shop's name letter for letter, while the description below
        // only has to mention the prop, in the singular or the plural.
        if (prize >= 3 && prize <= 6) {
            EXPECT_EQ(a[7], englishName(prize - 3)) << "achievement " << a[0];
        }
        // Types 6 to 9 stand for shop rows 0 to 3, so type 8 must speak of the one-colour prop.
        if (type >= 6 && type <= 9) {
            EXPECT_TRUE(mentions(a[2], englishName(type - 6))) << "achievement " << a[0] << ": " << a[2];
        }
    }
}

TEST_F(PropTexts, MultipliersAndSecondsInThePropsTextsAreTheTablesValues) {
    // expected: the table's value; required: the text must state it (a name or description that
    // says what the prop does).
    auto check = [](const std::vector<int>& found, double expected, bool required, const std::string& what) {
        if (required) {
            EXPECT_FALSE(found.empty()) << what << " does not say by how much";
        }
        // Every number found has to agree, not just one of them, so a text saying both "double"
        // and "x3" fails whatever the table holds.
        for (int n : found) EXPECT_EQ(n, expected) << what;
    };
    auto allLanguages = [&](const std::string& id, auto extract, double value, bool required) {
        const Texts& t = texts[id];
        // An empty japanese or chinese text is passed over, but an empty english one is still
        // checked and fails when the number is required.
        for (const std::string* s : {&t.english, &t.japanese, &t.chinese})
            if (!s->empty() || s == &t.english) check(extract(*s), value, required, id + " \"" + *s + "\"");
    };
    // One row of the shop shows one text, so every level of a bought prop must give the same value.
    std::set<double> score, time;
    // Equal values merge in the set, so a size of 1 means that every level agrees. An empty set,
    // with nothing on sale, fails the same assertion, and *begin() below is then never reached.
    for (const Record& r : bought(0)) score.insert(std::atof(r[3].c_str()));
    for (const Record& r : bought(1)) time.insert(std::atof(r[3].c_str()));
    ASSERT_EQ(score.size(), 1u) << "the bought score prop's multiplier changes with the level";
    ASSERT_EQ(time.size(), 1u) << "the bought time prop's seconds change with the level";

    allLanguages(shop[0].nameId, multipliersIn, *score.begin(), true);
    allLanguages(shop[0].effectId, multipliersIn, *score.begin(), true);
    // The time prop's name need not state its seconds, but if it does they must be right.
    allLanguages(shop[1].nameId, secondsIn, *time.begin(), false);
    allLanguages(shop[1].effectId, secondsIn, *time.begin(), true);
    for (const Record& r : bought(0)) check(multipliersIn(r[7]), *score.begin(), true, "record " + r[0]);
    for (const Record& r : bought(1)) check(secondsIn(r[7]), *time.begin(), true, "record " + r[0]);

    // The free record serves both free props: its one value is the multiplier and the seconds.
    const Record& free = freeReward();
    // One field feeds both checks: with a value of 3 the introduction has to promise a triple
    // score and 3 seconds. Changing the value means rewording both halves of the text.
    double value = std::atof(free[3].c_str());
    check(multipliersIn(free[7]), value, true, "the free record");
    check(secondsIn(free[7]), value, true, "the free record");
    // The tutorial's caption of the props page speaks of the free ones.
    for (const char* dict : {"Language/en/loc-kit.plist", "Language/jp/loc-kit.plist"}) {
        Doc doc = parse(roots.shipped / dict);
        ASSERT_TRUE(doc) << dict;
        // The entries point into doc, so both live for one turn of the loop. at(0) throws on a
        // file without a dict, where [] would be undefined.
        auto entries = dictEntries(elements(xmlDocGetRootElement(doc.get())).at(0));
        ASSERT_TRUE(entries.count("help_4")) << dict;
        std::string caption = text(entries["help_4"]);
        // Not required: the caption may leave the numbers out, but any it gives must match the
        // free record.
        check(multipliersIn(caption), value, false, std::string(dict) + " help_4");
        check(secondsIn(caption), value, false, std::string(dict) + " help_4");
    }
}

// The unlock notices announce the shop's rows 2 to 4 by names of their own, kept in the notice's code;
// a player must recognise in them the props the shop sells. The notice has always spelt Bucket
// "BURKET": that spelling stays, and counts as the same word.
class UnlockNoticeNames : public ShopsFixture {
protected:
    // Applied to both sides of the comparison, so neither case nor the notice's spelling counts as
    // a difference. The replacement has the same length and no longer contains the word searched
    // for, so looking again from the same place moves on and the loop ends.
    static std::string asOneName(std::string shown) {
        shown = upperCase(shown);
        for (size_t at = shown.find("BURKET"); at != std::string::npos; at = shown.find("BURKET", at))
            shown.replace(at, 6, "BUCKET");
        return shown;
    }

    // The english names of the shop's rows, as its layout names them through the language table.
    static std::vector<std::string> shopNames() {
        // This fixture does not derive from ShippedAssets, so it reads the folders itself. If the
        // layout does not parse the list stays empty, and the test's check for four names fails.
        Roots roots;
        std::map<std::string, Texts> table = languageTexts(roots.shipped / "xml/nf_conf_language.xml");
        Doc layout = parse(roots.shipped / "ccb/BuyProp1.ccbi");
        std::vector<std::string> names;
        if (!layout) return names;
        for (const NamedPicture& row : namedPropPictures(xmlDocGetRootElement(layout.get())))
            names.push_back(table[row.nameId].english);
        return names;
    }
};

TEST_F(UnlockNoticeNames, EachNoticeNamesItsPropAsTheShopDoes) {
    std::vector<std::string> shop = shopNames();
    ASSERT_EQ(shop.size(), 4u);
    openMainMenu();
    // The reader is not held, so it must be used before any frame runs, since a frame drains the
    // pool. The node it builds is kept longer and goes into a RefPtr.
    engine::LayoutReader* reader =
        engine::LayoutReader::create(VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary());
    engine::RefPtr<ItemFristUnclockDialog> cover =
        dynamic_cast<ItemFristUnclockDialog*>(reader->readNodeGraphFromFile("ccb/ItemUnclockCover.ccbi"));
    ASSERT_NE(cover, nullptr);
    ASSERT_NE(cover->getItemBar(), nullptr);
    menuLayer()->addChild(cover.get(), 30);

    // The three steps in the order of shop rows 2 to 4, so that steps[i] is compared with shop[i +
    // 1].
    void (ItemFristUnclockDialog::*const steps[3])() = {&ItemFristUnclockDialog::Item2Unclocked,
                                                        &ItemFristUnclockDialog::Item3Unclocked,
                                                        &ItemFristUnclockDialog::Item4Unclocked};
    for (int i = 0; i < 3; ++i) {
        (cover.get()->*steps[i])();
        std::string shown = text(cover->getItemBar()->getDescriptionLabel());
        EXPECT_EQ(asOneName(shown), asOneName(shop[i + 1]))
            << "the notice of row " << i + 2 << " says " << shown << ", the shop " << shop[i + 1];
    }
    // The RefPtr still holds the dialog after it leaves its parent, so it stays valid through the
    // frames that follow.
    cover->removeFromParent();
    frames(2);
}

}  // namespace
