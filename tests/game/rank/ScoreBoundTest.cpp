// The rank server's score bound against the game itself: every input of the bound read back from the
// game's own rules and shipped tables, and scripted best-case rounds played through the real board,
// round logic, props and display at the top level, whose results must stay within the bound.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Dialogs/MyScoreDialog.h"
#include "Progress/PlayerProfile.h"
#include "ScoreBound.h"
#include "Start/AppDelegate.h"
#include "game/hud/HudFixture.h"
#include "game/shell/ShellFixture.h"

namespace {

class ScoreBoundTest : public HudFixture {
protected:
    struct Offers {
        float topMultiplier = 0;
        float mostSeconds = 0;
        int shortestInterval = 1 << 30;
    };

    // What a round's scheduler offers at `level`, with or without bought items of every kind.
    static Offers offersAt(int level, bool owned) {
        LevelManager::destroyInstance();
        PlayerProfile::saveLevel(level);
        const int items = owned ? 1 : 0;
        PlayerProfile::SaveDoubleScoreItems(items);
        PlayerProfile::SaveTimeItems(items);
        PlayerProfile::SaveSmallChangeColor(items);
        PlayerProfile::SaveBigChangeColor(items);
        GameProp::freeInstance();
        Offers offers;
        for (const auto& [type, data] : GameProp::getInstance()->getOfferedProps()) {
            offers.shortestInterval = std::min(offers.shortestInterval, data.minInterval);
            if (type == 3 || type == 4) offers.topMultiplier = std::max(offers.topMultiplier, data.value);
            if (type == 1 || type == 2) offers.mostSeconds = std::max(offers.mostSeconds, data.value);
        }
        GameProp::freeInstance();
        return offers;
    }

    // How a scripted round taps: every `pace` frames at most, and (with `waitForProps`) never in the
    // last stretch before a drawn prop is due, so that the pieces have landed and it can settle.
    struct Script {
        int pace = 1;
        bool waitForProps = false;
    };
    struct Outcome {
        std::int64_t taps = 0;
        std::int64_t tally = 0;
        std::int64_t bestTap = 0;
        int playFrames = 0;
        int scoreProps = 0;
        int timeProps = 0;
        int colourProps = 0;
        int roundScore = 0;
        int finalScore = 0;
    };

    void SetUp() override {
        HudFixture::SetUp();
        // The top level, and one bought item of every kind: the shortest intervals and the largest
        // rewards the tables give.
        PlayerProfile::saveLevel(LevelManager::kMaxLevel);
        PlayerProfile::SaveDoubleScoreItems(1);
        PlayerProfile::SaveTimeItems(1);
        PlayerProfile::SaveSmallChangeColor(1);
        PlayerProfile::SaveBigChangeColor(1);
    }

    bool propCell(int& column, int& row) const {
        for (int c = 0; c < LayerDiamond::kColumns; ++c) {
            for (int r = 0; r < LayerDiamond::kRows; ++r) {
                const Diamond& cell = m_board->getDiamond(c, r);
                if (cell.isPiece() && cell.propType != Diamond::PROP_NONE) {
                    column = c;
                    row = r;
                    return true;
                }
            }
        }
        return false;
    }

    // The bomb whose cross takes the most cells.
    bool bestBomb(int& column, int& row) const {
        int most = -1;
        for (int c = 0; c < LayerDiamond::kColumns; ++c) {
            for (int r = 0; r < LayerDiamond::kRows; ++r) {
                if (!m_board->isBombDiamond(c, r)) continue;
                int cross = 0;
                for (int x = 0; x < LayerDiamond::kColumns; ++x)
                    cross += m_board->isBombDiamond(x, r) ? 0 : 1;
                for (int y = 0; y < LayerDiamond::kRows; ++y) cross += m_board->isBombDiamond(c, y) ? 0 : 1;
                if (cross > most) {
                    most = cross;
                    column = c;
                    row = r;
                }
            }
        }
        return most >= 0;
    }

    // Every piece but the bombs in `colour`, through the board's own colour change: one group of all
    // the pieces the bombs leave connected.
    void paintAll(int colour) {
        for (int c = 0; c < LayerDiamond::kColumns; ++c)
            for (int r = 0; r < LayerDiamond::kRows; ++r)
                if (m_board->getColor(c, r) != colour) m_board->diamondChangeColor(c, r, colour);
    }

    // The first `size` pieces, column by column, in colour 0 and the rest in colour 1; the cell where
    // that group starts.
    void paintGroup(int size, int& column, int& row) {
        int painted = 0;
        column = -1;
        for (int c = 0; c < LayerDiamond::kColumns; ++c) {
            for (int r = 0; r < LayerDiamond::kRows; ++r) {
                if (m_board->isBombDiamond(c, r)) continue;
                const int colour = painted++ < size ? 0 : 1;
                if (colour == 0 && column < 0) {
                    column = c;
                    row = r;
                }
                if (m_board->getColor(c, r) != colour) m_board->diamondChangeColor(c, r, colour);
            }
        }
    }

    // The smallest group scored at the table's top rate.
    static int smallestTopRateGroup() {
        const int pieces = LayerDiamond::kColumns * LayerDiamond::kRows;
        const int topRate = GameLogic::calculateScore(pieces) / pieces;
        int size = pieces;
        while (size > 1 && GameLogic::calculateScore(size - 1) == (size - 1) * topRate) --size;
        return size;
    }

    // The largest group worth taking: one that stops short of filling the bomb bar if that still
    // scores at the top rate (a bomb costs a tap to clear and scores little), else the whole board.
    int bestGroupSize() const {
        const int belowBomb =
            static_cast<int>(std::ceil(GameLogic::kBarFull - m_logic->getHitCountBar())) - 1;
        return belowBomb >= smallestTopRateGroup() ? belowBomb : LayerDiamond::kColumns * LayerDiamond::kRows;
    }

    // One tap as the player makes it, tallied by the group-size table and the collected prop's value.
    void tap(int column, int row, Outcome& outcome) {
        int propColumn = -1;
        int propRow = -1;
        int propType = Diamond::PROP_NONE;
        if (propCell(propColumn, propRow)) propType = m_board->getDiamond(propColumn, propRow).propType;
        const float propValue = RoundProps::get() ? RoundProps::get()->getPropValue(propType) : 0;
        const int eliminated = m_logic->getEliminateDiamondCount();

        tapCell(column, row);
        ++outcome.taps;

        bool collected = false;
        if (propType != Diamond::PROP_NONE) {
            const Diamond* prop = &m_board->getDiamond(propColumn, propRow);
            for (int c = 0; c < LayerDiamond::kColumns; ++c) {
                const auto& found = m_board->getResultList(c);
                collected = collected || std::find(found.begin(), found.end(), prop) != found.end();
            }
        }
        std::int64_t score = GameLogic::calculateScore(m_logic->getEliminateDiamondCount() - eliminated);
        if (collected && score > 0) {
            if (propType == 3 || propType == 4) {
                score = static_cast<std::int64_t>(static_cast<double>(score) * propValue);
                ++outcome.scoreProps;
            } else if (propType == 1 || propType == 2) {
                ++outcome.timeProps;
            } else {
                ++outcome.colourProps;
            }
        }
        outcome.tally += score;
        outcome.bestTap = std::max(outcome.bestTap, score);
    }

    Outcome playBestCase(int seed, Script script) {
        Outcome outcome;
        startRoundWithDisplay(seed);
        playUntil(GAME_STATE_PLAY);
        EXPECT_EQ(LevelManager::getInstance()->getLevel(), LevelManager::kMaxLevel);
        int sinceTap = script.pace;
        int lastDrawn = -1;
        int drawnAt = 0;
        // Three times the longest round the bound allows: a round the bound does not end fails below.
        const int frameCap = static_cast<int>(3 * ScoreBound::kLongestRoundSeconds * 60);
        for (int frame = 0; frame < frameCap && !m_logic->isMenuRequested(); ++frame) {
            frames(1);
            if (m_logic->getNextPropTime() != lastDrawn) {
                lastDrawn = m_logic->getNextPropTime();
                drawnAt = frame;
            }
            if (m_logic->getGameState() != GAME_STATE_PLAY) continue;
            ++outcome.playFrames;
            ++sinceTap;

            int column = 3;
            int row = 3;
            if (propCell(column, row)) {
                // Collected at once, in the largest group the board can hold.
                paintAll(m_board->getColor(column, row));
            } else {
                if (sinceTap < script.pace) continue;
                const float dueIn =
                    static_cast<float>(lastDrawn) - static_cast<float>(frame - drawnAt) / 60.0f;
                if (script.waitForProps && lastDrawn != -1 && dueIn < 1.4f) continue;
                if (!bestBomb(column, row)) paintGroup(bestGroupSize(), column, row);
            }
            tap(column, row, outcome);
            sinceTap = 0;
        }
        EXPECT_TRUE(m_logic->isMenuRequested()) << "the round ends";
        outcome.roundScore = m_logic->getScore();
        outcome.finalScore = MyScoreDialog::applyLevelBonus(
            outcome.roundScore, LevelManager::getInstance()->getExtraBonusPercent());
        std::printf(
            "best-case round (a tap every %d frame(s)%s): %lld taps in %.2f s, props %d score, %d time, "
            "%d colour; round %d, with the level bonus %d; the bound %lld (before the 32-bit range "
            "%lld)\n",
            script.pace, script.waitForProps ? ", props awaited" : "", static_cast<long long>(outcome.taps),
            outcome.playFrames / 60.0, outcome.scoreProps, outcome.timeProps, outcome.colourProps,
            outcome.roundScore, outcome.finalScore, static_cast<long long>(ScoreBound::derived()),
            static_cast<long long>(ScoreBound::unclamped()));
        return outcome;
    }

    // What the bound allows for each part of a round, and the round's total equal to its taps' tally.
    static void expectWithinTheBound(const Outcome& outcome) {
        EXPECT_EQ(outcome.roundScore, outcome.tally)
            << "the round's total is the sum of its taps, nothing more";
        EXPECT_LE(outcome.bestTap, ScoreBound::mostInOneTap() * ScoreBound::kTopScoreMultiplier);
        EXPECT_LE(outcome.playFrames, ScoreBound::kLongestRoundSeconds * 60);
        EXPECT_LE(outcome.taps, ScoreBound::kTapsPerSecond * ScoreBound::kLongestRoundSeconds);
        EXPECT_LE(outcome.scoreProps,
                  ScoreBound::kLongestRoundSeconds / ScoreBound::kShortestPropIntervalSeconds);
        EXPECT_LE(outcome.roundScore, ScoreBound::roundTotal());
        EXPECT_LE(outcome.finalScore, ScoreBound::unclamped());
        EXPECT_LE(outcome.finalScore, ScoreBound::derived());
    }
};

TEST_F(ScoreBoundTest, TheGroupSizeTableAndTheBoardGiveTheBoundsLargestTap) {
    EXPECT_EQ(LayerDiamond::kColumns * LayerDiamond::kRows, ScoreBound::kMostPiecesInOneTap);
    std::int64_t topRate = 0;
    std::int64_t topTap = 0;
    for (int pieces = 1; pieces <= LayerDiamond::kColumns * LayerDiamond::kRows; ++pieces) {
        const std::int64_t score = GameLogic::calculateScore(pieces);
        topRate = std::max(topRate, score / pieces);
        topTap = std::max(topTap, score);
    }
    EXPECT_EQ(topRate, ScoreBound::kTopPointsPerPiece);
    EXPECT_EQ(topTap, ScoreBound::mostInOneTap());
}

TEST_F(ScoreBoundTest, ThePropTablesGiveTheBoundsMultiplierSecondsAndInterval) {
    Offers most;
    for (int level = 1; level <= LevelManager::kMaxLevel; ++level) {
        for (bool owned : {false, true}) {
            const Offers offers = offersAt(level, owned);
            most.topMultiplier = std::max(most.topMultiplier, offers.topMultiplier);
            most.mostSeconds = std::max(most.mostSeconds, offers.mostSeconds);
            most.shortestInterval = std::min(most.shortestInterval, offers.shortestInterval);
        }
    }
    EXPECT_EQ(std::ceil(most.topMultiplier), ScoreBound::kTopScoreMultiplier);
    EXPECT_EQ(std::ceil(most.mostSeconds), ScoreBound::kMostSecondsPerTimeProp);
    EXPECT_EQ(most.shortestInterval, ScoreBound::kShortestPropIntervalSeconds);
    // A draw never comes sooner than its row's shortest interval.
    for (int i = 0; i < 1000; ++i)
        EXPECT_GE(GameProp::nextRandTime(most.shortestInterval, most.shortestInterval + 4),
                  most.shortestInterval);
}

TEST_F(ScoreBoundTest, TheRoundAndTheLevelsGiveTheBoundsCountdownAndBonus) {
    EXPECT_EQ(GameLogic::kRoundSeconds, ScoreBound::kRoundSeconds);
    EXPECT_EQ(ScoreBound::kLongestRoundSeconds, 160);
    // No experience lifts a player past the top level, whose bonus is the bound's.
    LevelManager::destroyInstance();
    PlayerProfile::saveLevel(1);
    PlayerProfile::saveExp(0);
    LevelManager* levels = LevelManager::getInstance();
    for (int i = 0; i < 200; ++i) levels->addExp(1 << 30);
    EXPECT_EQ(levels->getLevel(), LevelManager::kMaxLevel);
    EXPECT_EQ(std::lround(levels->getExtraBonusPercent() * 100), ScoreBound::kTopLevelBonusPercent);
    // The bonus as the results apply it, on the round total the bound allows, stays within the bound.
    EXPECT_LE(MyScoreDialog::applyLevelBonus(
                  static_cast<int>(std::min(ScoreBound::roundTotal(), ScoreBound::kInt32Max)),
                  levels->getExtraBonusPercent()),
              ScoreBound::derived());
}

TEST_F(ScoreBoundTest, ARoundOfTheLargestTapEveryFrameStaysWithinTheBound) {
    const Outcome outcome = playBestCase(5, Script{1, false});
    expectWithinTheBound(outcome);
    // The script did reach the rates the bound counts: whole-board taps, and about one a frame.
    EXPECT_EQ(outcome.bestTap, ScoreBound::mostInOneTap());
    EXPECT_GE(outcome.taps, outcome.playFrames - 1);
}

TEST_F(ScoreBoundTest, RoundsCollectingEveryPropTheyCanStayWithinTheBound) {
    // One large tap each time the board has refilled, so that the pieces land and props can settle.
    const int pace = static_cast<int>(std::ceil(LayerDiamond::kDropInterval * LayerDiamond::kRows * 60));
    // Which props a round draws is chance: rounds are played until one has used both kinds that
    // raise a score, each of them checked.
    bool bothKinds = false;
    for (int seed = 1; seed <= 16 && !bothKinds; ++seed) {
        if (seed > 1) {
            TearDown();
            SetUp();
        }
        const Outcome outcome = playBestCase(seed, Script{pace, true});
        expectWithinTheBound(outcome);
        bothKinds = outcome.scoreProps >= 1 && outcome.timeProps >= 1;
        if (outcome.timeProps >= 1) {
            EXPECT_GT(outcome.playFrames, GameLogic::kRoundSeconds * 60) << "time props lengthened the round";
        }
    }
    EXPECT_TRUE(bothKinds) << "a round used a score prop and a time prop";
}

class ScoreBoundLaunchTest : public ShellFixture {};

TEST_F(ScoreBoundLaunchTest, TheLaunchRunsFramesAtTheRateTheBoundCountsTapsBy) {
    engine::Director::getInstance()->setAnimationInterval(1.0 / 30);
    AppDelegate app;
    ASSERT_TRUE(app.run());
    EXPECT_EQ(std::lround(1.0 / engine::Director::getInstance()->getAnimationInterval()),
              ScoreBound::kTapsPerSecond);
}

}  // namespace
