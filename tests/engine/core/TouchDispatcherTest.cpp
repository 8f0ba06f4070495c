/*
 * Checks which delegates hear a touch and in what order. A touch is offered by rising priority
 * number, and a delegate that claims it on began receives its later events; a claim by a
 * swallowing delegate ends the offering. The handlers append to a shared log, which each test
 * compares with the expected sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/TouchDispatcher.h"

using namespace engine;

namespace {

// Logs the events it hears and answers began with a fixed claim.
struct Handler : TouchDelegate {
    std::vector<std::string>* log;
    std::string name;
    bool claims;
    Handler(std::vector<std::string>* l, std::string n, bool c) : log(l), name(std::move(n)), claims(c) {}
    bool ccTouchBegan(Touch*) override {
        log->push_back(name + ":began");
        return claims;
    }
    void ccTouchMoved(Touch*) override { log->push_back(name + ":moved"); }
    void ccTouchEnded(Touch*) override { log->push_back(name + ":ended"); }
    void ccTouchCancelled(Touch*) override { log->push_back(name + ":cancelled"); }
};

}  // namespace

TEST(TouchDispatcherTest, LowerPriorityFirstAndASwallowingClaimStopsTheTouch) {
    std::vector<std::string> log;
    TouchDispatcher dispatcher;
    Handler board(&log, "board", true), dialog(&log, "dialog", true), watcher(&log, "watcher", false);
    dispatcher.addTargetedDelegate(&board, 0, true);
    dispatcher.addTargetedDelegate(&dialog, -128, true);
    // The watcher is asked first but does not claim, so it hears began and nothing more. The
    // dialog claims and swallows, so the board is never asked.
    dispatcher.addTargetedDelegate(&watcher, -200, false);

    dispatcher.touchBegan(1, Point(10, 10));
    dispatcher.touchMoved(1, Point(12, 10));
    dispatcher.touchEnded(1, Point(12, 10));
    std::vector<std::string> expected{"watcher:began", "dialog:began", "dialog:moved", "dialog:ended"};
    EXPECT_EQ(log, expected);
}

TEST(TouchDispatcherTest, NonSwallowingClaimersShareTheTouch) {
    std::vector<std::string> log;
    TouchDispatcher dispatcher;
    Handler a(&log, "a", true), b(&log, "b", true);
    dispatcher.addTargetedDelegate(&a, 0, false);
    dispatcher.addTargetedDelegate(&b, 1, false);
    // Neither delegate swallows, so both claims stand and the cancel reaches both, again in
    // priority order.
    dispatcher.touchBegan(1, Point());
    dispatcher.touchCancelled(1);
    std::vector<std::string> expected{"a:began", "b:began", "a:cancelled", "b:cancelled"};
    EXPECT_EQ(log, expected);
}

TEST(TouchDispatcherTest, EqualPrioritiesAnswerLastRegisteredFirstAndRemovalDropsClaims) {
    std::vector<std::string> log;
    TouchDispatcher dispatcher;
    Handler below(&log, "below", true), above(&log, "above", true);
    dispatcher.addTargetedDelegate(&below, 0, true);
    dispatcher.addTargetedDelegate(&above, 0, true);
    dispatcher.touchBegan(1, Point());
    dispatcher.removeDelegate(&above);  // e.g. the dialog closed mid-touch
    // The touch had been swallowed by the removed delegate, so its end goes to nobody; the one
    // below never saw it begin and must not get a lone ended.
    dispatcher.touchEnded(1, Point());
    EXPECT_EQ(log, std::vector<std::string>{"above:began"});
}
