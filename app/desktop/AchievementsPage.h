#pragma once
// The desktop's page of the player's achievements, where a phone's host opens its portal's
// achievements page (the menu's star button): every kind of achievement with its picture, the next
// goal (or the last, once every level is reached) and the levels reached. It stands over the running
// scene and takes every touch and key while it is up; a tap or Back closes it.
//
// Threading: game thread only.
#include <string>
#include <vector>

#include "engine/scene/Layer.h"

class AchievementsPage : public engine::Layer {
public:
    // One row of the page, as shown.
    struct Row {
        std::string icon;         // the picture's file
        std::string description;  // the goal shown
        int reached = 0;          // levels reached
        int levels = 0;           // levels of the kind
    };

    // Puts the page over the running scene; the page already up when there is one. Null without a
    // running scene.
    static AchievementsPage* show();
    // The page up now, or null.
    static AchievementsPage* current();

    // What the page shows, one row per kind of achievement that has levels.
    const std::vector<Row>& rows() const { return m_rows; }
    void close();

    bool ccTouchBegan(engine::Touch* touch) override;
    void ccTouchEnded(engine::Touch* touch) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    bool swallowsKeys() const override { return true; }
    void onExit() override;

private:
    AchievementsPage() = default;
    bool init() override;
    static std::vector<Row> readRows();
    void addRow(const Row& row, float y);

    std::vector<Row> m_rows;
};
