#pragma once
// The diamond resource table, "xml/GlintfallResource.xml": row n names the animations of piece colour n
// (idle, expression, hint, clear, wrong hit, bomb, explosion, combo clear) and the lists for the combo
// fire and every prop type. The names are keys of AnimResManager; this table only maps colours and uses
// to names.
#include <string>
#include <vector>

#include "Game/diamondResInfo.h"
#include "engine/base/Ref.h"

class GameResource : public engine::Ref {
public:
    static constexpr const char* kFileName = "xml/GlintfallResource.xml";
    // Colours 0-4 each need their row.
    static constexpr int kMinRows = 5;

    // Loaded on first use; null when the table cannot be loaded (the next call tries again).
    static GameResource* getInstance();
    // Drops the table; the next use reloads the file.
    static void freeInstance();

    // A copy of row `colour`; an empty row for a colour outside the table.
    diamondResInfo getDiamondResByColor(int colour) const;
    std::vector<diamondResInfo> getAllDiamondRes() const { return m_rows; }
    int getRowCount() const { return static_cast<int>(m_rows.size()); }

    // Parses a whole table held in memory; `name` labels the error line. False (and `rows` untouched)
    // when the table deviates from its layout.
    static bool parse(const std::string& data, const std::string& name, std::vector<diamondResInfo>& rows);

private:
    template <typename T>
    friend T* getTableInstance(T*&);
    GameResource() = default;
    bool load();

    std::vector<diamondResInfo> m_rows;
};
