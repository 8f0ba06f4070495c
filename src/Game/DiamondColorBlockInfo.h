#pragma once
// The colour-block patterns of the recolouring props: one-colour blocks ("xml/DiamondOneColorBlock.xml")
// and four-colour blocks ("xml/DiamondFourColorBlock.xml"). Loaded on first use; both files must load,
// or getInstance gives null (and tries again on its next call).
//
// A pattern is up to eight integers, one per board row from row 0 up. The decimal digits of a row,
// read from the last one backwards, give columns 6, 5, 4 …: 9 leaves the cell as it is, 0-4 is an
// offset added to a base colour drawn for each use; the columns left of the first digit take the base
// colour itself. So 0 paints the whole row in the base colour and 9999999 leaves it alone.
//
// In a file, a Row holds children "row_1" … "row_8" in that order; after "row_8", or at a new "row_1",
// a new pattern begins, and a Row that ends early ends its pattern there. Any other child fails the
// load. Main thread only.
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class DiamondColorBlockInfo : public engine::Ref {
public:
    static constexpr const char* kOneColorFile = "xml/DiamondOneColorBlock.xml";
    static constexpr const char* kFourColorFile = "xml/DiamondFourColorBlock.xml";
    static constexpr int kOneColor = 1;
    static constexpr int kFourColor = 4;
    static constexpr int kUnchanged = 9;

    using Pattern = std::vector<int>;

    static DiamondColorBlockInfo* getInstance();
    static void freeInstance();

    // Writes a pattern of `kind` drawn at random, in a base colour drawn at random, into `matrix`
    // (which the caller has set to 9 everywhere). False, and the matrix untouched, for an unknown kind
    // or when the kind has no pattern.
    bool getBlockInfo(int matrix[7][8], int kind) const;
    // Writes one given pattern in a given base colour.
    static void applyPattern(const Pattern& pattern, int base, int matrix[7][8]);

    const std::vector<Pattern>& getOneColorPatterns() const { return m_oneColor; }
    const std::vector<Pattern>& getFourColorPatterns() const { return m_fourColor; }

    // Reads one pattern file held in memory; `name` labels the error line. False when it deviates.
    static bool parse(const std::string& data, const std::string& name, std::vector<Pattern>& patterns);

private:
    template <typename T>
    friend T* getTableInstance(T*&);
    DiamondColorBlockInfo() = default;
    bool load();

    std::vector<Pattern> m_oneColor;
    std::vector<Pattern> m_fourColor;
};
