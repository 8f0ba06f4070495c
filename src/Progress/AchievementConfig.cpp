/*
 * Loads the achievement table from its XML file into a list and hands out copies of its records by
 * index. The table helpers manage the singleton, while load gives the reader the element names and
 * a callback that appends one record per row.
 */
#include "Progress/AchievementConfig.h"

#include "Shell/TableInstance.h"
#include "Shell/XmlTableReader.h"

namespace {
AchievementConfig* g_instance = nullptr;
}

AchievementConfig* AchievementConfig::getInstance() {
    return getTableInstance(g_instance);
}

void AchievementConfig::freeInstance() {
    freeTableInstance(g_instance);
}

bool AchievementConfig::load() {
    static const std::vector<std::string> kFields = {
        "id", "AchievementName", "Description", "AchievementType", "condition", "Type", "Number", "Unit"};
    return XmlTableReader::readFile(kFileName, kFields, [this](const XmlTableReader::Record& row) {
        // The numbers passed to `row` are positions in kFields, so the two must change together.
        achievementData record;
        record.id = row.integer(0);
        record.achievementName = row.text(1);
        record.description = row.text(2);
        record.achievementType = row.integer(3, -1);
        record.condition = row.integer(4);
        record.type = row.integer(5);
        record.number = row.integer(6);
        record.unit = row.text(7);
        m_records.push_back(std::move(record));
    });
}

achievementData AchievementConfig::findAchievementdata(int index) const {
    if (index < 0 || index >= returnsize()) return achievementData();
    return m_records[static_cast<std::size_t>(index)];
}
