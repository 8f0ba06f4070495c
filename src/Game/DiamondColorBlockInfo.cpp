/*
 * Loads the recolouring patterns from two XML files and paints a randomly drawn one into a 7 by 8
 * colour matrix. load reads both files, parse turns each into a list through readPatterns, and
 * getBlockInfo later draws from the lists and lets applyPattern decode the digits. The matrix is
 * indexed column first, then row. Failures are logged and reported as false, and a file that fails
 * leaves its list empty.
 */
#include "Game/DiamondColorBlockInfo.h"

#include <libxml/tree.h>
#include <stdlib.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "Shell/TableInstance.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/XmlReader.h"

namespace {

const char* const kTag = "DiamondColorBlock";
constexpr int kRows = 8;
constexpr int kColumns = 7;
constexpr int kColours = 5;
DiamondColorBlockInfo* s_instance = nullptr;

bool named(const xmlNode* node, const std::string& name) {
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name.c_str())) == 0;
}

// Comments and processing instructions may stand anywhere between the elements. Text is not
// skipped, so a text node that reaches the loops below fails the load.
bool skipped(const xmlNode* node) {
    return node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE;
}

int valueOf(const xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    // Missing or non-numeric content counts as 0, which paints the whole row in the base colour.
    int value = content ? std::atoi(reinterpret_cast<const char*>(content)) : 0;
    xmlFree(content);
    return value;
}

bool readPatterns(const xmlNode* root, std::vector<DiamondColorBlockInfo::Pattern>& patterns,
                  std::string& problem) {
    if (!named(root, "Import")) {
        problem = "the root element is not Import";
        return false;
    }
    for (const xmlNode* row = root->children; row; row = row->next) {
        if (skipped(row)) continue;
        if (row->type != XML_ELEMENT_NODE || !named(row, "Row")) {
            problem = "a child of Import is not a Row (line " + std::to_string(row->line) + ")";
            return false;
        }
        DiamondColorBlockInfo::Pattern pattern;
        for (const xmlNode* child = row->children; child; child = child->next) {
            if (skipped(child)) continue;
            // A new row_1 closes a pattern of fewer than eight rows: row_1, row_2, row_1 stores a
            // two-row pattern and starts the next. With an empty pattern, row_1 is simply the
            // expected child.
            const bool restart = !pattern.empty() && child->type == XML_ELEMENT_NODE && named(child, "row_1");
            if (restart) {
                patterns.push_back(pattern);
                pattern.clear();
            }
            const std::string expected = "row_" + std::to_string(pattern.size() + 1);
            if (child->type != XML_ELEMENT_NODE || !named(child, expected)) {
                problem = "found " + engine::describeXmlNode(child) + " where <" + expected +
                          "> belongs (line " + std::to_string(child->line) + ")";
                return false;
            }
            pattern.push_back(valueOf(child));
            if (pattern.size() == kRows) {
                patterns.push_back(pattern);
                pattern.clear();
            }
        }
        if (!pattern.empty()) patterns.push_back(pattern);
    }
    return true;
}

}  // namespace

DiamondColorBlockInfo* DiamondColorBlockInfo::getInstance() {
    return getTableInstance(s_instance);
}

void DiamondColorBlockInfo::freeInstance() {
    freeTableInstance(s_instance);
}

bool DiamondColorBlockInfo::load() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string one;
    std::string four;
    // Both files are read before either is parsed, so a missing second file fails the load with
    // nothing parsed.
    if (!files->getFileData(kOneColorFile, one) || !files->getFileData(kFourColorFile, four)) {
        ENGINE_LOGE(kTag, "the colour-block patterns cannot be read: no recolouring this time");
        return false;
    }
    return parse(one, kOneColorFile, m_oneColor) && parse(four, kFourColorFile, m_fourColor);
}

bool DiamondColorBlockInfo::parse(const std::string& data, const std::string& name,
                                  std::vector<Pattern>& patterns) {
    patterns.clear();
    std::string why;
    engine::XmlDocument document = engine::readXml(data, why);
    if (!document) {
        ENGINE_LOGE(kTag, "%s: %s", name.c_str(), why.c_str());
        return false;
    }
    const xmlNode* root = xmlDocGetRootElement(document.get());
    // This text stands when there is no root, since readPatterns is then not called to replace it.
    std::string problem = "no root element";
    if (root && readPatterns(root, patterns, problem)) return true;
    ENGINE_LOGE(kTag, "%s: %s", name.c_str(), problem.c_str());
    // readPatterns stores patterns as it goes, so an error late in the file would otherwise leave
    // the earlier ones behind.
    patterns.clear();
    return false;
}

void DiamondColorBlockInfo::applyPattern(const Pattern& pattern, int base, int matrix[7][8]) {
    // A pattern with fewer than eight rows leaves the remaining rows of the matrix as the caller
    // set them.
    for (std::size_t i = 0; i < pattern.size() && i < static_cast<std::size_t>(kRows); ++i) {
        const int row = static_cast<int>(i);
        int rest = pattern[i];
        int column = kColumns - 1;
        // With base 3, the row 1299 leaves columns 6 and 5 alone, gives column 4 colour (3 + 2) %
        // 5 = 0 and column 3 colour 4; columns 2 to 0 then take 3 in the loop below.
        for (; rest != 0 && column >= 0; --column) {
            // A negative number in the file gives negative digits; they still name a colour.
            const int digit = rest % 10;
            matrix[column][row] =
                digit == kUnchanged ? kUnchanged : ((base + digit) % kColours + kColours) % kColours;
            rest /= 10;
        }
        for (; column >= 0; --column) matrix[column][row] = base;
    }
}

bool DiamondColorBlockInfo::getBlockInfo(int matrix[7][8], int kind) const {
    const std::vector<Pattern>* list = kind == kOneColor    ? &m_oneColor
                                       : kind == kFourColor ? &m_fourColor
                                                            : nullptr;
    // The empty check also keeps the modulo below from dividing by zero.
    if (!list || list->empty()) return false;
    const Pattern& pattern = (*list)[static_cast<std::size_t>(lrand48()) % list->size()];
    const int base = static_cast<int>(lrand48() % kColours);
    applyPattern(pattern, base, matrix);
    return true;
}
