#pragma once
// The pictures of the props that unlock with the player's level, "xml/ProUnclock.xml", in the order of
// the three unlock notices.
#include <string>
#include <vector>

#include "engine/base/Ref.h"

struct DeblockingDataStruct {
    int Id = 0;
    std::string pictureName;  // under "img/buyprop/"
    std::string secondName;   // no file element fills it; always ""
    int price = 0;
};

class DeblockingConfig : public engine::Ref {
public:
    static constexpr const char* kFileName = "xml/ProUnclock.xml";

    // Loaded on first use; null when the table cannot be loaded (the next call tries again).
    static DeblockingConfig* getInstance();
    // Drops the table; the next use reloads the file.
    static void freeInstance();

    // A copy of record `index` (0-based); zeros and empty texts for an index the table does not have.
    DeblockingDataStruct findObject(int index) const;
    int getCount() const { return static_cast<int>(m_records.size()); }

private:
    template <typename T>
    friend T* getTableInstance(T*&);
    DeblockingConfig() = default;
    bool load();

    std::vector<DeblockingDataStruct> m_records;
};
