/*
 * Checks reading and writing of XML property lists: values survive a round trip, hand-written
 * documents read as expected, and bad input is refused. Refusal follows one pattern throughout:
 * the call returns false, the output is emptied rather than left stale, and one error line is
 * logged, which a LogRecorder counts. Most tests work on strings; the last group writes to real
 * paths in a scratch folder and reads back by relative name through the search paths.
 */
#include <cmath>
#include <limits>

#include "ResourceTestSupport.h"
#include "engine/resource/PropertyList.h"

using engine::LogLevel;
using engine::PlistValue;
using engine::PropertyList;
using resource_test::LogRecorder;

namespace {

// Stands at the top of documents to be read and is also the exact text the writer must produce, so
// a change here touches both directions.
const char* const kAppleHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// Builds one tree with the values most easily lost on the way through XML; both the string and the
// file round trip use it.
PlistValue everyKind() {
    PlistValue::Dict entry;
    entry["name"] = "Ærøskøbing 北斗 🎮";
    // Holds the text "&amp;" itself, so the writer must escape its ampersand again or it would
    // read back as a single "&".
    entry["escaped"] = "<tag attr=\"v\"> & 'quote' ]]> &amp;";
    entry["whitespace"] = "  leading, trailing  ";
    // Nothing but whitespace, which a reader that drops blank text would turn into an empty
    // string.
    entry["blank"] = " \t\n ";
    // XML parsers turn CR LF and a lone CR into LF, so these line ends survive only if the writer
    // emits the CR as a character reference.
    entry["lines"] = "one\r\ntwo\rthree\n";
    entry["empty"] = "";
    entry[""] = "empty key";
    entry["key <&>"] = "special key";

    PlistValue::Dict numbers;
    numbers["zero"] = 0;
    numbers["negative"] = -42;
    // Both ends of the 64-bit range, where a detour through a double would lose digits.
    numbers["max"] = std::numeric_limits<int64_t>::max();
    numbers["min"] = std::numeric_limits<int64_t>::min();
    numbers["tenth"] = 0.1;
    numbers["tiny"] = -1.5e-300;
    // Must come back as a real although its value is whole, so the written form has to keep the
    // type.
    numbers["whole real"] = 2.0;
    numbers["infinity"] = std::numeric_limits<double>::infinity();
    numbers["minus infinity"] = -std::numeric_limits<double>::infinity();

    // The inner array is wrapped in an explicit PlistValue so that it stays one element of the
    // outer one. Empty arrays and dictionaries are included as well.
    PlistValue::Array nested{PlistValue(PlistValue::Array{1, 2, PlistValue::Array{}}), PlistValue::Dict{}};
    PlistValue::Dict root;
    root["RankInfos"] = PlistValue::Array{entry, entry};
    root["numbers"] = numbers;
    root["flags"] = PlistValue::Array{true, false};
    root["nested"] = nested;
    return root;
}

TEST(PropertyList, EveryKindOfValueSurvivesAWriteAndARead) {
    PlistValue original = everyKind();
    std::string text;
    ASSERT_TRUE(PropertyList::writeString(original, text));
    PlistValue read;
    ASSERT_TRUE(PropertyList::readString(text, read)) << text;
    EXPECT_EQ(read, original) << text;
    // Pins the type as well as the value: 2.0 must not come back as the integer 2.
    EXPECT_TRUE(read["numbers"]["whole real"].isReal());
    EXPECT_EQ(read["RankInfos"].at(1)["lines"].asString(), "one\r\ntwo\rthree\n");

    std::string again;
    // Writes the value that was read, not the original, so equal text shows that a round trip
    // leaves nothing behind that changes the output.
    ASSERT_TRUE(PropertyList::writeString(read, again));
    EXPECT_EQ(again, text) << "writing is deterministic";
}

TEST(PropertyList, WriterEmitsTheStandardHeaderAndEscapes) {
    PlistValue::Dict dict;
    dict["a&b"] = "x<y>z";
    std::string text;
    ASSERT_TRUE(PropertyList::writeString(PlistValue(dict), text));
    // The whole text is compared, so the tab indentation and line breaks are part of what is
    // fixed, as is the escaping in keys and strings alike.
    EXPECT_EQ(text,
              std::string(kAppleHeader) +
                  "<plist version=\"1.0\">\n<dict>\n\t<key>a&amp;b</key>\n\t<string>x&lt;y&gt;z</string>\n"
                  "</dict>\n</plist>\n");
}

TEST(PropertyList, ReadsAnAppleStyleRankList) {
    std::string text = std::string(kAppleHeader) +
                       "<plist version=\"1.0\">\n"
                       "<!-- written by the host -->\n"
                       "<dict>\n"
                       "  <key>RankInfos</key>\n"
                       "  <array>\n"
                       "    <dict>\n"
                       "      <key>name</key> <string>Mio</string>\n"
                       "      <key>rankNumber</key><string>17</string>\n"
                       "      <key>score</key><string><![CDATA[12 <345>]]></string>\n"
                       "      <key>ratio</key><real> +2.5e1 </real>\n"
                       "      <key>count</key><integer>+7</integer>\n"
                       "      <key>ok</key><true/>\n"
                       "    </dict>\n"
                       "  </array>\n"
                       "</dict>\n"
                       "</plist>\n";
    PlistValue read;
    ASSERT_TRUE(PropertyList::readString(text, read));
    const PlistValue& first = read["RankInfos"].at(0);
    EXPECT_EQ(first["name"].asString(), "Mio");
    // The document holds this number as a string; asInteger converts it.
    EXPECT_EQ(first["rankNumber"].asInteger(), 17);
    // Inside CDATA the angle brackets are plain text.
    EXPECT_EQ(first["score"].asString(), "12 <345>");
    // The reader allows blanks around a number, a leading plus and an exponent: +2.5e1 is 25.
    EXPECT_EQ(first["ratio"].asReal(), 25.0);
    EXPECT_EQ(first["count"].asInteger(), 7);
    EXPECT_TRUE(first["ok"].asBool());
    // A missing key and an index past the end both give a null value, so lookups can be chained
    // without checks in between.
    EXPECT_TRUE(read["absent"].isNull());
    EXPECT_TRUE(read["RankInfos"].at(5).isNull());
}

TEST(PropertyList, LooseReadingsFollowAtoi) {
    struct Case {
        PlistValue value;
        int64_t integer;
    };
    // Text is read like atoi: leading blanks are skipped and reading stops at the first character
    // that is no digit, so "  -7 apples" gives -7 and "abc" gives 0. Reals are cut, 2.9 to 2.
    // Unlike atoi, whose overflow is undefined, the twenty nines are clamped to the largest
    // int64_t.
    const Case cases[] = {{"0042", 42},      {"  -7 apples", -7},
                          {"abc", 0},        {"", 0},
                          {2.9, 2},          {true, 1},
                          {PlistValue(), 0}, {"99999999999999999999", std::numeric_limits<int64_t>::max()}};
    for (const Case& c : cases) EXPECT_EQ(c.value.asInteger(), c.integer) << c.value.asString();
    EXPECT_EQ(PlistValue(17).asString(), "17");
    EXPECT_EQ(PlistValue("1").asBool(), true);
    EXPECT_EQ(PlistValue("0").asBool(), false);
}

TEST(PropertyList, MalformedOrUnsafeDocumentsAreRefusedWithOneLine) {
    // Readable on its own, so the rows that put a DOCTYPE in front of it can only be refused for
    // that DOCTYPE.
    const std::string body = "<plist version=\"1.0\"><string>x</string></plist>";
    // Numbers in a document are held to a stricter rule than asInteger on a string:
    // 9223372036854775808, one past the largest int64_t, and 12abc are refused here, not clamped
    // or cut. An internal subset is refused even when it is empty and the identifiers are the
    // usual ones.
    const std::string cases[] = {
        "",
        "not xml at all",
        "bplist00\x01\x02\x03",
        "<plist><dict><key>a</key><string>unterminated</dict></plist>",
        "<notplist><string>x</string></notplist>",
        "<plist version=\"1.0\"></plist>",
        "<plist><string>a</string><string>b</string></plist>",
        "<plist>loose text</plist>",
        "<plist><dict><key>lonely</key></dict></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><dict><key>a</key><key>b</key><string>x</string></dict></plist>",
        "<plist><array>text<string>x</string></array></plist>",
        "<plist><integer>9223372036854775808</integer></plist>",
        "<plist><integer>12abc</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><integer>+-3</integer></plist>",
        "<plist><real>one</real></plist>",
        "<plist><true>yes</true></plist>",
        "<plist><date>2024-01-01T00:00:00Z</date></plist>",
        "<plist><string><b>bold</b></string></plist>",
        "<plist><string>&undeclared;</string></plist>",
        "<plist><string>\xff\xfe</string></plist>",
        // Entities from an internal subset: expansion bombs and external files are never read.
        "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<plist><string>&b;</string></plist>",
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<!DOCTYPE plist SYSTEM \"x.dtd\" [\n"
        "<!ENTITY secret SYSTEM \"file:///etc/passwd\">]><plist><string>&secret;</string></plist>",
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\" []>" +
            body,
        "<!DOCTYPE html>" + body,
        "<!DOCTYPE plist PUBLIC \"only-one-literal\">" + body,
    };
    for (const std::string& text : cases) {
        // A new recorder for each document, so the count of one line below belongs to this
        // document alone.
        LogRecorder log;
        PlistValue read = "stale";
        EXPECT_FALSE(PropertyList::readString(text, read)) << text;
        EXPECT_TRUE(read.isNull()) << text;
        ASSERT_EQ(log.lines().size(), 1u) << text;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.lines()[0].tag, "PropertyList");
    }
}

TEST(PropertyList, AnExternalOnlyDoctypeIsAcceptedButNeverFetched) {
    // The three accepted forms are PUBLIC with two literals, SYSTEM with one, and a bare name. The
    // last also starts with a UTF-8 byte order mark, which the reader has to skip.
    const std::string cases[] = {
        std::string(kAppleHeader) + "<plist><integer>1</integer></plist>",
        "<!DOCTYPE plist SYSTEM "
        "\"file:///System/Library/DTDs/PropertyList.dtd\"><plist><integer>1</integer></plist>",
        "\xEF\xBB\xBF<!DOCTYPE plist><plist><integer>1</integer></plist>",
    };
    for (const std::string& text : cases) {
        PlistValue read;
        ASSERT_TRUE(PropertyList::readString(text, read)) << text;
        EXPECT_EQ(read.asInteger(), 1);
    }
}

TEST(PropertyList, DeepNestingIsRefusedWithoutACrash) {
    // The tags are balanced, so it is the depth of 5000 arrays that gets this refused, before
    // recursion can use up the stack.
    std::string text = "<plist>";
    for (int i = 0; i < 5000; ++i) text += "<array>";
    for (int i = 0; i < 5000; ++i) text += "</array>";
    text += "</plist>";
    LogRecorder log;
    PlistValue read;
    EXPECT_FALSE(PropertyList::readString(text, read));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(PropertyList, WriterRefusesWhatXmlCannotCarry) {
    // The writer checks text before it goes out, in dictionary keys as well as in strings, and it
    // looks inside containers: the null here sits in an array.
    const PlistValue cases[] = {
        PlistValue("bad \xC3"),                          // truncated UTF-8
        PlistValue("overlong \xC0\xAF"),                 // an overlong '/'
        PlistValue("surrogate \xED\xA0\x80"),            // UTF-16 surrogate
        PlistValue("bell \x07"),                         // no XML 1.0 character
        PlistValue(PlistValue::Array{1, PlistValue()}),  // a null inside
        PlistValue(PlistValue::Dict{{"bad\x01key", "v"}}),
    };
    for (const PlistValue& value : cases) {
        LogRecorder log;
        std::string text = "stale";
        EXPECT_FALSE(PropertyList::writeString(value, text));
        // The output is emptied on failure, so no half-written document is left for a caller to
        // save.
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
    }
}

class PropertyListFileTest : public resource_test::ScratchFolderTest {};

TEST_F(PropertyListFileTest, FilesAreWrittenToPathsAndReadThroughTheSearchPaths) {
    PlistValue original = everyKind();
    ASSERT_TRUE(PropertyList::writeFile(original, pathOf("xml/RankInfos.plist")));
    PlistValue read;
    // Written to a full path but read by relative name, so this passes only if the scratch folder
    // is among the search paths.
    ASSERT_TRUE(PropertyList::readFile("xml/RankInfos.plist", read));
    EXPECT_EQ(read, original);
    EXPECT_EQ(PropertyList::readDictionaryFile("xml/RankInfos.plist"), original.asDict());
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(pathOf("xml/RankInfos.plist.tmp")));
}

TEST_F(PropertyListFileTest, ARefusedWriteLeavesThePreviousFileWhole) {
    ASSERT_TRUE(PropertyList::writeFile(PlistValue(PlistValue::Dict{{"kept", 1}}), pathOf("list.plist")));
    LogRecorder log;
    // The byte 0xFF never occurs in UTF-8, so the value is refused. The file from the first write
    // must still hold kept = 1 afterwards.
    EXPECT_FALSE(PropertyList::writeFile(PlistValue("\xff"), pathOf("list.plist")));
    EXPECT_EQ(PropertyList::readDictionaryFile("list.plist").at("kept").asInteger(), 1);
}

TEST_F(PropertyListFileTest, MissingOrNonDictFilesGiveAnEmptyDictionary) {
    writeFile("array.plist", "<plist><array><string>x</string></array></plist>");
    writeFile("broken.plist", "<plist><dict>");
    LogRecorder log;
    EXPECT_TRUE(PropertyList::readDictionaryFile("absent.plist").empty());
    EXPECT_TRUE(PropertyList::readDictionaryFile("array.plist").empty());
    EXPECT_TRUE(PropertyList::readDictionaryFile("broken.plist").empty());
    // One error for each of the three reads. A missing file counts as an error at this level,
    // although FileUtils itself stays quiet about it, and the caller gets an empty dictionary in
    // each case.
    EXPECT_EQ(log.count(LogLevel::Error), 3u);
}

}  // namespace
