/*
 * Turns the two pattern files into lists of row numbers and paints one of them, drawn at random,
 * into the caller's matrix. Parsing checks only the order of the children and keeps each row as
 * one packed number. The digits are unpacked when a prop is used: getBlockInfo picks list, pattern
 * and base colour, and applyPattern does the painting.
 */
#include "Game/DiamondColorBlockInfo.h"

#include <stdlib.h>

#include <cstdlib>

#include "Shell/TableInstance.h"
#include "Shell/XmlTableReader.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace {

const char* const kTag = "DiamondColorBlock";
constexpr int kRows = 8;
constexpr int kColumns = 7;
constexpr int kColours = 5;
DiamondColorBlockInfo* s_instance = nullptr;

// A pattern ends after its eighth row, where its first row starts again, or with its Row.
bool readPatterns(XmlTableReader::Row& row, std::vector<DiamondColorBlockInfo::Pattern>& patterns,
                  std::string& problem) {
    DiamondColorBlockInfo::Pattern pattern;
    while (!row.atEnd()) {
        // Tested before the expected name below, which would refuse it: after three rows that name
        // is row_4, yet a new row_1 may close the short pattern. The empty test keeps the first
        // row_1 from storing a pattern without rows.
        if (!pattern.empty() && row.nextIs("row_1")) {
            patterns.push_back(pattern);
            pattern.clear();
        }
        const std::string expected = "row_" + std::to_string(pattern.size() + 1);
        if (!row.nextIs(expected)) {
            problem = row.misplaced(expected);
            return false;
        }
        pattern.push_back(std::atoi(row.take().c_str()));
        if (pattern.size() == kRows) {
            patterns.push_back(pattern);
            pattern.clear();
        }
    }
    // Only a pattern cut short is left here; applyPattern leaves the rows it lacks untouched.
    if (!pattern.empty()) patterns.push_back(pattern);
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
    if (!files->getFileData(kOneColorFile, one) || !files->getFileData(kFourColorFile, four)) {
        ENGINE_LOGE(kTag, "the colour-block patterns cannot be read: no recolouring this time");
        return false;
    }
    return parse(one, kOneColorFile, m_oneColor) && parse(four, kFourColorFile, m_fourColor);
}

bool DiamondColorBlockInfo::parse(const std::string& data, const std::string& name,
                                  std::vector<Pattern>& patterns) {
    patterns.clear();
    const bool ok = XmlTableReader::readRows(data, name, [&](XmlTableReader::Row& row, std::string& problem) {
        return readPatterns(row, patterns, problem);
    });
    // Patterns stored before the failing child go too, so a list holds a whole file or nothing.
    if (!ok) patterns.clear();
    return ok;
}

void DiamondColorBlockInfo::applyPattern(const Pattern& pattern, int base, int matrix[7][8]) {
    for (std::size_t i = 0; i < pattern.size() && i < static_cast<std::size_t>(kRows); ++i) {
        const int row = static_cast<int>(i);
        int rest = pattern[i];
        int column = kColumns - 1;
        for (; rest != 0 && column >= 0; --column) {
            // A negative number in the file gives negative digits; they still name a colour.
            const int digit = rest % 10;
            // With base 3 the number 192 gives column 6 (3 + 2) % 5 = 0, column 5 the mark 9 and
            // column 4 the colour 4; columns 3 to 0 then take 3. The second modulo lifts negative
            // remainders: base 1 and digit -2 give -1, then 4.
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
    // Must come before the draw, whose modulo would divide by zero on an empty list.
    if (!list || list->empty()) return false;
    const Pattern& pattern = (*list)[static_cast<std::size_t>(lrand48()) % list->size()];
    const int base = static_cast<int>(lrand48() % kColours);
    applyPattern(pattern, base, matrix);
    return true;
}
