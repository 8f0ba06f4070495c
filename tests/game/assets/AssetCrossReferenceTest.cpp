// Reads every shipped table and generated asset and checks that they agree with each other: every
// animation, picture, text id, sound and font that one file names is really there.
//
// The game's own table loaders are still being written. Until they land, the tables are read here
// with libxml2 under the same rules (root "Import", "Row" records, fields in a fixed order, blank
// text dropped, no DOCTYPE). Checks marked MOVE-TO-LOADER should then call the real loader instead
// (GameResource, PropData, DiamondColorBlockInfo, AchievementConfig, CoinDataConfig,
// DeblockingConfig, getRewardConfig, VelLanguageMan, TextManager) and keep only the cross-reference.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string envDir(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

struct Roots {
    fs::path generated = envDir("GLINTFALL_GENERATED_ASSETS");
    fs::path shipped = envDir("GLINTFALL_ASSETS");
    // Where the game's search path finds a relative name: generated assets first, then assets/.
    fs::path find(const std::string& relative) const {
        for (const fs::path& root : {generated, shipped})
            if (!root.empty() && fs::is_regular_file(root / relative)) return root / relative;
        return {};
    }
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using Doc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

Doc parse(const fs::path& p) {
    std::string bytes = readFile(p);
    xmlDoc* d = xmlReadMemory(bytes.data(), int(bytes.size()), p.c_str(), "utf-8",
                              XML_PARSE_NOBLANKS | XML_PARSE_NONET);
    if (d && d->intSubset) {  // a DOCTYPE is refused by the game's readers
        xmlFreeDoc(d);
        d = nullptr;
    }
    return Doc(d, xmlFreeDoc);
}

std::string name(xmlNode* n) {
    return reinterpret_cast<const char*>(n->name);
}
std::string text(xmlNode* n) {
    xmlChar* c = xmlNodeGetContent(n);
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return s;
}
std::vector<xmlNode*> elements(xmlNode* parent) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) out.push_back(c);
    return out;
}

using Record = std::vector<std::string>;

// MOVE-TO-LOADER: the records of a fixed-field table, or a failure message.
::testing::AssertionResult loadTable(const fs::path& path, const std::vector<std::string>& fields,
                                     std::vector<Record>& records) {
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
        if (cells.empty() || cells.size() % fields.size() != 0)
            return ::testing::AssertionFailure() << path << ": a Row holds " << cells.size() << " fields";
        for (size_t i = 0; i < cells.size(); i += fields.size()) {
            Record r;
            for (size_t f = 0; f < fields.size(); ++f) {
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
    std::set<std::string> frames;
    struct Atlas {
        std::string list;
        int width = 0, height = 0;
    };
    std::vector<Atlas> atlases;
    std::vector<std::string> errors;
};

std::map<std::string, xmlNode*> dictEntries(xmlNode* dict) {
    std::map<std::string, xmlNode*> out;
    std::vector<xmlNode*> kids = elements(dict);
    for (size_t i = 0; i + 1 < kids.size(); i += 2)
        if (name(kids[i]) == "key") out[text(kids[i])] = kids[i + 1];
    return out;
}

bool pngSize(const fs::path& p, int& w, int& h) {
    std::string b = readFile(p);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return false;
    auto be32 = [&](size_t o) {
        return int((uint8_t(b[o]) << 24) | (uint8_t(b[o + 1]) << 16) | (uint8_t(b[o + 2]) << 8) |
                   uint8_t(b[o + 3]));
    };
    w = be32(16);
    h = be32(20);
    return true;
}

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
    std::sort(lists.begin(), lists.end());
    for (const fs::path& list : lists) {
        Doc doc = parse(list);
        xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
        std::vector<xmlNode*> top = elements(root);
        if (!root || name(root) != "plist" || top.size() != 1) {
            out.errors.push_back(list.string() + " is not a property list");
            continue;
        }
        auto entries = dictEntries(top[0]);
        auto meta = dictEntries(entries["metadata"]);
        FrameLists::Atlas atlas;
        atlas.list = list.filename().string();
        atlas.width = std::atoi(text(meta["width"]).c_str());
        atlas.height = std::atoi(text(meta["height"]).c_str());
        fs::path texture = list.parent_path() / text(meta["texture"]);
        int pw = 0, ph = 0;
        if (!pngSize(texture, pw, ph)) out.errors.push_back(texture.string() + " is missing or not a PNG");
        if (pw != atlas.width || ph != atlas.height)
            out.errors.push_back(atlas.list + ": metadata size differs from its texture");
        out.atlases.push_back(atlas);
        for (const auto& f : dictEntries(entries["frames"])) {
            auto r = dictEntries(f.second);
            int x = std::atoi(text(r["x"]).c_str()), y = std::atoi(text(r["y"]).c_str());
            int w = std::atoi(text(r["width"]).c_str()), h = std::atoi(text(r["height"]).c_str());
            if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > atlas.width || y + h > atlas.height)
                out.errors.push_back(atlas.list + ": frame " + f.first + " lies outside its atlas");
            if (!out.frames.insert(f.first).second)
                out.errors.push_back("frame " + f.first + " is in two lists");
        }
    }
    return out;
}

int frameCount(const FrameLists& lists, const std::string& animation) {
    int n = 0;
    char suffix[16];
    for (;; ++n) {
        std::snprintf(suffix, sizeof suffix, ".swf/%04d", n);
        if (!lists.frames.count(animation + suffix)) return n;
    }
}

struct ResourceRow {
    std::vector<std::string> fixed;               // eight names in file order
    std::vector<std::vector<std::string>> lists;  // seventeen lists
};

const std::vector<std::string> kFixed = {"normalcy",  "blink", "prompt",  "eliminate",
                                         "wrongProp", "bomb",  "bombbar", "explode"};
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
    Doc doc = parse(path);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root || name(root) != "Import")
        return ::testing::AssertionFailure() << path << " is not an Import table";
    for (xmlNode* row : elements(root)) {
        if (name(row) != "Row")
            return ::testing::AssertionFailure() << "child " << name(row) << " is not Row";
        std::vector<xmlNode*> kids = elements(row);
        ResourceRow r;
        size_t k = 0;
        for (const std::string& f : kFixed) {
            if (k >= kids.size() || name(kids[k]) != f)
                return ::testing::AssertionFailure()
                       << "row " << rows.size() << ": " << f << " missing or out of order";
            r.fixed.push_back(text(kids[k++]));
        }
        for (const std::string& prefix : kListPrefixes) {
            std::vector<std::string> list;
            for (int i = 1; i <= 9 && k < kids.size() && name(kids[k]) == prefix + std::to_string(i); ++i)
                list.push_back(text(kids[k++]));
            r.lists.push_back(list);
        }
        if (k != kids.size())
            return ::testing::AssertionFailure()
                   << "row " << rows.size() << ": element " << name(kids[k]) << " is read by no list";
        rows.push_back(r);
    }
    return ::testing::AssertionSuccess();
}

class ShippedAssets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(roots.generated.empty()) << "GLINTFALL_GENERATED_ASSETS is not set";
        ASSERT_FALSE(roots.shipped.empty()) << "GLINTFALL_ASSETS is not set";
        lists = readFrameLists(roots);
    }
    Roots roots;
    FrameLists lists;
};

TEST_F(ShippedAssets, FrameListsAreSoundAndAtlasesStayWithinTheirLimits) {
    for (const std::string& e : lists.errors) ADD_FAILURE() << e;
    long long rgba = 0;
    std::set<std::string> names;
    for (const auto& a : lists.atlases) {
        names.insert(a.list);
        EXPECT_LE(a.width, 2048) << a.list;
        EXPECT_LE(a.height, 2048) << a.list;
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
    ASSERT_EQ(rows.size(), 5u) << "one row per piece colour";
    std::set<std::string> bodies;
    for (size_t c = 0; c < rows.size(); ++c) {
        for (size_t i = 0; i < kFixed.size(); ++i) {
            EXPECT_FALSE(rows[c].fixed[i].empty()) << "row " << c << " " << kFixed[i];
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
    ASSERT_GE(rows[0].lists[0].size(), 2u) << "the combo fire: side and lower";
    EXPECT_GT(frameCount(lists, "bomb"), 0) << "the hit-count bar's bomb";
    EXPECT_GT(frameCount(lists, "whit"), 0) << "the flash of a prop's arrival";
    EXPECT_GE(frameCount(lists, rows[0].fixed[0]), 12) << "idle loops are smooth";
}

TEST_F(ShippedAssets, PropTablesListFreeAndBoughtRecordsInLevelOrder) {
    // MOVE-TO-LOADER (PropData).
    std::vector<Record> reward, colour;
    ASSERT_TRUE(loadTable(roots.shipped / "xml/rewardPropData.xml",
                          {"id", "type", "unlockLevel", "extraReward", "minInterval", "maxInterval",
                           "probability", "introduction", "buyType", "price"},
                          reward));
    ASSERT_TRUE(loadTable(roots.shipped / "xml/changeColorPropData.xml",
                          {"id", "type", "unlockLevel", "blocks", "minPanes", "maxPanes", "minInterval",
                           "maxInterval", "probability", "introduction", "buyType", "price"},
                          colour));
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
            EXPECT_GE(lo, 8) << t.file << " record " << r[0];
            EXPECT_LE(hi, 20) << t.file << " record " << r[0];
            EXPECT_LT(lo, hi) << t.file << " record " << r[0];
            EXPECT_FALSE(r[t.records == &reward ? 7 : 9].empty())
                << t.file << " record " << r[0] << " has no introduction";
            if (level == 0) {
                freeTypeZero |= type == 0;
                continue;
            }
            EXPECT_GT(std::atof(r.back().c_str()), 0) << t.file << " record " << r[0] << " costs nothing";
            if (!lastLevel.count(type)) fromLevelOne[type] = level == 1;
            EXPECT_GT(level, lastLevel[type]) << t.file << " record " << r[0] << " breaks the level order";
            lastLevel[type] = level;
        }
        EXPECT_TRUE(freeTypeZero) << t.file << ": a free record of type 0 offers the free props";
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
        int patterns = 0, next = 1;
        std::set<char> offsets;
        for (xmlNode* row : elements(root)) {
            ASSERT_EQ(name(row), "Row") << file;
            for (xmlNode* cell : elements(row)) {
                if (next == 1) ++patterns;
                EXPECT_EQ(name(cell), "row_" + std::to_string(next)) << file;
                std::string v = text(cell);
                EXPECT_TRUE(std::regex_match(v, std::regex("[0-49]{1,7}"))) << file << ": " << v;
                for (char d : v)
                    if (d != '9') offsets.insert(d);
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
    ASSERT_EQ(rows.size(), 45u);
    const int firstRow[12] = {0, 4, 14, 19, 22, 25, 26, 30, 34, 38, 42, 45};
    std::set<int> prizeKinds;
    for (int type = 0; type < 11; ++type) {
        for (int r = firstRow[type]; r < firstRow[type + 1]; ++r) {
            const Record& rec = rows[r];
            EXPECT_EQ(std::atoi(rec[3].c_str()), type) << "row " << r + 1;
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
        EXPECT_EQ(std::atoi(coins[i][1].c_str()), std::atoi(coins[i][2].c_str()))
            << "pack " << i + 1 << " text";
        if (i > 0) {
            EXPECT_EQ(std::atoi(coins[i][3].c_str() + 1), std::atoi(coins[i][4].c_str()))
                << "pack " << i + 1 << " bonus text";
        }
    }
    ASSERT_TRUE(loadTable(roots.shipped / "xml/ProUnclock.xml", {"Id", "pictureName", "price"}, unlock));
    ASSERT_EQ(unlock.size(), 3u);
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
    EXPECT_EQ(kinds.size(), 5u) << "the week pays every kind of gift";
    EXPECT_EQ(days[6][1], "7") << "day 7 gives lives";
    for (int d = 1; d <= 7; ++d)
        EXPECT_FALSE(roots.find("img/dailybonus/img_day_" + std::to_string(d) + ".png").empty()) << d;
}

// MOVE-TO-LOADER (VelLanguageMan): the ids of the language table.
std::set<std::string> languageIds(const fs::path& file) {
    std::set<std::string> ids;
    Doc doc = parse(file);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root || name(root) != "Lanuage") return ids;
    for (xmlNode* t : elements(root)) {
        if (name(t) != "Txt") continue;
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
            ASSERT_TRUE(entries.count(key)) << dict << " lacks " << key;
            EXPECT_FALSE(text(entries[key]).empty()) << dict << " " << key;
        }
    }
}

// What a layout names: pictures (files or sprite frames), fonts, sub-layouts and text ids.
TEST_F(ShippedAssets, EveryNameInTheLayoutsResolves) {
    std::set<std::string> ids = languageIds(roots.shipped / "xml/nf_conf_language.xml");
    fs::path ccb = roots.shipped / "ccb";
    if (!fs::is_directory(ccb)) return;  // no layout shipped yet: nothing can dangle
    std::function<void(xmlNode*, const std::string&)> walk = [&](xmlNode* n, const std::string& file) {
        for (; n; n = n->next) {
            if (n->type == XML_ELEMENT_NODE) {
                std::vector<std::string> values;
                for (xmlAttr* a = n->properties; a; a = a->next) values.push_back(text(a->children));
                if (name(n) == "prop") values.push_back(text(n));
                for (const std::string& v : values) {
                    if (v.rfind("#id#", 0) == 0) {
                        EXPECT_TRUE(ids.count(v)) << file << ": text id " << v;
                    }
                    std::string ext = fs::path(v).extension().string();
                    if (ext == ".png" || ext == ".jpg") {
                        EXPECT_TRUE(lists.frames.count(v) || !roots.find(v).empty())
                            << file << ": picture " << v;
                    }
                    if (ext == ".fnt" || ext == ".ccbi") {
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
    for (const char* frame :
         {"img_bg_common_dialog.png", "img_bg_dialog_title.png", "img_btn_common_dialog_close.png",
          "img_btn_common_big.png", "img_btn_common_big_highlight.png"})
        EXPECT_TRUE(lists.frames.count(frame)) << "sprite frame " << frame;
}

TEST_F(ShippedAssets, EverySoundIsCleanSixteenBitPcm) {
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
        auto le16 = [&](size_t o) { return int(uint8_t(b[o]) | (uint8_t(b[o + 1]) << 8)); };
        auto le32 = [&](size_t o) { return uint32_t(le16(o)) | (uint32_t(le16(o + 2)) << 16); };
        EXPECT_EQ(le16(20), 1) << rel << " is not PCM";
        EXPECT_EQ(le16(34), 16) << rel;
        uint32_t rate = le32(24);
        EXPECT_TRUE(rate == 44100 || rate == 22050) << rel << " at " << rate;
        uint32_t bytes = le32(40);
        ASSERT_EQ(bytes, b.size() - 44) << rel;
        int peak = 0;
        for (size_t i = 44; i + 1 < b.size(); i += 2) peak = std::max(peak, std::abs(int(int16_t(le16(i)))));
        EXPECT_GT(peak, 1000) << rel << " is silent";
        EXPECT_LT(peak, 32000) << rel << " clips";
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
        ASSERT_TRUE(std::regex_search(fnt, m, std::regex("page id=0 file=\"([^\"]+)\""))) << rel;
        EXPECT_TRUE(fs::is_regular_file(p.parent_path() / m[1].str())) << rel << " page " << m[1];
        for (char d = '0'; d <= '9'; ++d)
            EXPECT_TRUE(std::regex_search(
                fnt, std::regex("char id=" + std::to_string(int(d)) + " x=\\d+ y=\\d+ width=[1-9]")))
                << rel << " digit " << d;
    }
}

}  // namespace
