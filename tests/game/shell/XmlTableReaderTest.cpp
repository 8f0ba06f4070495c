/*
 * Feeds small inline XML documents to XmlTableReader and checks both what its callbacks receive
 * and whether the read as a whole succeeds. The record tests use readMemory with three fixed field
 * names, mostly through a helper that copies each record into plain strings. The later tests use
 * readRows, where the callback walks a row piece by piece, and readEntries, where it asks named
 * children for their attributes. In those two the callback also has a say: returning false ends
 * the table and makes the call return false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shell/XmlTableReader.h"

namespace {

// Fields are matched by position, so index 0 in a callback is Id, 1 is Name and 2 is Price; the
// same elements in another order fail the table.
const std::vector<std::string> kFields = {"Id", "Name", "Price"};

// The failure cases look at ok alone, so they do not settle whether records ahead of a fault still
// reach the callback.
struct Read {
    bool ok;
    std::vector<std::vector<std::string>> records;
};

Read read(const std::string& xml) {
    Read result{false, {}};
    result.ok =
        XmlTableReader::readMemory(xml, "test.xml", kFields, [&](const XmlTableReader::Record& record) {
            result.records.push_back({record.text(0), record.text(1), record.text(2)});
        });
    return result;
}

TEST(XmlTableReader, ReadsRecordsInDocumentOrderSeveralToARow) {
    // Three rows give 1 + 2 + 0 records: the second row holds two full sets of fields and the last
    // holds none. Both spellings of an empty element read as empty text, the spaces around x are
    // kept, and comments are passed over.
    Read result = read(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Import>\n  <!-- packs -->\n"
        "  <Row><Id>1</Id><Name>caf\xc3\xa9</Name><Price>3</Price></Row>\n"
        "  <Row><Id>2</Id><Name/><Price></Price><!-- next --><Id>3</Id><Name> x "
        "</Name><Price>5</Price></Row>\n"
        "  <Row/>\n</Import>\n");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.records, (std::vector<std::vector<std::string>>{
                                  {"1", "caf\xc3\xa9", "3"}, {"2", "", ""}, {"3", " x ", "5"}}));
}

TEST(XmlTableReader, NumbersFollowTheCLibraryAndEmptyElementsTakeTheirDefault) {
    std::vector<int> ids, prices;
    std::vector<float> names;
    ASSERT_TRUE(
        XmlTableReader::readMemory("<Import><Row><Id>12abc</Id><Name>2.5</Name><Price/></Row><Row><Id>-4</"
                                   "Id><Name/><Price>x</Price></Row></Import>",
                                   "t", kFields, [&](const XmlTableReader::Record& r) {
                                       // Leading digits count and the rest is dropped, so "12abc"
                                       // gives 12.
                                       ids.push_back(r.integer(0));
                                       names.push_back(r.decimal(1));
                                       // The default of -1 stands in only for an empty element.
                                       // The first row's empty Price gives -1, while "x" is not
                                       // empty, holds no number and gives 0.
                                       prices.push_back(r.integer(2, -1));
                                   }));
    EXPECT_EQ(ids, (std::vector<int>{12, -4}));
    EXPECT_EQ(names, (std::vector<float>{2.5f, 0.0f}));
    EXPECT_EQ(prices, (std::vector<int>{-1, 0}));
}

TEST(XmlTableReader, AnyDeviationFailsTheWholeTable) {
    // The first half of each pair is printed when a read wrongly succeeds. The external entity
    // case holds a complete, valid row, so only its DOCTYPE can make it fail.
    const std::pair<const char*, const char*> cases[] = {
        {"another root", "<Table><Row><Id>1</Id><Name/><Price/></Row></Table>"},
        {"a child that is no Row", "<Import><Row><Id>1</Id><Name/><Price/></Row><Line/></Import>"},
        {"text between rows", "<Import><Row><Id>1</Id><Name/><Price/></Row>stray</Import>"},
        {"a misnamed field", "<Import><Row><Id>1</Id><Price>2</Price><Name/></Row></Import>"},
        {"a field out of order", "<Import><Row><Name/><Id>1</Id><Price/></Row></Import>"},
        {"a record cut short", "<Import><Row><Id>1</Id><Name/></Row></Import>"},
        {"a second record cut short", "<Import><Row><Id>1</Id><Name/><Price/><Id>2</Id></Row></Import>"},
        {"not well-formed", "<Import><Row><Id>1</Id><Name></Row></Import>"},
        // Nodes without an element's name where a field belongs: each is a deviation, not a crash.
        {"CDATA where a field belongs", "<Import><Row><![CDATA[1]]></Row></Import>"},
        {"text where a field belongs", "<Import><Row>1<Name/><Price/></Row></Import>"},
        {"CDATA between rows", "<Import><Row><Id>1</Id><Name/><Price/></Row><![CDATA[x]]></Import>"},
        {"empty", ""},
        {"a DOCTYPE",
         "<!DOCTYPE Import [<!ENTITY e \"boom\">]><Import><Row><Id>&e;</Id><Name/><Price/></Row></Import>"},
        {"an external entity",
         "<!DOCTYPE Import SYSTEM "
         "\"http://127.0.0.1:9/x.dtd\"><Import><Row><Id>1</Id><Name/><Price/></Row></Import>"},
    };
    for (const auto& c : cases) EXPECT_FALSE(read(c.second).ok) << c.first;
}

TEST(XmlTableReader, RowsWalkedByTheirTableMeetTheSameDocumentChecks) {
    const std::pair<const char*, const char*> refused[] = {
        {"another root", "<Table><Row><a/></Row></Table>"},
        {"a child that is no Row", "<Import><Row><a/></Row><Line/></Import>"},
        {"not well-formed", "<Import><Row></Import>"},
        {"a DOCTYPE", "<!DOCTYPE Import [<!ENTITY e \"boom\">]><Import><Row><a>&e;</a></Row></Import>"},
    };
    for (const auto& c : refused) {
        // The callback accepts each row it gets, since ++rows is at least 1, so a false result
        // must come from the document itself.
        int rows = 0;
        EXPECT_FALSE(XmlTableReader::readRows(c.second, "t", [&](XmlTableReader::Row&, std::string&) {
            return ++rows > 0;
        })) << c.first;
    }
    // The walk hands over what the Row holds, past comments, and stops at the Row that fails.
    std::vector<std::string> seen;
    // In the first row, take gives "1", the comment is skipped and b adds "b:". The text 2 is then
    // left over, so atEnd is false and the callback fails; the rows with 3 and 4 are never
    // visited.
    const bool ok = XmlTableReader::readRows(
        "<Import><Row><a>1</a><!-- c --><b/>2</Row><Row><a>3</a></Row><Row><a>4</a></Row></Import>", "t",
        [&](XmlTableReader::Row& row, std::string& problem) {
            if (!row.nextIs("a")) {
                problem = row.misplaced("a");
                return false;
            }
            seen.push_back(row.take());
            if (row.nextIs("b")) seen.push_back("b:" + row.take());
            if (!row.atEnd()) {
                problem = row.misplaced("c");
                // The message is kept here as well because readRows returns only a bool to the
                // test.
                seen.push_back(problem);
                return false;
            }
            return true;
        });
    EXPECT_FALSE(ok);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "b:", "found text where <c> belongs (line 1)"}));
}

TEST(XmlTableReader, EntriesAreTheNamedChildrenAndAFailingOneStopsTheTable) {
    std::vector<std::string> seen;
    auto keep = [&](const XmlTableReader::Entry& entry, std::string& problem) {
        // The starting values tell a missing attribute from an empty one: a missing one returns
        // false and leaves the string alone, giving "b=absent", while an empty one overwrites it,
        // giving "=".
        std::string value = "unset";
        if (!entry.attribute("id", value)) {
            problem = "no id";
            return false;
        }
        std::string text = "absent";
        entry.attribute("text", text);
        seen.push_back(value + "=" + text);
        return true;
    };
    // Other elements and loose text are skipped here, whereas readRows and readMemory refuse them.
    EXPECT_TRUE(XmlTableReader::readEntries(
        R"(<T><E id="a" text="x"/><Other id="skipped"/>words<E id="" text=""/><E id="b"/></T>)", "t", "T",
        "E", keep));
    EXPECT_EQ(seen, (std::vector<std::string>{"a=x", "=", "b=absent"}));
    seen.clear();
    // The middle entry has no id, so keep returns false and b is not reached; a stays in seen.
    EXPECT_FALSE(XmlTableReader::readEntries(R"(<T><E id="a"/><E/><E id="b"/></T>)", "t", "T", "E", keep));
    EXPECT_EQ(seen, std::vector<std::string>{"a=absent"});
    EXPECT_FALSE(XmlTableReader::readEntries(R"(<U><E id="a"/></U>)", "t", "T", "E", keep));
    EXPECT_FALSE(XmlTableReader::readEntries("<T><E id=", "t", "T", "E", keep));
}

}  // namespace
