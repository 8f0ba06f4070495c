/*
 * Tells the time in milliseconds or seconds since the system clock's epoch, read from the machine
 * or from a stored value that stands still until moved. A flag picks the source.
 */
#include "engine/app/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace engine {
namespace {

// Atomics: the host's thread reads the time for the notifications it schedules.
std::atomic<bool> g_simulated{false};
std::atomic<std::int64_t> g_simulatedMs{0};

std::int64_t systemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Rounds down where plain division truncates: -1 / 1000 gives q = 0, remainder -1, so -1.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

}  // namespace

std::int64_t Clock::nowMilliseconds() {
    return g_simulated.load() ? g_simulatedMs.load() : systemMilliseconds();
}

std::int64_t Clock::nowSeconds() {
    return floorDiv(nowMilliseconds(), 1000);
}

void Clock::setSimulated(std::int64_t epochMilliseconds) {
    // Stored before the flag, so a thread seeing it turn on finds this time.
    g_simulatedMs.store(epochMilliseconds);
    g_simulated.store(true);
}

void Clock::advance(double seconds) {
    if (!g_simulated.load()) return;
    g_simulatedMs.fetch_add(static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
}

void Clock::useSystem() {
    g_simulated.store(false);
}

bool Clock::isSimulated() {
    return g_simulated.load();
}

}  // namespace engine
