// A player's progress must survive the process being killed at any moment: after a SIGKILL the store
// opens, passes its integrity check and holds, for every key, either the value of the last save that
// returned or the one being written, never an older, lost or half-written one.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Progress/PlayerProfile.h"
#include "ProgressFixture.h"

namespace {

using engine::UserDefault;
using State = std::map<std::string, int>;

const char* const kAchievementValue = "EliminateDiamondTotalCount_Value";
const char* const kAchievementGot = "EliminateDiamondTotalCount_GotIndex";

int valueOf(int run, int step) {
    return run * 100000 + step;
}

// Step `step` of run `run`: one save, i.e. one flush, of one or two keys.
State stepWrites(int run, int step) {
    const int value = valueOf(run, step);
    switch (step % 3) {
        case 0: return {{"coins", value}};
        case 1: return {{"lifes", value}};
        default: return {{kAchievementValue, value}, {kAchievementGot, value % 7}};
    }
}

bool performStep(int run, int step) {
    const int value = valueOf(run, step);
    switch (step % 3) {
        case 0: return PlayerProfile::saveCoins(value);
        case 1: return PlayerProfile::saveLives(value);
        default: return PlayerProfile::saveAchievement(4, value, value % 7);
    }
}

// The child: saves forever and reports each step whose save returned. Never returns to the test.
[[noreturn]] void saveUntilKilled(int run, int reportFd) {
    for (int step = 0;; ++step) {
        if (!performStep(run, step)) _exit(3);
        if (write(reportFd, &step, sizeof step) != static_cast<ssize_t>(sizeof step)) _exit(4);
    }
}

State readStore() {
    UserDefault* store = UserDefault::getInstance();
    State state;
    for (const char* key : {"coins", "lifes", kAchievementValue, kAchievementGot}) {
        int value = store->getIntegerForKey(key, -1);
        if (value != -1) state[key] = value;
    }
    return state;
}

State withWrites(State state, const State& writes) {
    for (const auto& write : writes) state[write.first] = write.second;
    return state;
}

std::string describe(const State& state) {
    std::string text;
    for (const auto& entry : state) text += entry.first + "=" + std::to_string(entry.second) + " ";
    return text;
}

class ProfileCrashTest : public ProgressFixture {};

TEST_F(ProfileCrashTest, SavesSurviveSigkillAtRandomMoments) {
    const int kKills = 60;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 30000);

    State model;  // what the store held after the previous kill
    int runsWithCompletedSaves = 0, runsCaughtMidSave = 0;
    for (int run = 1; run <= kKills; ++run) {
        UserDefault::destroyInstance();  // the child must not inherit an open connection
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            saveUntilKilled(run, pipeFds[1]);
        }
        close(pipeFds[1]);
        // Odd runs are killed at any moment from the start, the store's creation and opening included;
        // even runs only once a save has returned, so that half the kills land among the saves however
        // slowly a loaded machine starts the child.
        int lastDone = -1, step = 0;
        if (run % 2 == 0 && read(pipeFds[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step))
            lastDone = step;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;

        while (read(pipeFds[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step)) lastDone = step;
        close(pipeFds[0]);

        State committed = model;
        for (int s = 0; s <= lastDone; ++s) committed = withWrites(committed, stepWrites(run, s));
        const State inFlight = withWrites(committed, stepWrites(run, lastDone + 1));

        UserDefault* store = UserDefault::getInstance();
        ASSERT_TRUE(store->isPersistent()) << "run " << run;
        ASSERT_EQ(store->getMovedAsidePath(), "") << "run " << run << ": the store was found damaged";
        ASSERT_TRUE(store->checkIntegrity()) << "run " << run;
        const State found = readStore();
        ASSERT_TRUE(found == committed || found == inFlight)
            << "run " << run << ", last completed step " << lastDone << ": found " << describe(found)
            << ", expected " << describe(committed) << " or " << describe(inFlight);
        if (lastDone >= 0) ++runsWithCompletedSaves;
        if (found == inFlight && found != committed) ++runsCaughtMidSave;
        model = found;
    }
    // The kills must have landed among the saves, not only before the first one.
    EXPECT_GE(runsWithCompletedSaves, kKills / 2);
    RecordProperty("runsCaughtMidSave", runsCaughtMidSave);
}

}  // namespace
