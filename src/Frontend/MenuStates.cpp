/*
 * Defines the menu's dialog states, which differ only in data: each macro line gives a class its
 * name and a constructor passing that name, a dialog slot and an opening operation to
 * MenuDialogState, which does the work on entry.
 */
#include "Frontend/MenuStates.h"

// Name, dialog, and the dialog's opening operation. The prop shop's name really is
// "BuyPropStateState": requests use the constant.
#define GLINTFALL_MENU_DIALOG_STATE(Class, Name, Slot, Opening) \
    const char* const Class::sName = Name;                      \
    Class::Class() : MenuDialogState(sName, Slot, Opening) {}

// The operation names are plain strings and their spelling varies between dialogs, so copy them
// exactly. One that its dialog does not know still compiles and shows up only as a logged error
// when the state is entered.
GLINTFALL_MENU_DIALOG_STATE(SplashMenuState, "SplashMenuState", MENU_DIALOG_RANK, "thisRankLayerUp")
GLINTFALL_MENU_DIALOG_STATE(BuyPropState, "BuyPropStateState", MENU_DIALOG_BUY_PROP, "thislayerUp")
GLINTFALL_MENU_DIALOG_STATE(ItemsDetialState, "ItemsDetialState", MENU_DIALOG_ITEMS_DETAIL, "thislayerUp")
GLINTFALL_MENU_DIALOG_STATE(ItemsPromentState, "ItemsPromentState", MENU_DIALOG_ITEMS_PROMPT, "thislayerUp")
GLINTFALL_MENU_DIALOG_STATE(MyScoreMenuState, "MyScoreMenuState", MENU_DIALOG_MY_SCORE, "thisLayerUp")
GLINTFALL_MENU_DIALOG_STATE(LevelUpState, "LevelUpState", MENU_DIALOG_LEVEL_UP, "thisLayerUp")
GLINTFALL_MENU_DIALOG_STATE(AchievementState, "AchievementState", MENU_DIALOG_ACHIEVEMENT, "thisLayerUp")
GLINTFALL_MENU_DIALOG_STATE(PurchaseCoinState, "PurchaseCoinState", MENU_DIALOG_PURCHASE_COIN,
                            "ThisBuyCoinLayerUp")
GLINTFALL_MENU_DIALOG_STATE(PurchaseLifeState, "PurchaseLifeState", MENU_DIALOG_PURCHASE_LIFE,
                            "ThisBuyLifeLayerUp")
GLINTFALL_MENU_DIALOG_STATE(SettingsState, "SettingsState", MENU_DIALOG_SETTINGS, "thisLayerUpformRank")
GLINTFALL_MENU_DIALOG_STATE(GetLifeState, "GetLifeState", MENU_DIALOG_GET_LIFE, "ThisGetLifeLayerUp")

#undef GLINTFALL_MENU_DIALOG_STATE
