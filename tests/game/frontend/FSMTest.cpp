// The menu's state machine: immediate and deferred switches, and the edge cases callers rely on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Frontend/FSM.h"

namespace {

// Writes every hook it gets into a shared journal as "<name>.<hook>".
class JournalState : public FSMState {
public:
    // Keeps a reference to the journal, not a copy, so that entries of several states land in one
    // sequence. The journal must outlive the state.
    JournalState(const char* name, std::vector<std::string>& journal) : FSMState(name), m_journal(journal) {}
    void Update(const float&) override { m_journal.push_back(getName() + ".update"); }
    void DoENTER() override {
        // Written before the callback runs, so whatever a nested transition logs comes after this
        // state's own enter.
        m_journal.push_back(getName() + ".enter");
        if (onEnter) onEnter();
    }
    void DoEXIT() override { m_journal.push_back(getName() + ".exit"); }

    std::function<void()> onEnter;

private:
    std::vector<std::string>& m_journal;
};

class FSMTest : public testing::Test {
protected:
    // The states are added in the body because they are declared after the machine and do not
    // exist yet when it is built. Passing false leaves the machine without a current state.
    FSMTest() : machine(this), a("A", journal), b("B", journal) {
        machine.AddState(&a, false);
        machine.AddState(&b, false);
    }
    void step() { machine.Update(1.0f / 60); }

    // Declared before the states, so it is built before them and destroyed after them, as their
    // references to it require.
    std::vector<std::string> journal;
    FSM machine;
    JournalState a, b;
};

using Journal = std::vector<std::string>;

TEST_F(FSMTest, ANewMachineHasNoCurrentStateAndNothingPending) {
    EXPECT_EQ(machine.getCurrent(), nullptr);
    EXPECT_EQ(machine.getPending(), "NONE");
    EXPECT_EQ(a.getMachine(), &machine);
    step();
    EXPECT_TRUE(journal.empty());
}

TEST_F(FSMTest, TransitionLeavesTheCurrentStateThenEntersTheTarget) {
    machine.TransitionTo("A");
    machine.TransitionTo("B");
    EXPECT_EQ(journal, (Journal{"A.enter", "A.exit", "B.enter"}));
    EXPECT_EQ(machine.GetCurrentState(), "B");
}

TEST_F(FSMTest, AnUnknownNameChangesNothingAndRunsNoHook) {
    machine.TransitionTo("A");
    journal.clear();
    machine.TransitionTo("a");  // case matters
    machine.TransitionTo("BuyPropState");
    // Not even A's exit was logged: the name is looked up before the current state is left.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(machine.GetCurrentState(), "A");
}

TEST_F(FSMTest, AnUnknownDeferredNameIsDroppedAndTheCurrentStateStillUpdates) {
    machine.TransitionTo("A");
    journal.clear();
    machine.DelayTransitionTo("nowhere");
    step();
    EXPECT_EQ(journal, (Journal{"A.update"}));
    EXPECT_EQ(machine.getPending(), "NONE");
}

TEST_F(FSMTest, TheLaterOfTwoDeferredNamesWinsAndIsAppliedBeforeTheUpdate) {
    // The machine keeps the address of this local state, so it must not be updated or switched
    // once the test body has ended.
    JournalState c("C", journal);
    machine.AddState(&c, false);
    machine.TransitionTo("A");
    journal.clear();
    machine.DelayTransitionTo("B");
    machine.DelayTransitionTo("C");
    EXPECT_TRUE(journal.empty());  // nothing until the next update
    step();
    EXPECT_EQ(journal, (Journal{"A.exit", "C.enter", "C.update"}));
}

TEST_F(FSMTest, ADeferredNameWaitsUntilAStateIsCurrent) {
    machine.DelayTransitionTo("B");
    // With no current state, an update neither applies nor drops the request; B stays pending, and
    // outlasts the immediate switch to A as well.
    step();
    step();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(machine.getPending(), "B");
    machine.TransitionTo("A");
    step();
    EXPECT_EQ(journal, (Journal{"A.enter", "A.exit", "B.enter", "B.update"}));
}

TEST_F(FSMTest, ReenteringTheCurrentStateRunsItsExitThenItsEnter) {
    machine.TransitionTo("A");
    journal.clear();
    machine.TransitionTo("A");
    EXPECT_EQ(journal, (Journal{"A.exit", "A.enter"}));
}

TEST_F(FSMTest, DuringEnterTheMachineStillReportsTheStateBeingLeft) {
    std::string seen = "unset";
    // The current state is replaced only after the enter hook returns, so B's hook still sees "A".
    b.onEnter = [&] { seen = machine.GetCurrentState(); };
    machine.TransitionTo("A");
    machine.TransitionTo("B");
    EXPECT_EQ(seen, "A");
    EXPECT_EQ(machine.GetCurrentState(), "B");
}

TEST_F(FSMTest, ATransitionFromInsideEnterIsOverriddenByTheOuterTarget) {
    JournalState c("C", journal);
    machine.AddState(&c, false);
    machine.TransitionTo("A");
    b.onEnter = [&] { machine.TransitionTo("C"); };
    machine.TransitionTo("B");
    EXPECT_EQ(machine.GetCurrentState(), "B");
    // While B enters, A still counts as current, so the nested switch exits A a second time and
    // enters C. Then the outer call finishes and sets B as current, without an exit for C or
    // another enter for B.
    EXPECT_EQ(journal, (Journal{"A.enter", "A.exit", "B.enter", "A.exit", "C.enter"}));
}

TEST_F(FSMTest, TheLastStateAddedUnderANameIsTheOneEntered) {
    JournalState second("A", journal);
    machine.AddState(&second, false);
    machine.TransitionTo("A");
    // Compares addresses because both states are called "A"; the name alone could not tell them
    // apart.
    EXPECT_EQ(machine.getCurrent(), &second);
}

TEST_F(FSMTest, AddingAsCurrentSkipsEnter) {
    JournalState c("C", journal);
    // Sets the current state directly. Setup that a state does in its enter hook has not run after
    // this.
    machine.AddState(&c, true);
    EXPECT_EQ(machine.GetCurrentState(), "C");
    EXPECT_TRUE(journal.empty());
}

}  // namespace
