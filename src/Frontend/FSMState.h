#pragma once
// One state of a named-state machine. A concrete state has a class-wide `sName` and hands it to this
// base; the name is how the machine and every caller find the state, so no state may be named "NONE"
// (the machine's marker for "no transition pending").
#include <string>

class FSM;

class FSMState {
public:
    explicit FSMState(const char* name) : m_name(name) {}
    virtual ~FSMState() = default;

    virtual void Update(const float& dt) = 0;
    // The state became current (the machine still reports the state being left until this returns).
    virtual void DoENTER() {}
    // Another transition leaves the state.
    virtual void DoEXIT() {}

    const std::string& getName() const { return m_name; }
    // Null until FSM::AddState.
    FSM* getMachine() const { return m_machine; }

private:
    friend class FSM;

    std::string m_name;
    FSM* m_machine = nullptr;
};
