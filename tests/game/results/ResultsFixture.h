#pragma once
// The menu as a finished round leaves it: the shipped result layouts, the round's figures put in by
// the test, a player at a chosen level with chosen experience, and an achievement table written for
// the test (every level out of reach unless the test places a threshold).
#include <stdlib.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../frontend/FrontendFixture.h"
#include "Dialogs/AchievementDialog.h"
#include "Dialogs/LevelUpDialog.h"
#include "Dialogs/MyScoreDialog.h"
#include "Progress/AchievementConfig.h"
#include "engine/scene/ControlButton.h"

struct AchievementRow {
    int condition = 1000000000;  // out of reach
    int prizeKind = 1;
    int prize = 0;
    std::string icon = "img_achv_rounds_1";
    std::string description = "a row";
    std::string unit = "EXP";
};

class ResultsFixture : public FrontendFixture {
protected:
    static constexpr int kTableRows = 45;

    void SetUp() override {
        FrontendFixture::SetUp();
        AchievementConfig::freeInstance();
        rows.assign(kTableRows, AchievementRow());
        MyScoreDialog::setRoundSource([this] { return round; });
    }

    void TearDown() override {
        MyScoreDialog::setRoundSource(nullptr);
        AchievementConfig::freeInstance();
        FrontendFixture::TearDown();
    }

    // The table row of a type's level (from 1); bookRound() writes the table.
    AchievementRow& rowOf(int type, int level) {
        return rows[AchievementManager::getFirstRow(type) + level - 1];
    }

    void writeAchievementTable() {
        std::ostringstream xml;
        xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Import>\n";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const AchievementRow& row = rows[i];
            xml << "<Row><id>" << i + 1 << "</id><AchievementName>" << row.icon
                << "</AchievementName><Description>" << row.description
                << "</Description><AchievementType>0</AchievementType><condition>" << row.condition
                << "</condition><Type>" << row.prizeKind << "</Type><Number>" << row.prize
                << "</Number><Unit>" << row.unit << "</Unit></Row>\n";
        }
        xml << "</Import>\n";
        std::filesystem::path file = m_root / "layouts" / "xml" / "AchievementEN.xml";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << xml.str();
    }

    void startAt(int level, int exp) {
        PlayerProfile::saveLevel(level);
        PlayerProfile::saveExp(exp);
    }

    // Writes the table, opens the menu on the round's results and waits for the booking.
    MyScoreDialog* bookRound() {
        writeAchievementTable();
        menu = openMenu(FrontendManager::ENTRY_MY_SCORE);
        MyScoreDialog* dialog = scoreDialog();
        if (!dialog) return nullptr;
        for (int i = 0; i < 120 && !dialog->isBooked(); ++i) frames(1);
        return dialog;
    }

    static MyScoreDialog* scoreDialog() { return menuLayer() ? menuLayer()->getMyScoreDialog() : nullptr; }
    static LevelUpDialog* levelUpDialog() { return menuLayer() ? menuLayer()->getLevelUpDialog() : nullptr; }
    static AchievementDialog* achievementDialog() {
        return menuLayer() ? menuLayer()->getAchievementDialog() : nullptr;
    }

    std::string state() const { return menu ? menu->getFSM()->GetCurrentState() : ""; }

    // Presses the button of `selector` inside `root`; false when there is none.
    static bool press(engine::Node* root, const std::string& selector) {
        if (!root) return false;
        if (auto* button = dynamic_cast<engine::ControlButton*>(root);
            button && button->getSelectorName() == selector) {
            button->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
            return true;
        }
        for (engine::Node* child : root->getChildren())
            if (press(child, selector)) return true;
        return false;
    }

    // Steps frames until the machine is in `name`, at most `limit` frames; whether it got there.
    bool waitForState(const std::string& name, int limit = 120) {
        for (int i = 0; i < limit && state() != name; ++i) frames(1);
        return state() == name;
    }

    int soundsOf(SoundId id) const {
        int count = 0;
        for (const auto& call : m_sound->callsOf(engine::RecordingSoundEngine::Op::PlayEffect))
            if (call.path == SoundManager::sSoundName[id]) ++count;
        return count;
    }

    // What the next bonus draw after srand48(seed) gives.
    static int drawAfterSeed(long seed) {
        srand48(seed);
        return static_cast<int>(lrand48() % 4) + 1;
    }

    MyScoreDialog::RoundFigures round;
    std::vector<AchievementRow> rows;
    FrontendManager* menu = nullptr;
};
