/*
 * Loads the unlock pictures and prices from their XML file into a list and hands out copies by
 * index, with the singleton managed by the table helpers.
 */
#include "Progress/DeblockingConfig.h"

#include "Shell/TableInstance.h"
#include "Shell/XmlTableReader.h"

namespace {
DeblockingConfig* g_instance = nullptr;
}

DeblockingConfig* DeblockingConfig::getInstance() {
    return getTableInstance(g_instance);
}

void DeblockingConfig::freeInstance() {
    freeTableInstance(g_instance);
}

bool DeblockingConfig::load() {
    static const std::vector<std::string> kFields = {"Id", "pictureName", "price"};
    return XmlTableReader::readFile(kFileName, kFields, [this](const XmlTableReader::Record& row) {
        // Filled by position in kFields; secondName has no column and keeps its empty default.
        DeblockingDataStruct record;
        record.Id = row.integer(0);
        record.pictureName = row.text(1);
        record.price = row.integer(2);
        m_records.push_back(std::move(record));
    });
}

DeblockingDataStruct DeblockingConfig::findObject(int index) const {
    // Also covers an empty table, where getCount() is 0 and index 0 is already outside.
    if (index < 0 || index >= getCount()) return DeblockingDataStruct();
    return m_records[static_cast<std::size_t>(index)];
}
