/*
 * Pins down how CEventSource dispatches a named event: who is called, in what order, and what
 * happens when the subscriber list changes while it is being walked. The tests fire kTick on a
 * TestSource and compare a journal, shared by reference among the Listeners, with the exact
 * sequence expected. A Listener can run a hook from inside its handler, which is how the later
 * tests unsubscribe, subscribe, delete the event or fire again in mid-dispatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shell/EventSource.h"

namespace {

const char* const kTick = "Test:Tick";

// Adds kTick on construction, so a test can subscribe and fire at once without registering the
// event itself.
class TestSource : public CEventSource {
public:
    TestSource() { AddEvent(kTick); }
    ~TestSource() override { DeleteEvent(kTick); }
};

// Records every call into a shared journal, so the order across listeners is visible.
class Listener {
public:
    Listener(std::string name, std::vector<std::string>& journal, bool result = true)
        : m_name(std::move(name)), m_journal(journal), m_result(result) {}

    bool onTick(const CEventObject* payload) {
        // static_cast checks nothing, so kTick may be fired only with a CoinEventObject or null.
        // Null survives the cast and gives an entry with the bare name.
        const auto* coins = static_cast<const CoinEventObject*>(payload);
        m_journal.push_back(m_name + (coins ? ":" + std::to_string(coins->getCoinNumber()) : ""));
        // The entry is written before the hook runs, so whatever a nested fire records comes after
        // it.
        if (m_onCall) m_onCall();
        return m_result;
    }
    // Has the signature of onTick but is another function, so a binder to it differs from a real
    // subscription in the function alone.
    bool onOther(const CEventObject*) {
        m_journal.push_back(m_name + "-other");
        return true;
    }

    void subscribe(CEventSource& source) {
        source.subscribeEvent(kTick, EventSubscriber(this, &Listener::onTick));
    }
    void unsubscribe(CEventSource& source) {
        // This binder is a new one, not the one given to subscribeEvent, so removal depends on
        // binders comparing equal by object and function.
        source.unsubscribeEvent(kTick, EventSubscriber(this, &Listener::onTick));
    }

    std::function<void()> m_onCall;

private:
    std::string m_name;
    // Held by reference, so the journal has to be declared before the listeners and outlive them.
    std::vector<std::string>& m_journal;
    bool m_result;
};

TEST(EventBus, FiringAnEmptyEventSucceedsAndAnUnknownNameFails) {
    TestSource source;
    // The result tells whether the name is registered, not whether anybody was called.
    EXPECT_TRUE(source.FireEvent(kTick, nullptr));
    EXPECT_FALSE(source.FireEvent("Test:Nobody", nullptr));
}

TEST(EventBus, SubscribersAreCalledInOrderOncePerFireWhateverTheyReturn) {
    TestSource source;
    std::vector<std::string> journal;
    // The first listener returns false, yet the second is still called and the fire still reports
    // success.
    Listener first("a", journal, /*result=*/false), second("b", journal);
    first.subscribe(source);
    second.subscribe(source);

    CoinEventObject coins;
    coins.setCoinNumber(250);
    EXPECT_TRUE(source.FireEvent(kTick, &coins));
    EXPECT_TRUE(source.FireEvent(kTick, nullptr));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:250", "b:250", "a", "b"}));
}

TEST(EventBus, ASubscriberTwiceIsCalledTwiceAndOneUnsubscribeRemovesTheEarlierEntry) {
    TestSource source;
    std::vector<std::string> journal;
    Listener twice("t", journal), middle("m", journal);
    twice.subscribe(source);
    middle.subscribe(source);
    twice.subscribe(source);
    source.FireEvent(kTick, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"t", "m", "t"}));

    journal.clear();
    // The entries are t, m, t. Dropping the last match would leave t, m, so the m, t expected
    // below proves that the first match goes.
    twice.unsubscribe(source);
    source.FireEvent(kTick, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"m", "t"}));
}

TEST(EventBus, AddingAnExistingEventKeepsItsSubscribers) {
    TestSource source;
    std::vector<std::string> journal;
    Listener listener("l", journal);
    listener.subscribe(source);
    // The constructor has already added kTick. If this second call started a new list, the journal
    // would stay empty.
    source.AddEvent(kTick);
    source.FireEvent(kTick, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"l"}));
}

TEST(EventBus, ProbesThatMatchNothingChangeNothing) {
    TestSource source;
    std::vector<std::string> journal;
    Listener subscribed("s", journal), stranger("x", journal);
    subscribed.subscribe(source);

    stranger.unsubscribe(source);                                                      // another object
    source.unsubscribeEvent(kTick, EventSubscriber(&subscribed, &Listener::onOther));  // another function
    source.unsubscribeEvent("Test:Nobody", EventSubscriber(&subscribed, &Listener::onTick));
    // Subscribing to an unknown name must not create the event, which the hasEvent check below
    // confirms.
    source.subscribeEvent("Test:Nobody", EventSubscriber(&subscribed, &Listener::onTick));
    source.DeleteEvent("Test:Nobody");

    EXPECT_EQ(source.subscriberCount(kTick), 1u);
    EXPECT_FALSE(source.hasEvent("Test:Nobody"));
    source.FireEvent(kTick, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"s"}));
}

TEST(EventBus, AHandlerMayUnsubscribeItselfAndOthersDuringTheDispatch) {
    TestSource source;
    std::vector<std::string> journal;
    Listener a("a", journal), b("b", journal), c("c", journal);
    a.subscribe(source);
    b.subscribe(source);
    c.subscribe(source);
    // The dialog closed by the event it handles: `a` drops itself and `b` before they run again.
    a.m_onCall = [&] {
        a.unsubscribe(source);
        b.unsubscribe(source);
    };
    source.FireEvent(kTick, nullptr);
    // `c` stands behind two entries removed in mid-walk and must be neither skipped nor called
    // twice.
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(source.subscriberCount(kTick), 1u);

    journal.clear();
    source.FireEvent(kTick, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"c"}));
}

TEST(EventBus, ASubscriberAddedDuringTheDispatchIsCalledByIt) {
    TestSource source;
    std::vector<std::string> journal;
    Listener a("a", journal), late("late", journal);
    a.subscribe(source);
    // Limits the hook to one subscription, since each further call of `a` would otherwise add
    // `late` again.
    bool added = false;
    a.m_onCall = [&] {
        if (!added) late.subscribe(source);
        added = true;
    };
    source.FireEvent(kTick, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "late"}));
}

TEST(EventBus, DeletingTheEventFromItsOwnHandlerStopsTheWalkSafely) {
    TestSource source;
    std::vector<std::string> journal;
    Listener a("a", journal), b("b", journal);
    a.subscribe(source);
    b.subscribe(source);
    a.m_onCall = [&] { source.DeleteEvent(kTick); };
    // The event existed when this fire began, so it reports success although `b` is never reached.
    // The next fire finds no such name and fails.
    EXPECT_TRUE(source.FireEvent(kTick, nullptr));
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(source.FireEvent(kTick, nullptr));
}

TEST(EventBus, ANestedFireOfTheSameEventSeesConsistentLists) {
    TestSource source;
    std::vector<std::string> journal;
    Listener a("a", journal), b("b", journal);
    a.subscribe(source);
    b.subscribe(source);
    int depth = 0;
    a.m_onCall = [&] {
        // The outer fire calls `a` at depth 0, which removes `b` and fires again. The inner fire
        // calls `a` at depth 1, where the guard ends the recursion, and the outer walk then finds
        // no `b`, so the journal reads a, a.
        if (depth++ == 0) {
            b.unsubscribe(source);
            source.FireEvent(kTick, nullptr);
        }
    };
    source.FireEvent(kTick, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(source.subscriberCount(kTick), 1u);
}

TEST(EventBus, BindersCompareByObjectAndFunction) {
    std::vector<std::string> journal;
    Listener one("1", journal), two("2", journal);
    EventSubscriber a(&one, &Listener::onTick), same(&one, &Listener::onTick),
        otherObject(&two, &Listener::onTick), otherFunction(&one, &Listener::onOther);
    EXPECT_TRUE(a == same);
    EXPECT_FALSE(a == otherObject);
    EXPECT_FALSE(a == otherFunction);
    EXPECT_FALSE(a == EventSubscriber());
    // Unlike the binders handed to a source in the other tests, these are released by the test
    // itself.
    for (const EventSubscriber* s : {&a, &same, &otherObject, &otherFunction}) s->release();
}

}  // namespace
