#pragma once
// The highest final score one round can produce, from the round rules and the data tables (the
// derivation is written out in docs/rank-protocol.md; the constants below are its inputs).
#include <cstdint>

class ScoreBound {
public:
    // Frame interval 1/60 s; a tap is a touch that begins, and the board resolves at most one a frame.
    static constexpr std::int64_t kTapsPerSecond = 60;
    // 60 s, plus 5 s per time prop, one prop at most every 8 s (the shortest interval in the tables):
    // T = 60 + 5T/8, so T = 160.
    static constexpr std::int64_t kLongestRoundSeconds = 160;
    static constexpr std::int64_t kShortestPropIntervalSeconds = 8;
    // The whole 7 x 8 board in one tap, at the top rate of the group-size table.
    static constexpr std::int64_t kMostPiecesInOneTap = 56;
    static constexpr std::int64_t kTopPointsPerPiece = 2160;
    // Triple Score, the largest score multiplier among the prop rows.
    static constexpr std::int64_t kTopScoreMultiplier = 3;
    // Level 90: the results multiply by 1 + 89/100, then round up.
    static constexpr std::int64_t kTopLevelBonusPercent = 89;

    // The bound before the game's own 32-bit range is applied.
    static constexpr std::int64_t unclamped() {
        const std::int64_t tapScore = kMostPiecesInOneTap * kTopPointsPerPiece;
        const std::int64_t taps = kTapsPerSecond * kLongestRoundSeconds;
        const std::int64_t props = kLongestRoundSeconds / kShortestPropIntervalSeconds;
        const std::int64_t round = taps * tapScore + props * (kTopScoreMultiplier - 1) * tapScore;
        return (round * (100 + kTopLevelBonusPercent) + 99) / 100;
    }
    // What the server refuses above by default.
    static constexpr std::int64_t derived() { return unclamped() < kInt32Max ? unclamped() : kInt32Max; }

    static constexpr std::int64_t kInt32Max = 2147483647;
};
