/*
 * Loads reward rows from an XML table into memory and hands them out by position, through one
 * shared instance.
 */
#include "Progress/getRewardConfig.h"

#include <string>

#include "Shell/TableInstance.h"
#include "Shell/XmlTableReader.h"

namespace {
getRewardConfig* g_instance = nullptr;
}

getRewardConfig* getRewardConfig::getInstance() {
    return getTableInstance(g_instance);
}

void getRewardConfig::freeInstance() {
    freeTableInstance(g_instance);
}

bool getRewardConfig::load() {
    static const std::vector<std::string> kFields = {"Id", "Type", "Number"};
    return XmlTableReader::readFile(kFileName, kFields, [this](const XmlTableReader::Record& row) {
        // The column numbers follow the order of kFields, so the two have to change together.
        m_records.push_back(getRewardData{row.integer(0), row.integer(1), row.integer(2)});
    });
}

getRewardData getRewardConfig::getRewardbyId(short index) const {
    // A negative index turns into a huge unsigned number, −1 into 4294967295, so the single check
    // below rejects both ends and returns a default record. The index is the row's position from
    // 0; the Id column is not compared.
    unsigned int position = static_cast<unsigned int>(static_cast<int>(index));
    if (position >= m_records.size()) return getRewardData();
    return m_records[position];
}
