// The board's grid, its pour, its falls and refills, and the mapping of touches to cells.
#include <stdlib.h>

#include <algorithm>

#include "GameplayFixture.h"

namespace {

class BoardTest : public GameplayFixture {};

// The next number in [0, 1): lrand48 gives 0 to 2^31 - 1, and the divisor is 2^31, so 1 is never
// reached. Each call advances the shared generator, so the number and order of calls must match
// the board's.
double draw() {
    return static_cast<double>(lrand48()) / 2147483648.0;
}
// Five bands of equal width, one per colour. A limit belongs to the band above it: 0.2 gives 1,
// and 0.55 gives 2.
int band(double u) {
    return u < 0.2 ? 0 : u < 0.4 ? 1 : u < 0.6 ? 2 : u < 0.8 ? 3 : 4;
}

// Cells are 81 points wide and high. The columns span x from 36 to 603 and the rows y from 165 to
// 813; a cell owns its left and lower edges but not its right and upper ones. So 116.9 is still
// column 0, 117 is column 1, and 603 is off the board.
TEST_F(BoardTest, TouchesMapToCellsByTheirEdges) {
    struct Case {
        engine::Point at;
        bool inside;
        int column, row;
    };
    const Case cases[] = {
        {{20, 400}, false, 0, 0},       {{300, 150}, false, 0, 0}, {{36, 165}, true, 0, 0},
        {{116.9f, 245.9f}, true, 0, 0}, {{117, 246}, true, 1, 1},  {{602.9f, 812.9f}, true, 6, 7},
        {{603, 500}, false, 0, 0},      {{300, 813}, false, 0, 0},
    };
    for (const Case& c : cases) {
        int column = -1, row = -1;
        EXPECT_EQ(LayerDiamond::cellAt(c.at, column, row), c.inside) << c.at.x << "," << c.at.y;
        if (c.inside) {
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(row, c.row);
        }
    }
    // A piece rests at the centre of its cell: 36 + 40.5 = 76.5 and 165 + 40.5 = 205.5. For (6, 7)
    // the sums are 36 + 6 * 81 + 40.5 = 562.5 and 165 + 7 * 81 + 40.5 = 772.5.
    EXPECT_EQ(LayerDiamond::restPositionOf(0, 0), engine::Point(76.5f, 205.5f));
    EXPECT_EQ(LayerDiamond::restPositionOf(6, 7), engine::Point(562.5f, 772.5f));
}

TEST_F(BoardTest, ColoursFollowTheFavouredDrawFromTheClockSeed) {
    startRound(417);
    // The same generator, seeded the same way, predicts every cell.
    srand48(417);
    // The first draw of a round settles the favoured band, so it must be taken before any cell is
    // predicted.
    const double favoured = draw();
    EXPECT_FLOAT_EQ(m_board->getFavouredValue(), static_cast<float>(favoured));
    const double centre = favoured < 0.2   ? 0.1
                          : favoured < 0.4 ? 0.3
                          : favoured < 0.6 ? 0.5
                          : favoured < 0.8 ? 0.7
                                           : 0.9;
    for (int c = 0; c < LayerDiamond::kColumns; ++c) {
        for (int r = 0; r < LayerDiamond::kRows; ++r) {
            // Every cell takes two draws, column by column from row 0 up. The first is its value;
            // the second, one time in ten, replaces that value with the centre of the favoured
            // band. With 0.55 as the favoured draw the centre is 0.5, so such a cell gets colour
            // 2. Skipping the second draw would shift all the cells after it.
            double u = draw();
            if (draw() < 0.1) u = centre;
            EXPECT_EQ(m_board->getColor(c, r), band(u)) << c << "," << r;
        }
    }
    // A refill draws once per piece and never favours.
    for (int r = 0; r < LayerDiamond::kRows; ++r) m_board->clearDiamond(2, r);
    // The generator is seeded alike before the refill and before the prediction, so both read the
    // same eight numbers from the start.
    srand48(99);
    m_board->compactColumn(2, 0, LayerDiamond::kRows);
    srand48(99);
    for (int r = 0; r < LayerDiamond::kRows; ++r) EXPECT_EQ(m_board->getColor(2, r), band(draw())) << r;
}

// The model is complete before a piece is seen: each column queues its rows from the bottom up,
// and the sprites wait far off the board until their fall starts. The spawn height of 934.5 lies
// two cells, or 162 points, above the top row's rest at 772.5.
TEST_F(BoardTest, TheBoardIsBuiltFullAndQueuedWithTouchOff) {
    startRound();
    for (int c = 0; c < LayerDiamond::kColumns; ++c) {
        ASSERT_EQ(m_board->getDropQueue(c).size(), 8u);
        for (int r = 0; r < LayerDiamond::kRows; ++r) {
            const Diamond& cell = m_board->getDiamond(c, r);
            EXPECT_TRUE(cell.isPiece());
            EXPECT_EQ(m_board->getDropQueue(c)[r].row, r);
            EXPECT_EQ(cell.startPosition, engine::Point(cell.restPosition.x, 934.5f));
            EXPECT_EQ(cell.sprite->getPosition(), engine::Point(-1000, -1000));
        }
    }
    EXPECT_TRUE(m_board->isInitialPour());
    EXPECT_FALSE(m_board->isTouchEnabled());
    EXPECT_EQ(m_logic->getGameState(), GAME_STATE_POURING);
}

TEST_F(BoardTest, ThePourSweepsBackAndForthOnePieceATick) {
    startRound();
    // Frames longer than a tick: still one piece a frame, in the sweep's order.
    std::vector<std::pair<int, int>> started;
    for (int frame = 0; frame < 56; ++frame) {
        // A frame of 0.05 s is longer than the 32 ms tick, and one piece must still start per
        // frame, with no catching up.
        frames(1, 0.05f);
        std::vector<std::pair<int, int>> now;
        for (int c = 0; c < LayerDiamond::kColumns; ++c)
            for (int r = 0; r < LayerDiamond::kRows; ++r)
                if (m_board->getDiamond(c, r).dropState != Diamond::DROP_PLACED &&
                    std::find(started.begin(), started.end(), std::make_pair(c, r)) == started.end())
                    now.emplace_back(c, r);
        ASSERT_EQ(now.size(), 1u) << "frame " << frame;
        started.push_back(now[0]);
    }
    // One sweep there and back takes 14 ticks and gives each column two pieces, with the outer
    // columns served twice running at the turns. Four of them make the 56 pieces.
    const int sweep[] = {0, 1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0};
    int nextRow[7] = {};
    for (int i = 0; i < 56; ++i) {
        EXPECT_EQ(started[i].first, sweep[i % 14]) << i;
        // The count per column goes up with each start, so the rows must leave from the bottom to
        // the top; otherwise a lower piece would have to fall through a higher one.
        EXPECT_EQ(started[i].second, nextRow[started[i].first]++) << i;
    }
    // The count is complete while the last piece is still in the air, so the sound goes with the
    // start of a fall and not with the landing.
    EXPECT_EQ(plays(SOUND_DROP_GROUND), 56);
    EXPECT_EQ(m_logic->getGameState(), GAME_STATE_POURING);
    frames(1, 0.05f);  // the 57th tick ends the pour
    EXPECT_FALSE(m_board->isInitialPour());
    EXPECT_EQ(m_logic->getGameState(), GAME_STATE_READY_START);
}

TEST_F(BoardTest, ThePourStartsAPieceEvery32Milliseconds) {
    startRound();
    // Counts the pieces that have left DROP_PLACED, whether still falling or landed, so the number
    // only grows during the pour.
    auto startedCount = [&] {
        int count = 0;
        for (int c = 0; c < LayerDiamond::kColumns; ++c)
            for (int r = 0; r < LayerDiamond::kRows; ++r)
                if (m_board->getDiamond(c, r).dropState != Diamond::DROP_PLACED) ++count;
        return count;
    };
    // Tick n is due at n * 0.032 s and tick 0 at once. 0.10 / 0.032 is about 3.1, which gives four
    // starts; 0.20 / 0.032 is 6.25, which gives seven.
    frames(10, 0.01f);  // 0.10 s: ticks 0, 1, 2, 3
    EXPECT_EQ(startedCount(), 4);
    frames(10, 0.01f);  // 0.20 s: up to tick 6
    EXPECT_EQ(startedCount(), 7);
}

TEST_F(BoardTest, PiecesFallAtAThousandPointsASecondAndRestExactly) {
    startRound();
    frames(1, 0.01f);  // (0, 0) starts its fall from the spawn height
    Diamond& first = m_board->getDiamond(0, 0);
    ASSERT_EQ(first.dropState, Diamond::DROP_FALLING);
    EXPECT_EQ(first.sprite->getPosition(), engine::Point(76.5f, 934.5f));
    frames(1, 0.01f);  // the move's clock starts on its first step
    frames(50, 0.01f);
    EXPECT_NEAR(first.sprite->getPositionY(), 934.5f - 500, 0.05f);
    frames(22, 0.01f);  // 0.72 s of the 0.729 s fall
    EXPECT_EQ(first.dropState, Diamond::DROP_FALLING);
    // The fall from 934.5 to 205.5 is 729 points, or 0.729 s. This step reaches 0.73 s, and the
    // overshoot must not show: the piece stands exactly on its rest position.
    frames(1, 0.01f);
    EXPECT_EQ(first.dropState, Diamond::DROP_LANDED);
    EXPECT_EQ(first.sprite->getPosition(), first.restPosition);

    // The top row falls 162 points.
    playUntilSettled();
    Diamond& top = m_board->getDiamond(0, 7);
    // The piece has landed already, so its start is set back to the spawn height before the drop
    // is run again by hand. 162 points take 0.162 s: after 16 steps it still falls, and the 17th
    // lands it.
    top.startPosition = engine::Point(top.restPosition.x, 934.5f);
    m_board->actionDropOne(0, 7);
    frames(1, 0.01f);
    frames(16, 0.01f);
    EXPECT_EQ(top.dropState, Diamond::DROP_FALLING);
    frames(1, 0.01f);
    EXPECT_EQ(top.dropState, Diamond::DROP_LANDED);
    EXPECT_EQ(top.sprite->getPosition(), top.restPosition);
    frames(1);
    // A landed piece goes back to the normal picture of its colour; one whose propType is not 1000
    // is let through, as it may show another picture.
    EXPECT_TRUE(shows(top.sprite.get(), "c" + std::to_string(top.color) + "_normal") || top.propType != 1000);
}

TEST_F(BoardTest, AClearSlidesThePiecesAboveTogetherAndRefillsOneATick) {
    startRound(5);
    playUntilSettled();
    // Colours and sprite addresses are kept from before the clear, to tell a sprite that moved
    // from one made anew.
    int before[8];
    engine::Sprite* sprites[8];
    for (int r = 0; r < 8; ++r) {
        before[r] = m_board->getColor(3, r);
        sprites[r] = m_board->getDiamond(3, r).sprite.get();
    }
    m_board->clearDiamond(3, 2);
    m_board->clearDiamond(3, 3);
    // The gap starts at row 2 and is two cells high. Rows 4 to 7 become rows 2 to 5, and rows 6
    // and 7 are filled with new pieces.
    m_board->compactColumn(3, 2, 2);
    // The model is whole at once.
    for (int r = 0; r < 8; ++r) EXPECT_TRUE(m_board->getDiamond(3, r).isPiece()) << r;
    for (int r = 2; r < 6; ++r) {
        EXPECT_EQ(m_board->getColor(3, r), before[r + 2]) << r;
        EXPECT_EQ(m_board->getDiamond(3, r).sprite.get(), sprites[r + 2]) << "sprites are moved, not made";
        // The tag encodes the cell as column * 256 + row, so (3, 2) is 770. It has to be rewritten
        // when a sprite changes its row.
        EXPECT_EQ(m_board->getDiamond(3, r).sprite->getTag(), 3 * 256 + r);
        // A slide begins where the piece rested before, two rows up, so it does not jump when its
        // fall starts.
        EXPECT_EQ(m_board->getDiamond(3, r).startPosition, LayerDiamond::restPositionOf(3, r + 2));
    }
    const auto& queue = m_board->getDropQueue(3);
    ASSERT_EQ(queue.size(), 6u);
    // The four survivors are marked to start together, while the two refills behind them each wait
    // for a tick of their own.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(queue[i].together);
    EXPECT_FALSE(queue[4].together);
    EXPECT_EQ(queue[4].row, 6);
    EXPECT_EQ(queue[5].row, 7);

    frames(1, 0.015f);  // the next frame starts the four slides at once
    for (int r = 2; r < 6; ++r) EXPECT_EQ(m_board->getDiamond(3, r).dropState, Diamond::DROP_FALLING) << r;
    EXPECT_EQ(m_board->getDropQueue(3).size(), 2u);
    frames(1, 0.015f);  // 0.03 s: the same tick
    EXPECT_EQ(m_board->getDropQueue(3).size(), 2u);
    frames(1, 0.015f);  // 0.045 s: the next tick brings row 6
    EXPECT_EQ(m_board->getDropQueue(3).size(), 1u);
    EXPECT_EQ(m_board->getDiamond(3, 6).dropState, Diamond::DROP_FALLING);
    EXPECT_NE(m_board->getDiamond(3, 7).dropState, Diamond::DROP_FALLING);
    frames(2, 0.015f);
    EXPECT_EQ(m_board->getDropQueue(3).size(), 1u);
    frames(1, 0.015f);  // 0.09 s: row 7
    EXPECT_TRUE(m_board->getDropQueue(3).empty());
    settle();
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(m_board->getDiamond(3, r).dropState, Diamond::DROP_LANDED) << r;
        EXPECT_EQ(m_board->getDiamond(3, r).sprite->getPosition(), LayerDiamond::restPositionOf(3, r));
    }
}

TEST_F(BoardTest, ASlidingBombLandsShowingRowFoursBomb) {
    startRound(8);
    playUntilSettled();
    // The point carries a column and a row here, not a place on screen. The bomb counts as in
    // flight until it lands, and only then is the cell checked for it.
    m_board->playBombAnim(true, engine::Point(2, 5));
    EXPECT_EQ(m_board->getBombsInFlight(), 1);
    settle();
    ASSERT_TRUE(m_board->isBombDiamond(2, 5));
    EXPECT_EQ(m_board->getBombsInFlight(), 0);
    m_board->clearDiamond(2, 1);
    m_board->compactColumn(2, 1, 1);
    // The clear below moves the bomb from row 5 to row 4 in the model at once, before its sprite
    // has fallen.
    EXPECT_TRUE(m_board->isBombDiamond(2, 4));
    settle();
    // The number in the bomb's picture is that of the row it lands in, so after the slide it has
    // to be the one for row 4.
    EXPECT_TRUE(shows(m_board->getDiamond(2, 4).sprite.get(), "c4_bomb"));
    EXPECT_EQ(m_board->getDiamond(2, 4).sprite->getPosition(), LayerDiamond::restPositionOf(2, 4));
}

TEST_F(BoardTest, APropPieceLandsWithItsPromptOnlyWhenTheListHoldsOne) {
    startRound(6);
    playUntilSettled();
    paint(noGroups);
    paintSpareGroups();
    // Three pieces of one colour in a column form the group that the two props depend on.
    for (int r = 0; r < 3; ++r) recolour(4, r, 0);
    m_board->getDiamond(4, 0).propType = 1;  // one prompt entry
    m_board->getDiamond(4, 1).propType = 2;  // two prompt entries
    for (int r = 0; r < 2; ++r) {
        Diamond& cell = m_board->getDiamond(4, r);
        // The pieces start one cell, or 81 points, above their rest and need 0.081 s to fall, so
        // the step of 0.2 s covers the landing.
        cell.startPosition = cell.restPosition + engine::Point(0, 81);
        m_board->actionDropOne(4, r);
    }
    step(0.2f);
    EXPECT_TRUE(shows(m_board->getDiamond(4, 0).sprite.get(), "c0_p1"));
    EXPECT_EQ(m_board->getDiamond(4, 1).dropState, Diamond::DROP_LANDED);
    // With two entries in the list no prompt is run, so the sprite is left without an action
    // although its prop is kept.
    EXPECT_EQ(m_board->getDiamond(4, 1).sprite->numberOfRunningActions(), 0u);
    EXPECT_EQ(m_board->getDiamond(4, 1).propType, 2) << "the prop stays while its group holds";
    // Breaking the group takes the props away.
    recolour(4, 2, 3);
    frames(1);
    EXPECT_EQ(m_board->getDiamond(4, 0).propType, Diamond::PROP_NONE);
    EXPECT_EQ(m_board->getDiamond(4, 1).propType, Diamond::PROP_NONE);
}

TEST_F(BoardTest, TouchesCountOnlyDuringPlay) {
    startRound(3);
    playUntilSettled();
    ASSERT_TRUE(m_board->isTouchEnabled()) << "without a display, touch opens when go is over";
    paint(noGroups);
    // A group of three lies under the tap, so an unchanged board is due to the game state and not
    // to a lack of something to clear.
    for (int c = 0; c < 3; ++c) recolour(c, 0, 0);
    const std::string board = model();
    for (GameState state : {GAME_STATE_POURING, GAME_STATE_READY, GAME_STATE_GO, GAME_STATE_TIME_UP,
                            GAME_STATE_TIME_UP_SHOWING}) {
        m_logic->setGameState(state);
        tapCell(0, 0);
        EXPECT_EQ(model(), board) << state;
        EXPECT_EQ(m_logic->getEliminateDiamondCount(), 0) << state;
    }
    // The same tap on the same board now clears the three pieces, which shows that the state alone
    // held it back.
    m_logic->setGameState(GAME_STATE_PLAY);
    tapAt(engine::Point(20, 205));  // left of the board
    EXPECT_EQ(m_logic->getEliminateDiamondCount(), 0);
    tapCell(0, 0);
    EXPECT_EQ(m_logic->getEliminateDiamondCount(), 3);
    // The pause menu switches touch off.
    m_board->enableTouch(false);
    // The group is laid out again, because the tap before has cleared it; without it, an unchanged
    // count would prove nothing about touch.
    paint(noGroups);
    for (int c = 0; c < 3; ++c) recolour(c, 0, 0);
    tapCell(0, 0);
    EXPECT_EQ(m_logic->getEliminateDiamondCount(), 3);
}

TEST_F(BoardTest, EveryCellHoldsAColourThroughTapsAndARestart) {
    startRound(21);
    playUntilSettled();
    for (int i = 0; i < 40; ++i) {
        // The steps of 3 modulo 7 and 5 modulo 8 repeat only after 56 taps, so these 40 all hit
        // different cells. The colours are read right after the tap, before any frame, because the
        // model must be whole at once.
        tapCell(i * 3 % 7, i * 5 % 8);
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 8; ++r) ASSERT_LE(m_board->getColor(c, r), Diamond::COLOR_BOMB) << i;
        // Three frames are 0.05 s, or 50 points of fall, less than one cell, so the next tap can
        // come while pieces are still on their way.
        frames(3);
    }
    const std::size_t children = m_board->getChildrenCount();
    // A restart uses the same board object: clear must take away every child, queue and colour, or
    // init would build on top of the remains.
    m_board->clear();
    EXPECT_EQ(m_board->getChildrenCount(), 0u);
    for (int c = 0; c < 7; ++c) EXPECT_TRUE(m_board->getDropQueue(c).empty());
    EXPECT_EQ(m_board->getColor(0, 0), Diamond::COLOR_EMPTY);
    ASSERT_TRUE(m_board->init());
    EXPECT_EQ(m_board->getChildrenCount(), 56u + 10u)
        << "pieces and the ten wrong-hit overlays; was " << children;
    EXPECT_TRUE(m_board->isInitialPour());
}

}  // namespace
