#include "Game/GameResource.h"

#include "Shell/TableInstance.h"
#include "Shell/XmlTableReader.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

// A row is one record of eight fixed entries followed by optional, numbered list entries, so the rows
// are walked here rather than read as fixed records.

namespace {

const char* const kTag = "GameResource";

GameResource* s_instance = nullptr;

// readRow pairs these by index with its array of string fields, so both must keep the same order,
// which is also the order demanded of the file.
const char* const kFixedNames[] = {"normalcy",  "blink", "prompt",  "eliminate",
                                   "wrongProp", "bomb",  "bombbar", "explode"};

// The index is the list number in diamondResInfo, so the order must follow its LIST_ constants. It
// is also the order in which the lists are looked for in a row. A prefix left out would leave a
// null pointer at the end of the array.
const char* const kListPrefixes[diamondResInfo::LIST_COUNT] = {
    "comboState_",
    "freeTimePrompt_",
    "freeTimeEffect_",
    "chargeTimePrompt_",
    "chargeTimeEffect_",
    "freeScorePrompt_",
    "freeScoreEffect_",
    "chargeScorePrompt_",
    "chargeScoreEffect_",
    "freeOneColorChangePrompt_",
    "freeOneColorChangeEffect_",
    "chargeOneColorChangePrompt_",
    "chargeOneColorChangeEffect_",
    "freeFourColorChangePrompt_",
    "freeFourColorChangeEffect_",
    "chargeFourColorChangePrompt_",
    "chargeFourColorChangeEffect_",
};

bool readRow(XmlTableReader::Row& row, diamondResInfo& info, std::string& problem) {
    std::string* fixed[] = {&info.normalcy,  &info.blink, &info.prompt,  &info.eliminate,
                            &info.wrongProp, &info.bomb,  &info.bombbar, &info.explode};
    for (int i = 0; i < 8; ++i) {
        if (!row.nextIs(kFixedNames[i])) {
            problem = row.misplaced(kFixedNames[i]);
            return false;
        }
        *fixed[i] = row.take();
    }
    // A list ends at the first child that does not carry its next number; that child is offered to the
    // lists after it.
    for (int list = 0; list < diamondResInfo::LIST_COUNT; ++list) {
        for (int number = 1; number <= diamondResInfo::kMaxListEntries && !row.atEnd(); ++number) {
            if (!row.nextIs(kListPrefixes[list] + std::to_string(number))) break;
            std::string text = row.take();
            if (!text.empty()) info.lists[list].push_back(text);
        }
    }
    // Children that no list took are left unread: they do not fail the row.
    return true;
}

}  // namespace

GameResource* GameResource::getInstance() {
    return getTableInstance(s_instance);
}

void GameResource::freeInstance() {
    freeTableInstance(s_instance);
}

diamondResInfo GameResource::getDiamondResByColor(int colour) const {
    if (colour < 0 || colour >= static_cast<int>(m_rows.size())) return diamondResInfo();
    return m_rows[colour];
}

bool GameResource::load() {
    std::string data;
    if (!engine::FileUtils::getInstance()->getFileData(kFileName, data)) {
        ENGINE_LOGE(kTag, "%s: cannot be read", kFileName);
        return false;
    }
    return parse(data, kFileName, m_rows);
}

bool GameResource::parse(const std::string& data, const std::string& name,
                         std::vector<diamondResInfo>& rows) {
    std::vector<diamondResInfo> read;
    const bool ok = XmlTableReader::readRows(data, name, [&](XmlTableReader::Row& row, std::string& problem) {
        diamondResInfo info;
        if (!readRow(row, info, problem)) return false;
        read.push_back(std::move(info));
        return true;
    });
    if (ok) rows = std::move(read);
    return ok;
}
