#pragma once
// The player's level (1 to 90) and the experience inside it. Turns a round's score into experience,
// books experience into levels and gives the level's bonuses. Level and experience are kept in memory
// and written through the profile on every change.
//
// Events (no payload): Event_EXP_CHANGE at the start of every addExp below the cap, Event_LEVEL_UP
// once per level gained, right after the new level is stored.
#include <functional>

#include "Shell/EventSource.h"

class LevelManager : public CEventSource {
public:
    static constexpr const char* Event_EXP_CHANGE = "LevelManager:ExpChange";
    static constexpr const char* Event_LEVEL_UP = "LevelManager:LevelUp";
    static constexpr int kMaxLevel = 90;

    // Created on first use from the stored level and experience; lives until the process ends.
    static LevelManager* getInstance();
    // Drops the singleton so that the next use reloads from the store. For tests and a relaunch only:
    // subscribers must be gone.
    static void destroyInstance();

    // Where the current round's score comes from; the round logic registers itself here.
    using ScoreSource = std::function<int()>;
    static void setScoreSource(ScoreSource source);

    int getLevel() const { return m_level; }
    int getExp() const { return m_exp; }
    // The experience needed to leave `level`: 300 × ⌊level^1.21⌋.
    static int getLevelUpNeededExp(int level);
    int getLevelUpNeededExp() const { return getLevelUpNeededExp(m_level); }
    // Experience over the current level's need, 0.0 to 1.0: the menu's experience bar.
    float getExpPercent() const;
    // (level − 1) / 100: the round results multiply the score by 1 plus this.
    float getExtraBonusPercent() const;
    // The experience the current round's score is worth (read from the score source).
    int getExpFromScore() const;
    // The experience `score` is worth at the current level.
    int getExpFromScore(int score) const;
    // 1 to 4 random bonus coins below the cap, 0 at the cap.
    int getBonusCoin() const;
    // Books `amount`; true when at least one level was gained. At the cap nothing changes.
    bool addExp(int amount);

    // Called per frame; the level needs no time.
    void update(float) {}

private:
    LevelManager();
    ~LevelManager() override;

    int m_level = 1;
    int m_exp = 0;
};
