/*
 * Loads the XML table that names each colour's animations and answers lookups by colour. The file
 * is read into memory, parsed into a tree and walked row by row; a row must open with its eight
 * fixed entries in order, and the numbered lists follow. Rows gather in a local vector that
 * replaces the caller's only once the whole document has been accepted, so a refused table changes
 * nothing.
 */
#include "Game/GameResource.h"

#include <libxml/tree.h>

#include <climits>
#include <memory>

#include "Shell/TableInstance.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/XmlReader.h"

// The rows carry optional, numbered list entries, which the shell's fixed-record table reader cannot
// express; the document is read with the same parser settings and the same refusals.

namespace {

const char* const kTag = "GameResource";

GameResource* s_instance = nullptr;

// readRow pairs these by index with its array of string fields, so both must keep the same order,
// which is also the order demanded of the file.
const char* const kFixedNames[] = {"normalcy",  "blink", "prompt",  "eliminate",
                                   "wrongProp", "bomb",  "bombbar", "explode"};

// The index is the list number in diamondResInfo, so the order must follow its LIST_ constants. It
// is also the order in which the lists are looked for in a row. A prefix left out would leave a
// null pointer at the end of the array.
const char* const kListPrefixes[diamondResInfo::LIST_COUNT] = {
    "comboState_",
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
    "chargeFourColorChangeEffect_",
};

bool hasName(const xmlNode* node, const char* name) {
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Comments and processing instructions may sit between elements.
const xmlNode* nextElementOrText(const xmlNode* node) {
    // Text nodes are not skipped: stray text reaches the type checks of the callers, which refuse
    // it among the rows and the fixed entries.
    while (node != nullptr && (node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE))
        node = node->next;
    return node;
}

std::string contentOf(const xmlNode* node) {
    // The library returns an allocated copy that the caller must free; a null result becomes an
    // empty string.
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

bool readRow(const xmlNode* row, diamondResInfo& info, std::string& problem) {
    std::string* fixed[] = {&info.normalcy,  &info.blink, &info.prompt,  &info.eliminate,
                            &info.wrongProp, &info.bomb,  &info.bombbar, &info.explode};
    const xmlNode* child = nextElementOrText(row->children);
    for (int i = 0; i < 8; ++i) {
        if (child == nullptr || child->type != XML_ELEMENT_NODE || !hasName(child, kFixedNames[i])) {
            problem = std::string("the entry ") + kFixedNames[i] + " is missing or out of order (line " +
                      std::to_string(row->line) + ")";
            return false;
        }
        *fixed[i] = contentOf(child);
        child = nextElementOrText(child->next);
    }
    // A list ends at the first child that does not carry its next number; that child is offered to the
    // lists after it.
    for (int list = 0; list < diamondResInfo::LIST_COUNT; ++list) {
        // A gap in the numbers ends more than its own list. After comboState_1, a comboState_3
        // does not match comboState_2, nor the first name of any later list, so it and everything
        // behind it in the row stay unread.
        for (int number = 1; number <= diamondResInfo::kMaxListEntries && child != nullptr; ++number) {
            std::string expected = kListPrefixes[list] + std::to_string(number);
            if (child->type != XML_ELEMENT_NODE || !hasName(child, expected.c_str())) break;
            std::string text = contentOf(child);
            // An empty entry uses up its number but is not stored, so later names move up: if
            // entry 1 is empty, entry 2 sits at index 0.
            if (!text.empty()) info.lists[list].push_back(text);
            child = nextElementOrText(child->next);
        }
    }
    // Children that no list took are left unread: they do not fail the row.
    return true;
}

}  // namespace

GameResource* GameResource::getInstance() {
    return getTableInstance(s_instance);
}

void GameResource::freeInstance() {
    freeTableInstance(s_instance);
}

diamondResInfo GameResource::getDiamondResByColor(int colour) const {
    if (colour < 0 || colour >= static_cast<int>(m_rows.size())) return diamondResInfo();
    return m_rows[colour];
}

bool GameResource::load() {
    std::string data;
    if (!engine::FileUtils::getInstance()->getFileData(kFileName, data)) {
        ENGINE_LOGE(kTag, "%s: cannot be read", kFileName);
        return false;
    }
    return parse(data, kFileName, m_rows);
}

bool GameResource::parse(const std::string& data, const std::string& name,
                         std::vector<diamondResInfo>& rows) {
    std::string why;
    engine::XmlDocument document = engine::readXml(data, why);
    if (!document) {
        ENGINE_LOGE(kTag, "%s: %s", name.c_str(), why.c_str());
        return false;
    }
    // The root and the rows point into the document, which has to live until the last row's text
    // has been copied out.
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (root == nullptr || !hasName(root, "Import")) {
        ENGINE_LOGE(kTag, "%s: the root element is not Import", name.c_str());
        return false;
    }
    std::vector<diamondResInfo> read;
    std::string problem;
    // File order gives the colour: the first Row is colour 0, the second colour 1. An Import
    // without rows is accepted here; the board checks the row count itself.
    for (const xmlNode* row = nextElementOrText(root->children); row != nullptr;
         row = nextElementOrText(row->next)) {
        if (row->type != XML_ELEMENT_NODE || !hasName(row, "Row")) {
            ENGINE_LOGE(kTag, "%s: a child of Import is not a Row (line %d)", name.c_str(), row->line);
            return false;
        }
        diamondResInfo info;
        if (!readRow(row, info, problem)) {
            ENGINE_LOGE(kTag, "%s: %s", name.c_str(), problem.c_str());
            return false;
        }
        read.push_back(std::move(info));
    }
    rows = std::move(read);
    return true;
}
