/*
 * Reads tables shaped as an Import root with Row children and turns their fields into records of
 * strings for a callback. readFile fetches the bytes and readMemory parses them, then walks the
 * Rows, checking each field's name against the expected order. Records are delivered during the
 * walk, so a false result can follow records the handler has already received; a caller needing
 * all or nothing must discard them itself.
 */
#include "Shell/XmlTableReader.h"

#include <libxml/tree.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/XmlReader.h"

namespace {

const char* const kTag = "XmlTable";

bool isElement(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE;
}
// Text nodes are not skipped, so any that the parser leaves between elements counts as a deviation
// and fails the read.
bool isIgnorable(const xmlNode* node) {
    return node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE;
}
bool hasName(const xmlNode* node, const char* name) {
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Gathers the text of the node and its descendants; an empty element yields "". The libxml2 copy
// is freed here, so records do not depend on the document.
std::string contentOf(const xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// Walks the Rows; `problem` says what deviated.
bool readRows(const xmlNode* root, const std::vector<std::string>& fieldNames,
              const XmlTableReader::RecordHandler& onRecord, std::string& problem) {
    if (!hasName(root, "Import")) {
        problem = "the root element is not Import";
        return false;
    }
    for (const xmlNode* row = root->children; row != nullptr; row = row->next) {
        if (isIgnorable(row)) continue;
        if (!isElement(row) || !hasName(row, "Row")) {
            problem = "a child of Import is not a Row (line " + std::to_string(row->line) + ")";
            return false;
        }
        std::vector<std::string> texts;
        for (const xmlNode* field = row->children; field != nullptr; field = field->next) {
            if (isIgnorable(field)) continue;
            // The index stays in range because texts is emptied as soon as it is full, and
            // readMemory rejects an empty field list beforehand.
            const std::string& expected = fieldNames[texts.size()];
            if (!isElement(field) || !hasName(field, expected.c_str())) {
                problem = "found " + engine::describeXmlNode(field) + " where <" + expected +
                          "> belongs (line " + std::to_string(field->line) + ")";
                return false;
            }
            texts.push_back(contentOf(field));
            // One Row may hold several records: with fields A and B, a Row of A B A B calls the
            // handler twice. The clear gives the moved-from vector a known empty state for the
            // next record.
            if (texts.size() == fieldNames.size()) {
                onRecord(XmlTableReader::Record(std::move(texts)));
                texts.clear();
            }
        }
        // Leftover fields mean an incomplete record. A Row without fields passes and yields
        // nothing, as does an Import without Rows.
        if (!texts.empty()) {
            problem = "a Row ends inside a record (line " + std::to_string(row->line) + ")";
            return false;
        }
    }
    return true;
}

}  // namespace

int XmlTableReader::Record::integer(std::size_t field, int emptyValue) const {
    const std::string& value = text(field);
    // emptyValue covers only an empty field. Text that does not start with a number gives 0, and
    // "12abc" gives 12.
    return value.empty() ? emptyValue : std::atoi(value.c_str());
}

float XmlTableReader::Record::decimal(std::size_t field) const {
    // Empty or non-numeric text gives 0. strtod follows the C locale's decimal separator.
    return static_cast<float>(std::strtod(text(field).c_str(), nullptr));
}

bool XmlTableReader::readFile(const std::string& fileName, const std::vector<std::string>& fieldNames,
                              const RecordHandler& onRecord) {
    std::string data;
    if (!engine::FileUtils::getInstance()->getFileData(fileName, data)) {
        ENGINE_LOGE(kTag, "%s: cannot be read", fileName.c_str());
        return false;
    }
    return readMemory(data, fileName, fieldNames, onRecord);
}

bool XmlTableReader::readMemory(const std::string& data, const std::string& name,
                                const std::vector<std::string>& fieldNames, const RecordHandler& onRecord) {
    if (fieldNames.empty()) {
        ENGINE_LOGE(kTag, "%s: read with no field names", name.c_str());
        return false;
    }
    std::string why;
    engine::XmlDocument document = engine::readXml(data, why);
    if (!document) {
        ENGINE_LOGE(kTag, "%s: %s", name.c_str(), why.c_str());
        return false;
    }
    // The root belongs to document, which must therefore outlive the walk.
    const xmlNode* root = xmlDocGetRootElement(document.get());
    std::string problem;
    if (root == nullptr) {
        problem = "no root element";
    } else if (readRows(root, fieldNames, onRecord, problem)) {
        return true;
    }
    ENGINE_LOGE(kTag, "%s: %s", name.c_str(), problem.c_str());
    return false;
}
