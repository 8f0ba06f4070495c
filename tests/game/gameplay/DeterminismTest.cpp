// A seeded round is the same every time: the clock's milliseconds seed the board, and every later
// random choice (refills, repairs, bombs) follows from the same generator.
#include "GameplayFixture.h"

namespace {

class DeterminismTest : public GameplayFixture {
protected:
    // Plays a fixed sequence of taps on the cell centres, with frames between them, and gives the
    // model afterwards.
    std::string playScript() {
        playUntilSettled();
        for (int i = 0; i < 60; ++i) {
            tapCell((i * 5 + 1) % 7, (i * 3 + 2) % 8);
            frames(i % 4 == 0 ? 50 : 12);
        }
        settle();
        return model();
    }
};

TEST_F(DeterminismTest, TheSameSeedAndTapsGiveTheSameBoard) {
    startRound(734);
    const std::string first = playScript();
    const int score = m_logic->getTotalScore();
    const int eliminated = m_logic->getEliminateDiamondCount();
    EXPECT_GT(eliminated, 0) << "the script clears pieces";

    // The pause menu's restart: clear and rebuild the board, reset the round, same clock.
    m_board->clear();
    ASSERT_TRUE(m_board->init());
    m_logic->reset();
    const std::string second = playScript();
    EXPECT_EQ(second, first);
    EXPECT_EQ(m_logic->getTotalScore(), score);
    EXPECT_EQ(m_logic->getEliminateDiamondCount(), eliminated);
}

TEST_F(DeterminismTest, ADifferentSeedGivesADifferentBoard) {
    startRound(734);
    const std::string seeded = model();
    m_board->clear();
    engine::Clock::setSimulated(kEpochMilliseconds + 735);
    ASSERT_TRUE(m_board->init());
    EXPECT_NE(model(), seeded);
}

// The board of seed 734 after the script, pinned: a change here changes every recorded round.
TEST_F(DeterminismTest, TheScriptedRoundOfSeed734IsPinned) {
    startRound(734);
    EXPECT_EQ(playScript(),
              "1,3,1,1,4,2,2,4,|4,3,4,4,0,4,0,4,|0,4,0,3,3,4,3,0,|3,0,2,0,2,1,2,4,|4,0,2,0,1,4,2,2,|1,1,0,2,"
              "4,0,3,1,|"
              "4,0,0,3,1,1,4,2,|");
}

}  // namespace
