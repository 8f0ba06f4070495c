#pragma once
// A finite-state machine over named states. A switch is immediate (TransitionTo) or deferred to the
// start of the next Update (DelayTransitionTo), so a state can ask to be left from inside its own
// Update and still finish it. Names that match no state are ignored without a word: callers never
// check a result.
//
// The machine does not own its states (the menu scene holds them as members); destroying it only
// forgets them. Main thread only.
#include <string>
#include <vector>

#include "Frontend/FSMState.h"

class FSM {
public:
    static constexpr const char* kNoTransition = "NONE";

    explicit FSM(void* owner) : m_owner(owner) {}
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;

    // Appends the state; with `current` true it becomes current at once, without its DoENTER.
    void AddState(FSMState* state, bool current);
    // Leaves the current state (DoEXIT) and enters the last added state named `name` (DoENTER), which
    // becomes current only once its DoENTER has returned. The current state itself is re-entered.
    void TransitionTo(std::string name);
    // Replaces any pending name; applied by the next Update that finds a current state.
    void DelayTransitionTo(std::string name);
    void Update(const float& dt);
    // The current state's name; "" while none is current.
    std::string GetCurrentState() const;

    FSMState* getCurrent() const { return m_current; }
    const std::string& getPending() const { return m_pending; }
    void* getOwner() const { return m_owner; }

private:
    void* m_owner;
    FSMState* m_current = nullptr;
    std::string m_pending = kNoTransition;
    std::vector<FSMState*> m_states;
};
