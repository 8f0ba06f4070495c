#pragma once
// The second state at launch: once per entry, on its first update, finds whether today's login gift
// is due (UTC days) and which day of the seven-day streak today is; shows the daily bonus dialog then,
// else moves on to the main menu (deferred: the check runs inside the machine's update).
#include "Frontend/FSMState.h"

class DailyLoginState : public FSMState {
public:
    static const char* const sName;
    static constexpr int kSecondsPerDay = 86400;

    DailyLoginState() : FSMState(sName) {}
    void DoENTER() override { m_done = false; }
    void Update(const float& dt) override;
    bool isDone() const { return m_done; }

    // The day of the streak (1 to 7) when a gift is due now, 0 when none is; stores what the check
    // stores. The clock is engine::Clock's.
    static int checkDueDay();

private:
    bool m_done = false;
};
