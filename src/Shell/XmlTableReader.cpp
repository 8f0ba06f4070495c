/*
 * Parses table bytes into a libxml2 tree and walks it, handing pieces to the caller's handler.
 * readFile feeds readMemory, which cuts the Rows it gets from readRows into records; readEntries
 * is a separate walk with the same parsing and error reporting. The tree lives in a local of the
 * walking method, so a Row or Entry, which only points into it, is dead once the call returns,
 * while a Record owns its texts. Handlers run as the walk goes, so a failure further on does not
 * undo what they already received.
 */
#include "Shell/XmlTableReader.h"

#include <libxml/tree.h>

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/XmlReader.h"

namespace {

const char* const kTag = "XmlTable";

bool isElement(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE;
}
// Text nodes are not in this list: stray text between two fields stays in the walk and makes
// nextIs fail.
bool isIgnorable(const xmlNode* node) {
    return node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE;
}
bool hasName(const xmlNode* node, const char* name) {
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}
const xmlNode* skipIgnorable(const xmlNode* node) {
    while (node != nullptr && isIgnorable(node)) node = node->next;
    return node;
}
std::string lineOf(const xmlNode* node) {
    return "(line " + std::to_string(node->line) + ")";
}

std::string contentOf(const xmlNode* node) {
    // libxml2 returns an allocated copy that must be freed here. It joins the text of nested
    // elements, so <Id>1<b>2</b></Id> reads as "12".
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// The document's root element, or null with `problem` said; `document` keeps it alive.
const xmlNode* rootOf(const std::string& data, engine::XmlDocument& document, std::string& problem) {
    document = engine::readXml(data, problem);
    if (!document) return nullptr;
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (root == nullptr) problem = "no root element";
    return root;
}

// Always false, so that a caller can log and give up in one return statement.
bool fail(const std::string& name, const std::string& problem) {
    ENGINE_LOGE(kTag, "%s: %s", name.c_str(), problem.c_str());
    return false;
}

}  // namespace

// Only an empty text gives emptyValue. With emptyValue -1, "" gives -1, but "abc" gives 0 and
// "12abc" gives 12, as atoi stops at the first character that does not fit.
int XmlTableReader::Record::integer(std::size_t field, int emptyValue) const {
    const std::string& value = text(field);
    return value.empty() ? emptyValue : std::atoi(value.c_str());
}

float XmlTableReader::Record::decimal(std::size_t field) const {
    return static_cast<float>(std::strtod(text(field).c_str(), nullptr));
}

// m_next never rests on a comment or processing instruction: it is moved past them here and again
// in take, so null means that no field is left. An empty Row starts at its end.
XmlTableReader::Row::Row(const xmlNode* row) : m_row(row), m_next(skipIgnorable(row->children)) {}

bool XmlTableReader::Row::nextIs(const std::string& name) const {
    return m_next != nullptr && isElement(m_next) && hasName(m_next, name.c_str());
}

// Takes whatever node is next without looking at its kind or name, so ask nextIs first when the
// name matters.
std::string XmlTableReader::Row::take() {
    if (m_next == nullptr) return "";
    std::string text = contentOf(m_next);
    m_next = skipIgnorable(m_next->next);
    return text;
}

std::string XmlTableReader::Row::misplaced(const std::string& name) const {
    // With no child left to point at, the Row's own line is reported.
    if (m_next == nullptr) return "a Row ends where <" + name + "> belongs " + lineOf(m_row);
    return "found " + engine::describeXmlNode(m_next) + " where <" + name + "> belongs " + lineOf(m_next);
}

bool XmlTableReader::Entry::attribute(const char* name, std::string& value) const {
    // The table's elements are never changed; libxml2 only reads through its non-const pointer.
    xmlNode* element = const_cast<xmlNode*>(m_element);
    const xmlChar* key = reinterpret_cast<const xmlChar*>(name);
    // Asking for presence first keeps a missing attribute, which returns false, apart from an
    // empty one, which returns true and sets value to "".
    if (!xmlHasProp(element, key)) return false;
    xmlChar* text = xmlGetProp(element, key);
    value = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return true;
}

int XmlTableReader::Entry::line() const {
    return m_element->line;
}

bool XmlTableReader::readFile(const std::string& fileName, const std::vector<std::string>& fieldNames,
                              const RecordHandler& onRecord) {
    std::string data;
    if (!engine::FileUtils::getInstance()->getFileData(fileName, data))
        return fail(fileName, "cannot be read");
    return readMemory(data, fileName, fieldNames, onRecord);
}

bool XmlTableReader::readMemory(const std::string& data, const std::string& name,
                                const std::vector<std::string>& fieldNames, const RecordHandler& onRecord) {
    // With no names the inner loop would take nothing, and a Row with children would never reach
    // its end.
    if (fieldNames.empty()) return fail(name, "read with no field names");
    return readRows(data, name, [&](Row& row, std::string& problem) {
        // One pass is one record. With the fields Id and Type, a Row holding Id, Type, Id, Type
        // gives two records, and an empty Row gives none.
        while (!row.atEnd()) {
            std::vector<std::string> texts;
            for (const std::string& field : fieldNames) {
                if (!row.nextIs(field)) {
                    // Tells a wrong element from a Row that is cut short. With the fields Id, Type
                    // and Number, a Row holding just Id and Type ends inside a record, while Id
                    // followed by Number reports the Number found where Type belongs.
                    problem = texts.empty() || !row.atEnd()
                                  ? row.misplaced(field)
                                  : "a Row ends inside a record " + lineOf(row.m_row);
                    return false;
                }
                texts.push_back(row.take());
            }
            // Reached only with every field present, so a partial record is never handed over.
            onRecord(Record(std::move(texts)));
        }
        return true;
    });
}

bool XmlTableReader::readRows(const std::string& data, const std::string& name, const RowHandler& onRow) {
    // Owns every node the walk below touches, so it has to outlive the loop and the Row objects.
    engine::XmlDocument document;
    std::string problem;
    const xmlNode* root = rootOf(data, document, problem);
    if (root == nullptr) return fail(name, problem);
    if (!hasName(root, "Import")) return fail(name, "the root element is not Import");
    for (const xmlNode* node = skipIgnorable(root->children); node != nullptr;
         node = skipIgnorable(node->next)) {
        if (!isElement(node) || !hasName(node, "Row"))
            return fail(name, "a child of Import is not a Row " + lineOf(node));
        Row row(node);
        if (!onRow(row, problem)) return fail(name, problem);
    }
    return true;
}

bool XmlTableReader::readEntries(const std::string& data, const std::string& name, const char* rootName,
                                 const char* entryName, const EntryHandler& onEntry) {
    engine::XmlDocument document;
    std::string problem;
    const xmlNode* root = rootOf(data, document, problem);
    if (root == nullptr) return fail(name, problem);
    if (!hasName(root, rootName)) return fail(name, std::string("the root element is not ") + rootName);
    for (const xmlNode* node = root->children; node != nullptr; node = node->next) {
        // More lenient than readRows: text, comments and elements of other names are skipped, and
        // a root without a single matching entry still succeeds.
        if (!isElement(node) || !hasName(node, entryName)) continue;
        if (!onEntry(Entry(node), problem)) return fail(name, problem);
    }
    return true;
}
