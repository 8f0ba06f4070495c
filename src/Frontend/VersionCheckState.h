#pragma once
// The first state at launch: once per entry, on its first update, pays the version reward when the
// stored award version is 100 or lower (a fresh install among them), else moves on to the daily
// bonus. Moves are deferred: the check runs inside the machine's update.
#include "Frontend/FSMState.h"

class MenuLayer;

class VersionCheckState : public FSMState {
public:
    static const char* const sName;
    static constexpr int kAwardedVersion = 101;
    static constexpr int kLastUnrewardedVersion = 100;
    static constexpr int kStartingCoins = 100;

    VersionCheckState() : FSMState(sName) {}
    void DoENTER() override { m_done = false; }
    void Update(const float& dt) override;
    bool isDone() const { return m_done; }

private:
    void check();
    // Brings the level, lives and sound managers in line with the reset profile.
    static void reloadProgress(MenuLayer* layer);
    bool m_done = false;
};
