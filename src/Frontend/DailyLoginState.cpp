/*
 * Decides after each entry whether a login gift is due and where the menu goes next. Update()
 * turns the result of checkDueDay() into either the daily login dialog or a request for the next
 * state, which is also the way out when the layer or dialog is missing. checkDueDay() both reads
 * and writes the stored times and streak count, so calling it is not a mere query: once it has
 * stored an award time, another call on the same day returns 0.
 */
#include "Frontend/DailyLoginState.h"

#include "Frontend/FrontendManager.h"
#include "Frontend/MenuDialog.h"
#include "Frontend/MenuDialogState.h"
#include "Frontend/MenuLayer.h"
#include "Frontend/MenuStates.h"
#include "Progress/PlayerProfile.h"
#include "engine/app/Clock.h"

const char* const DailyLoginState::sName = "DailyLoginState";

void DailyLoginState::Update(const float&) {
    if (m_done) return;
    // Set before the check, so later updates while the dialog is open do not run it again.
    m_done = true;
    int day = checkDueDay();
    MenuLayer* layer = day > 0 ? MenuLayer::current() : nullptr;
    MenuDialog* dialog =
        layer && layer->LoadGetRewardLayer() ? layer->getDialog(MENU_DIALOG_DAILY_LOGIN) : nullptr;
    if (dialog) {
        // The dialog's confirm button moves the menu on.
        dialog->runOperation("DialyLayerRefresh", day);
        return;
    }
    FrontendManager::requestStateLater(SplashMenuState::sName);
}

int DailyLoginState::checkDueDay() {
    const int now = static_cast<int>(engine::Clock::nowSeconds());
    const int today = now / kSecondsPerDay;
    const int award = PlayerProfile::loadLoginAwardTime();
    // Whole days are compared, not 24-hour spans: an award at 23:59 allows the next one at 00:00.
    if (award != 0 && award / kSecondsPerDay == today) return 0;
    PlayerProfile::saveLoginAwardTime(now);

    int day = 1;
    const int base = PlayerProfile::loadLoginBaseTime();
    if (base == 0) {
        PlayerProfile::saveLastLoginBaseTime(now);
        PlayerProfile::saveLoginiSuccessionCount(1);
        return day;
    }
    // With the base on day 100 and a count of 3, day 103 gives elapsed 3, equal to the count, so
    // the gift is day 4. Coming back on day 104 instead gives 4 against 3, and the streak restarts
    // at 1.
    const int elapsed = today - base / kSecondsPerDay;
    const int count = PlayerProfile::loadLoginSuccessionCount();
    if (elapsed <= 0 || elapsed != count || elapsed > 6) {
        PlayerProfile::saveLastLoginBaseTime(now);
        PlayerProfile::saveLoginiSuccessionCount(1);
    } else if (count == 6) {
        // The count stays at 6, so tomorrow's elapsed 7 no longer matches and a new streak begins.
        day = 7;
    } else {
        day = count + 1;
        PlayerProfile::saveLoginiSuccessionCount(day);
    }
    return day;
}
