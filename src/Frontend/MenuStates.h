#pragma once
// The thirteen states of the menu. Eleven stand for a dialog on screen and only open it; the version
// and daily checks (their own files) run a check once per entry.
#include "Frontend/DailyLoginState.h"
#include "Frontend/MenuDialogState.h"
#include "Frontend/VersionCheckState.h"

#define GLINTFALL_MENU_DIALOG_STATE(Class) \
    class Class : public MenuDialogState { \
    public:                                \
        static const char* const sName;    \
        Class();                           \
    };

GLINTFALL_MENU_DIALOG_STATE(SplashMenuState)
GLINTFALL_MENU_DIALOG_STATE(BuyPropState)
GLINTFALL_MENU_DIALOG_STATE(ItemsDetialState)
GLINTFALL_MENU_DIALOG_STATE(ItemsPromentState)
GLINTFALL_MENU_DIALOG_STATE(MyScoreMenuState)
GLINTFALL_MENU_DIALOG_STATE(LevelUpState)
GLINTFALL_MENU_DIALOG_STATE(AchievementState)
GLINTFALL_MENU_DIALOG_STATE(PurchaseCoinState)
GLINTFALL_MENU_DIALOG_STATE(PurchaseLifeState)
GLINTFALL_MENU_DIALOG_STATE(SettingsState)
GLINTFALL_MENU_DIALOG_STATE(GetLifeState)

#undef GLINTFALL_MENU_DIALOG_STATE
