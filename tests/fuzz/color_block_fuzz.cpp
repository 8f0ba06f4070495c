// Feeds arbitrary bytes to the colour-block pattern reader, then paints every pattern it read onto a
// board in every base colour. A pattern has one to eight rows; painted, it leaves each cell a colour
// (0-4) or unchanged (9), and the rows it has no number for untouched.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Game/DiamondColorBlockInfo.h"

namespace {

constexpr int kColumns = 7;
constexpr int kRows = 8;

void paintAndCheck(const DiamondColorBlockInfo::Pattern& pattern, int base) {
    int matrix[kColumns][kRows];
    for (auto& column : matrix)
        for (int& cell : column) cell = DiamondColorBlockInfo::kUnchanged;
    DiamondColorBlockInfo::applyPattern(pattern, base, matrix);
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            const int cell = matrix[column][row];
            const bool colour = cell >= 0 && cell <= 4;
            if (!colour && cell != DiamondColorBlockInfo::kUnchanged) std::abort();
            if (row >= static_cast<int>(pattern.size()) && cell != DiamondColorBlockInfo::kUnchanged)
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<DiamondColorBlockInfo::Pattern> patterns;
    if (!DiamondColorBlockInfo::parse(input, "fuzz", patterns)) {
        if (!patterns.empty()) std::abort();
        return 0;
    }
    for (const DiamondColorBlockInfo::Pattern& pattern : patterns) {
        if (pattern.empty() || pattern.size() > static_cast<size_t>(kRows)) std::abort();
        for (int base = 0; base < 5; ++base) paintAndCheck(pattern, base);
    }
    return 0;
}
