#pragma once
// The desktop's page of the player's achievements, where a phone's host opens its portal's
// achievements page (the menu's star button): every kind of achievement with its picture, the next
// goal (or the last, once every level is reached), the tier reached and how far the next goal is. It
// stands over the running scene and takes every touch and key while it is up; its close button, Back or
// a tap outside its panel closes it, while taps and drags on the panel leave it up (a player reads it
// with a finger on it).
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
        int value = 0;            // the figure the kind's levels are measured by, as last booked
        int goal = 0;             // the figure of the next level (of the last, once all are reached)
        std::string tier;         // the tier line shown ("Tier 1 of 3")
        std::string progress;     // the next goal's progress shown ("5 / 10"), or that all are reached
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
    void ccTouchCancelled(engine::Touch* touch) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    bool swallowsKeys() const override { return true; }
    void onExit() override;

private:
    AchievementsPage() = default;
    bool init() override;
    static std::vector<Row> readRows();
    void addRow(const Row& row, float y);
    // Where a touch lands: the close button, the panel, or around the panel.
    enum class Spot { Close, Panel, Outside };
    Spot spotOf(const engine::Point& point) const;
    void showClosePressed(bool pressed);

    std::vector<Row> m_rows;
    engine::Node* m_close = nullptr;  // a child: lives as long as the page
    // Where the touch under way began: a touch closes the page only where it began.
    Spot m_touchBegan = Spot::Panel;
};
