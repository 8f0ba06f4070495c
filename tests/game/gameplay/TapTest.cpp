// What a tap does on the model, the group search, bombs, the analysis and its repair, and the hint.
#include <algorithm>
#include <set>

#include "GameplayFixture.h"

namespace {

// Each test begins on a settled board that SetUp paints over with a pattern holding no group, plus
// some spare groups. The test then recolours the few cells it needs, taps or searches, and reads
// back the model, the result lists, the drop queues, the overlays and the recorded sounds. Cells
// are given as (column, row), with row 0 at the bottom. Painting comes last in SetUp because it
// replaces the colours the pour left behind.
class TapTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        startRound(11);
        playUntilSettled();
        paint(noGroups);
        paintSpareGroups();
    }

    // Keeps the order of the board's result list, so a comparison with a literal list checks the
    // order of the search as well as its cells.
    std::vector<std::pair<int, int>> listOf(int column) const {
        std::vector<std::pair<int, int>> cells;
        for (const Diamond* cell : m_board->getResultList(column))
            cells.emplace_back(cell->column, cell->row);
        return cells;
    }

    // The ten hits go straight to the logic instead of through tapCell, but they still count as
    // hits there. A failed ASSERT leaves only this helper: the calling test is marked as failed
    // and runs on.
    void startComboSkill() {
        for (int i = 0; i < 10; ++i) m_logic->hitAction(3, false, engine::Point(0, 0), 1000);
        ASSERT_TRUE(m_logic->isComboSkillState());
    }
};

using Cells = std::vector<std::pair<int, int>>;

TEST_F(TapTest, TheSearchGoesBelowAboveLeftRightAndStopsAtBombs) {
    // A plus of colour 0 around (2, 2), with an arm behind a bomb at (4, 2).
    for (auto [c, r] : Cells{{2, 2}, {2, 1}, {2, 3}, {1, 2}, {3, 2}, {5, 2}}) recolour(c, r, 0);
    m_board->getDiamond(4, 2).color = Diamond::COLOR_BOMB;
    // Results add up in the board's lists, so a search made by hand starts from cleared ones.
    m_board->resetResults();
    m_board->findOutSameDiamondSet(2, 2, -1, -1, false);
    // The start cell comes first, then the one below it, then the one above.
    EXPECT_EQ(listOf(2), (Cells{{2, 2}, {2, 1}, {2, 3}}));
    EXPECT_EQ(listOf(1), (Cells{{1, 2}}));
    EXPECT_EQ(listOf(3), (Cells{{3, 2}}));
    EXPECT_TRUE(listOf(4).empty());
    EXPECT_TRUE(listOf(5).empty()) << "a group never extends through a bomb";
    EXPECT_EQ(m_board->getGroupSize(), 5);
}

TEST_F(TapTest, TheRingTakesTheOtherColouredNeighboursButNoBombs) {
    for (auto [c, r] : Cells{{3, 3}, {3, 4}, {4, 4}}) recolour(c, r, 0);
    m_board->getDiamond(2, 3).color = Diamond::COLOR_BOMB;
    m_board->resetResults();
    m_board->findOutSameDiamondSet(3, 3, -1, -1, true);
    // Around the L: (3,2) (3,5) (2,4) (4,3) (4,5) (5,4); (2,3) is a bomb.
    EXPECT_EQ(m_board->getRingCount(), 6);
    // The ring is counted apart from the group: 3 group cells and 6 ring cells make the 9 cells in
    // the lists.
    EXPECT_EQ(m_board->getGroupSize(), 3);
    // The cell (4, 3) touches both (3, 3) and (4, 4), so a ring that did not remember its cells
    // would list it twice, and insert() would then report false.
    std::set<std::pair<int, int>> found;
    for (int c = 0; c < 7; ++c)
        for (auto cell : listOf(c)) EXPECT_TRUE(found.insert(cell).second) << "each cell once";
    EXPECT_EQ(found, (std::set<std::pair<int, int>>{
                         {3, 3}, {3, 4}, {4, 4}, {3, 2}, {3, 5}, {2, 4}, {4, 3}, {4, 5}, {5, 4}}));
}

TEST_F(TapTest, AGroupOfThreeClearsExactlyThoseThree) {
    for (auto [c, r] : Cells{{4, 0}, {4, 1}, {5, 1}}) recolour(c, r, 0);
    // The colours of column 4 are kept before the tap, because the tap moves them in the model at
    // once.
    int keep[8];
    for (int r = 0; r < 8; ++r) keep[r] = m_board->getColor(4, r);
    const std::size_t children = m_board->getChildrenCount();
    tapCell(5, 1);
    EXPECT_EQ(m_logic->getEliminateDiamondCount(), 3);
    EXPECT_EQ(m_logic->getTotalScore(), 360);
    EXPECT_EQ(plays(SOUND_TAP1), 1);
    // Column 4 lost rows 0 and 1: rows 2-7 slid down by two.
    for (int r = 0; r < 6; ++r) EXPECT_EQ(m_board->getColor(4, r), keep[r + 2]) << r;
    // In column 4 the 6 pieces above the gap fall and 2 new ones follow, which makes 8. In column
    // 5 row 0 lies below the gap and stays, so 6 fall and 1 is new, which makes 7.
    EXPECT_EQ(m_board->getDropQueue(4).size(), 8u);
    EXPECT_EQ(m_board->getDropQueue(5).size(), 7u);
    for (int c : {0, 1, 2, 3, 6}) EXPECT_TRUE(m_board->getDropQueue(c).empty()) << c;
    EXPECT_EQ(m_board->getChildrenCount(), children + 3) << "one clear effect per cell";
    step(0.2f);
    EXPECT_EQ(m_board->getChildrenCount(), children) << "the effects go when their animation ends";
}

TEST_F(TapTest, OneOrTwoPiecesAreAWrongHitWithOverlaysForSixTenths) {
    recolour(6, 6, 0);
    recolour(6, 7, 0);
    // A snapshot of the whole model, to show that a wrong hit changes no cell.
    const std::string before = model();
    tapCell(6, 7);
    EXPECT_EQ(m_logic->getConsecutiveHits(), 0);
    EXPECT_EQ(model(), before);
    EXPECT_EQ(m_logic->getEliminateDiamondCount(), 0);
    EXPECT_EQ(plays(SOUND_INVALID_TAP), 1);
    for (int c = 0; c < 7; ++c) EXPECT_TRUE(m_board->getDropQueue(c).empty());
    const WrongHitGFX& overlay = m_board->getWrongHitGFX(0);
    EXPECT_TRUE(overlay.first->isVisible());
    EXPECT_TRUE(overlay.second->isVisible());
    // Compared as a set, since either overlay may lie on either cell of the pair. The expected
    // centres are 36 + 6.5 * 81 = 562.5 across, and 165 + 7.5 * 81 = 772.5 and 165 + 6.5 * 81 =
    // 691.5 up.
    std::set<std::pair<float, float>> at = {{overlay.first->getPositionX(), overlay.first->getPositionY()},
                                            {overlay.second->getPositionX(), overlay.second->getPositionY()}};
    EXPECT_EQ(at, (std::set<std::pair<float, float>>{{562.5f, 772.5f}, {562.5f, 691.5f}}));
    frames(1);
    EXPECT_TRUE(shows(overlay.first.get(), "c0_wrong"));
    // A lone piece uses only the first overlay of its colour.
    tapCell(0, 0);
    const WrongHitGFX& lone = m_board->getWrongHitGFX(m_board->getColor(0, 0));
    EXPECT_TRUE(lone.first->isVisible());
    EXPECT_FALSE(lone.second->isVisible());
    EXPECT_EQ(lone.first->getPosition(), LayerDiamond::restPositionOf(0, 0));
    // The two steps bracket the 0.6 seconds: with the one frame run above, the overlay is about
    // 0.57 seconds old here and about 0.67 after the next step.
    step(0.55f);
    EXPECT_TRUE(overlay.first->isVisible());
    step(0.1f);
    EXPECT_FALSE(overlay.first->isVisible());
    EXPECT_FALSE(overlay.second->isVisible());
    // A timer of -1 marks an overlay that is not running.
    EXPECT_EQ(overlay.timer, -1);
}

TEST_F(TapTest, ABombClearsItsCrossButNotOtherBombs) {
    // Three bombs: the tapped one, one in its row and one in its column.
    m_board->getDiamond(3, 4).color = Diamond::COLOR_BOMB;
    m_board->getDiamond(5, 4).color = Diamond::COLOR_BOMB;
    m_board->getDiamond(3, 0).color = Diamond::COLOR_BOMB;
    recolour(3, 3, 0);
    recolour(3, 5, 0);  // a pair that is no group does not matter to a bomb
    tapCell(3, 4);
    EXPECT_EQ(m_logic->getEliminateDiamondCount(), 12) << "1 + 6 + 7, less the two other bombs";
    EXPECT_EQ(m_logic->getUseBombCount(), 1);
    EXPECT_EQ(m_logic->getHitCountBar(), 0) << "bomb hits do not fill the bar";
    EXPECT_EQ(plays(SOUND_INVALID_TAP), 0);
    EXPECT_TRUE(m_board->isBombDiamond(5, 4));
    EXPECT_TRUE(m_board->isBombDiamond(3, 0));
    // The bomb at (3, 0) stays at the bottom while rows 1-7 above it are cleared, so all 7 pieces
    // in the queue are new.
    EXPECT_EQ(m_board->getDropQueue(3).size(), 7u);
    for (int c : {0, 1, 2, 4, 6}) EXPECT_EQ(m_board->getDropQueue(c).size(), 4u) << c;  // rows 4-7 fall
    // The only cell of column 5 in the cross is a bomb, which stays, so nothing there has to fall.
    EXPECT_TRUE(m_board->getDropQueue(5).empty());
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 8; ++r) EXPECT_LE(m_board->getColor(c, r), Diamond::COLOR_BOMB);
}

TEST_F(TapTest, TheComboSkillWidensAHitByItsRing) {
    for (auto [c, r] : Cells{{0, 0}, {1, 0}, {2, 0}}) recolour(c, r, 0);
    m_board->getDiamond(1, 1).color = Diamond::COLOR_BOMB;
    startComboSkill();
    // Read after the skill has started, so that the ten hits that led to it stay out of the
    // difference.
    const int before = m_logic->getEliminateDiamondCount();
    tapCell(1, 0);
    // Ring: (0,1) (2,1) (3,0); (1,1) is a bomb.
    EXPECT_EQ(m_logic->getEliminateDiamondCount() - before, 6);
    EXPECT_EQ(plays(SOUND_EVENT_TAP), 1);
    EXPECT_TRUE(m_board->isBombDiamond(1, 0)) << "the bomb slid into the cleared row";
}

TEST_F(TapTest, TheAnalysisRepairsABoardWithOneGroupOutsideIt) {
    // Painting again removes the spare groups from SetUp, which leaves the three cells below as
    // the only group.
    paint(noGroups);
    for (auto [c, r] : Cells{{0, 0}, {1, 0}, {2, 0}}) recolour(c, r, 0);
    // The result tells how the board was found, not how it was left: the call reports false and
    // has repaired the board by the time it returns. The second call at the end finds two groups
    // and reports true.
    EXPECT_FALSE(m_board->sameDiamondCountUpToThree());
    const std::vector<Diamond*> first = m_board->getFirstGroup();
    ASSERT_EQ(first.size(), 3u);
    int changed = 0;
    for (int c = 0; c < 7; ++c) {
        for (int r = 0; r < 8; ++r) {
            // Passes over cells that still have their painted colour and the three cells of the
            // first group, so what remains is the work of the repair.
            if (m_board->getColor(c, r) == noGroups(c, r) || (r == 0 && c < 3)) continue;
            ++changed;
            // The repair recolours a piece where it lies, so its sprite must not have moved.
            EXPECT_EQ(m_board->getDiamond(c, r).sprite->getPosition(), LayerDiamond::restPositionOf(c, r));
        }
    }
    EXPECT_EQ(changed, 2) << "two cells take the colour of a third";
    for (int c = 0; c < 3; ++c) EXPECT_EQ(m_board->getColor(c, 0), 0) << "the first group stays";
    EXPECT_TRUE(m_board->sameDiamondCountUpToThree());
}

TEST_F(TapTest, TheHintComesAfterThreeIdleSecondsAndGoesWithAValidHit) {
    tapCell(0, 7);  // a valid hit restarts the idle clock
    paint(noGroups);
    // Two groups: the hint is expected on the bottom one, and the one at the top right is kept for
    // the valid hit at the end.
    for (auto [c, r] : Cells{{0, 0}, {1, 0}, {2, 0}, {6, 7}, {6, 6}, {5, 7}}) recolour(c, r, 0);
    const int hintsBefore = plays(SOUND_HINT);
    // 2.9 seconds is just short of the limit and 3.1 just past it.
    step(2.9f);
    EXPECT_EQ(m_board->getHintSpriteCount(), 0u);
    step(0.2f);
    EXPECT_EQ(plays(SOUND_HINT) - hintsBefore, 1);
    ASSERT_EQ(m_board->getHintSpriteCount(), 3u);
    EXPECT_TRUE(m_board->isHintShown());
    for (const Diamond* cell : m_board->getFirstGroup())
        EXPECT_EQ(cell->row, 0) << "the first group in search order";
    frames(1);
    EXPECT_TRUE(shows(m_board->getDiamond(1, 0).sprite.get(), "c0_blink"));

    tapCell(3, 3);  // wrong
    step(1.0f);
    EXPECT_EQ(m_board->getHintSpriteCount(), 3u);
    EXPECT_EQ(plays(SOUND_HINT) - hintsBefore, 1) << "the hint sounds once";
    // This group is not the one hinted at, yet any valid hit takes the hint away and restarts the
    // clock.
    tapCell(6, 7);
    EXPECT_EQ(m_board->getHintSpriteCount(), 0u);
    EXPECT_FALSE(m_board->isHintShown());
    EXPECT_LT(m_board->getIdleTimer(), 0.1f);
}

// Props the test decides on, so that a tap's reported prop can be read from its effect.
class FixedProps : public RoundProps {
public:
    void freeScheduler() override {}
    bool getHasProp() override { return false; }
    void beginRandProp() override {}
    int getAppearIntervalTime() override { return 1000; }
    int getCurrentPropType() override { return 1000; }
    // Counted, so the test can tell that a tap with two props resets them once.
    void resetProp() override { ++resets; }
    // Type 3 answers with a factor of two, which shows up in the score; the other types answer 10.
    float getPropValue(int type) override { return type == 3 ? 2.0f : 10.0f; }
    bool getBlockInfo(int[7][8], int) override { return false; }
    int resets = 0;
};

TEST_F(TapTest, OfSeveralPropsOnlyTheOneFoundLastCounts) {
    FixedProps props;
    RoundProps::install(&props);
    for (auto [c, r] : Cells{{0, 0}, {1, 0}, {2, 0}}) recolour(c, r, 0);
    m_board->getDiamond(0, 0).propType = 1;  // time, found first
    m_board->getDiamond(2, 0).propType = 3;  // double score, found last
    // From (1, 0) the search goes left before right, so (2, 0) is reached last. Its doubling gives
    // 2 * 360 = 720; had the time prop counted, the score would have stayed at 360.
    tapCell(1, 0);
    EXPECT_EQ(m_logic->getTotalScore(), 720);
    EXPECT_EQ(props.resets, 1);
    // The props live on this test's stack, so they are uninstalled before they go out of scope.
    // The body uses only EXPECT checks, which do not return early and skip this line.
    RoundProps::install(nullptr);
}

}  // namespace
