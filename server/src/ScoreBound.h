#pragma once
// The highest final score one round can produce, from the round rules and the data tables (the
// derivation is written out in docs/rank-protocol.md; the constants below are its inputs, and a game
// test reads each of them back from the game's own code and tables).
#include <cstdint>

class ScoreBound {
public:
    // Frame interval 1/60 s; a tap is a touch that begins, and the count allows one a frame.
    static constexpr std::int64_t kTapsPerSecond = 60;
    // The countdown a round starts with.
    static constexpr std::int64_t kRoundSeconds = 60;
    // The most seconds one time prop adds (the largest of the rows a time prop can take its value from).
    static constexpr std::int64_t kMostSecondsPerTimeProp = 5;
    // One prop at a time, the next one at least this long after the last was drawn.
    static constexpr std::int64_t kShortestPropIntervalSeconds = 8;
    static_assert(kMostSecondsPerTimeProp < kShortestPropIntervalSeconds,
                  "time props adding more than the interval between them would make rounds endless");
    // T = 60 + 5T/8, so T = 60 · 8 / (8 − 5) = 160 (rounded up).
    static constexpr std::int64_t kLongestRoundSeconds =
        (kRoundSeconds * kShortestPropIntervalSeconds + kShortestPropIntervalSeconds -
         kMostSecondsPerTimeProp - 1) /
        (kShortestPropIntervalSeconds - kMostSecondsPerTimeProp);
    // The whole 7 x 8 board in one tap, at the top rate of the group-size table.
    static constexpr std::int64_t kMostPiecesInOneTap = 56;
    static constexpr std::int64_t kTopPointsPerPiece = 2160;
    // Triple Score, the largest score multiplier among the prop rows.
    static constexpr std::int64_t kTopScoreMultiplier = 3;
    // Level 90: the results multiply by 1 + 89/100, then round up.
    static constexpr std::int64_t kTopLevelBonusPercent = 89;

    static constexpr std::int64_t mostInOneTap() { return kMostPiecesInOneTap * kTopPointsPerPiece; }
    // The round's total before the level bonus.
    static constexpr std::int64_t roundTotal() {
        const std::int64_t taps = kTapsPerSecond * kLongestRoundSeconds;
        const std::int64_t props = kLongestRoundSeconds / kShortestPropIntervalSeconds;
        return taps * mostInOneTap() + props * (kTopScoreMultiplier - 1) * mostInOneTap();
    }
    // The bound before the game's own 32-bit range is applied.
    static constexpr std::int64_t unclamped() {
        return (roundTotal() * (100 + kTopLevelBonusPercent) + 99) / 100;
    }
    // What the server refuses above by default.
    static constexpr std::int64_t derived() { return unclamped() < kInt32Max ? unclamped() : kInt32Max; }

    static constexpr std::int64_t kInt32Max = 2147483647;
};
