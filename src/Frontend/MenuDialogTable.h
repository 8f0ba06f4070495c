#pragma once
// Every dialog the main menu layer builds: its layout, its child tag (by which dialogs find each
// other) and its z-order. The first eleven are built with the layer, in this order; the rest when
// they are needed. A dialog whose layout is missing from the assets or cannot be read is simply not
// there: its slot stays empty and everything that would use it skips it.
enum MenuDialogSlot {
    MENU_DIALOG_RANK,
    MENU_DIALOG_PURCHASE_COIN,
    MENU_DIALOG_PURCHASE_LIFE,
    MENU_DIALOG_GET_LIFE,
    MENU_DIALOG_MY_SCORE,
    MENU_DIALOG_LEVEL_UP,
    MENU_DIALOG_SETTINGS,
    MENU_DIALOG_ACHIEVEMENT,
    MENU_DIALOG_BUY_PROP,
    MENU_DIALOG_ITEMS_DETAIL,
    MENU_DIALOG_ITEMS_PROMPT,
    // Built later: when the layer enters the stage, by the two checks of the launch, by the Back key.
    MENU_DIALOG_HEART,
    MENU_DIALOG_DAILY_LOGIN,
    MENU_DIALOG_VERSION_CHECK,
    MENU_DIALOG_QUIT,
    MENU_DIALOG_COUNT
};

struct MenuDialogEntry {
    MenuDialogSlot slot;
    const char* layout;
    int tag;  // -1: none
    int zOrder;
    // Whether the layer hands the dialog the reader's animation manager.
    bool takesAnimationManager;
};

constexpr int kMenuDialogsBuiltWithLayer = MENU_DIALOG_HEART;

constexpr MenuDialogEntry kMenuDialogs[MENU_DIALOG_COUNT] = {
    {MENU_DIALOG_RANK, "ccb/RankDialog1.ccbi", 4096, 1, true},
    {MENU_DIALOG_PURCHASE_COIN, "ccb/BuyLayer.ccbi", 4112, 1, true},
    {MENU_DIALOG_PURCHASE_LIFE, "ccb/BuyLifeLayer.ccbi", 4128, 1, true},
    {MENU_DIALOG_GET_LIFE, "ccb/PurchaseLifeClearing.ccbi", 4144, 1, true},
    {MENU_DIALOG_MY_SCORE, "ccb/Gameover.ccbi", 4160, 1, true},
    {MENU_DIALOG_LEVEL_UP, "ccb/Levelfinish.ccbi", 4176, 1, true},
    {MENU_DIALOG_SETTINGS, "ccb/Setting.ccbi", 4192, 1, true},
    {MENU_DIALOG_ACHIEVEMENT, "ccb/Achievefinish.ccbi", 4208, 1, true},
    {MENU_DIALOG_BUY_PROP, "ccb/BuyProp1.ccbi", -1, 1, true},
    {MENU_DIALOG_ITEMS_DETAIL, "ccb/Prop.ccbi", -1, 1, true},
    {MENU_DIALOG_ITEMS_PROMPT, "ccb/PropUnclock.ccbi", -1, 1, true},
    {MENU_DIALOG_HEART, "ccb/heart.ccbi", 4224, 1, true},
    {MENU_DIALOG_DAILY_LOGIN, "ccb/Dailybonus.ccbi", -1, 5, true},
    {MENU_DIALOG_VERSION_CHECK, "ccb/VersionClearing.ccbi", -1, 5, true},
    {MENU_DIALOG_QUIT, "ccb/Quit.ccbi", 4240, 20, false},
};
