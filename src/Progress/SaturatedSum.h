#pragma once
// Sums of coins, lives and prizes whose terms may come from outside (the host's purchase report, the
// tables): they stop at the ends of the integer range instead of wrapping round (a player with 825
// coins who is sent INT_MAX must not end up with a negative balance).
#include <climits>
#include <cstdint>

inline int saturatedSum(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}
