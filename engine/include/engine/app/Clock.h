#pragma once
// The one place that reads wall-clock time. Lives and the daily bonus count epoch seconds, the board
// seeds from the milliseconds. Tests and the headless driver switch to a simulated clock that moves
// only when told, so that a scripted run is the same every time.
#include <cstdint>

namespace engine {

class Clock {
public:
    // Epoch seconds, like the C library's time().
    static std::int64_t nowSeconds();
    // Epoch milliseconds.
    static std::int64_t nowMilliseconds();

    // From now on the clock reads `epochMilliseconds` until advanced or set again.
    static void setSimulated(std::int64_t epochMilliseconds);
    // Moves a simulated clock forward (or back, with a negative value); ignored on the system clock.
    static void advance(double seconds);
    // Back to the system's clock.
    static void useSystem();
    static bool isSimulated();
};

}  // namespace engine
