#include "Frontend/FSM.h"

void FSM::AddState(FSMState* state, bool current) {
    if (!state) return;
    state->m_machine = this;
    m_states.push_back(state);
    if (current) m_current = state;
}

void FSM::TransitionTo(std::string name) {
    // The whole list is walked and the last match kept, so a later registration of a name wins.
    FSMState* target = nullptr;
    for (FSMState* state : m_states)
        if (state->getName() == name) target = state;
    if (!target) return;
    if (m_current) m_current->DoEXIT();
    target->DoENTER();
    // Set last: a transition requested inside DoENTER is overridden by this one's target.
    m_current = target;
}

void FSM::DelayTransitionTo(std::string name) {
    m_pending = std::move(name);
}

void FSM::Update(const float& dt) {
    if (!m_current) return;
    if (m_pending != kNoTransition) {
        std::string next = m_pending;
        TransitionTo(next);
        m_pending = kNoTransition;
    }
    m_current->Update(dt);
}

std::string FSM::GetCurrentState() const {
    return m_current ? m_current->getName() : std::string();
}
