/*
 * Loads the coin packs from their XML file and hands out copies by index. The table helpers create
 * and free the singleton, and load decides whether the file is usable: it must be readable and
 * hold at least one pack.
 */
#include "Progress/CoinDataConfig.h"

#include "Shell/TableInstance.h"
#include "Shell/XmlTableReader.h"
#include "engine/base/Log.h"

namespace {
CoinDataConfig* g_instance = nullptr;
}

CoinDataConfig* CoinDataConfig::getInstance() {
    return getTableInstance(g_instance);
}

void CoinDataConfig::freeInstance() {
    freeTableInstance(g_instance);
}

bool CoinDataConfig::load() {
    static const std::vector<std::string> kFields = {"Id",         "BaseValueDescription",
                                                     "BaseValue",  "ExtraValueDescription",
                                                     "ExtraValue", "DollarDescription"};
    bool read = XmlTableReader::readFile(kFileName, kFields, [this](const XmlTableReader::Record& row) {
        // Column numbers follow the order of kFields, so a field inserted there shifts the ones
        // after it here.
        Coindata record;
        record.Id = row.integer(0);
        record.BaseValueDescription = row.text(1);
        record.BaseValue = row.integer(2);
        record.ExtraValueDescription = row.text(3);
        record.ExtraValue = row.integer(4);
        record.DollarDescription = row.text(5);
        m_records.push_back(std::move(record));
    });
    // A shop with no packs would sell nothing while looking whole: refused like an unreadable table.
    if (read && m_records.empty()) {
        ENGINE_LOGE("CoinDataConfig", "%s has no coin packs: the coin shop shows none", kFileName);
        // Returning false makes an empty table look to getInstance like one that failed to load.
        return false;
    }
    return read;
}

Coindata CoinDataConfig::findObject(int index) const {
    // Checked while still signed: a negative index cast to size_t would become a huge one.
    if (index < 0 || index >= getCount()) return Coindata();
    return m_records[static_cast<std::size_t>(index)];
}
