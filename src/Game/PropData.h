#pragma once
// The prop tables of a round: every reward record ("xml/rewardPropData.xml") and every colour record
// ("xml/changeColorPropData.xml"), each split by kind in file order. Loaded on first use; both files
// must load, or getInstance gives null (and tries again on its next call). The shop's dialogs free it
// when they close; the next use reloads it.
//
// The by-level lookups expect their list in ascending unlockLevel: the record whose bracket
// [its unlockLevel, the next record's) holds the level, the last record for every level from its own
// up, and an empty record (id 0) below the first.
//
// Main thread only.
#include <string>
#include <vector>

#include "Game/AddRewardPropInfo.h"
#include "Game/ChangeColorPropInfo.h"
#include "engine/base/Ref.h"

class PropData : public engine::Ref {
public:
    static constexpr const char* kRewardFile = "xml/rewardPropData.xml";
    static constexpr const char* kChangeColorFile = "xml/changeColorPropData.xml";

    static PropData* getInstance();
    static void freeInstance();

    // unlockLevel 0.
    const std::vector<AddRewardPropInfo>& getFreeRewardPropVec() const { return m_freeRewards; }
    // Bought score props (type 0) and time props (type 1).
    const std::vector<AddRewardPropInfo>& getScoresPropVec() const { return m_scoreRewards; }
    const std::vector<AddRewardPropInfo>& getTimePropVec() const { return m_timeRewards; }
    const std::vector<ChangeColorPropInfo>& getFreeChangeColorPropVec() const { return m_freeColors; }
    const std::vector<ChangeColorPropInfo>& getChangeColorOneBlockPropVec() const { return m_oneBlockColors; }
    const std::vector<ChangeColorPropInfo>& getChangeColorFourBlockPropVec() const {
        return m_fourBlockColors;
    }

    AddRewardPropInfo getRewardTimeDataByLevel(int level) const;
    AddRewardPropInfo getRewardScoresDataByLevel(int level) const;
    ChangeColorPropInfo getChangeColorOneBlockByLevle(int level) const;
    ChangeColorPropInfo getChangeColorFourBlockByLevel(int level) const;

    // Reads both tables held in memory into `into`; false when either deviates from its layout.
    static bool parse(const std::string& rewards, const std::string& colours, PropData& into);

private:
    template <typename T>
    friend T* getTableInstance(T*&);
    PropData() = default;
    bool load();
    void clearLists();

    std::vector<AddRewardPropInfo> m_freeRewards;
    std::vector<AddRewardPropInfo> m_scoreRewards;
    std::vector<AddRewardPropInfo> m_timeRewards;
    std::vector<ChangeColorPropInfo> m_freeColors;
    std::vector<ChangeColorPropInfo> m_oneBlockColors;
    std::vector<ChangeColorPropInfo> m_fourBlockColors;
};
