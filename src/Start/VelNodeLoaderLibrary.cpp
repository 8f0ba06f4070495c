/*
 * Builds the table that turns a class name in a layout into the loader for that class. A static
 * initialiser gives GameLayouts a function that makes a filled library; that function goes through
 * library() for an empty one and then through registerDefaultNodeLoaders(), which adds the game's
 * entries and last the engine's. knownClassNames() reads its list from the same table, so a new
 * registration shows up there with no second list to keep.
 */
#include "Start/VelNodeLoaderLibrary.h"

#include "Dialogs/AchievementDialog.h"
#include "Dialogs/BuyPropLayer.h"
#include "Dialogs/ChangeColourBigDialogDisabled.h"
#include "Dialogs/ChangeColourSmallDialogDisabled.h"
#include "Dialogs/DailyLoginDialog.h"
#include "Dialogs/DoubleScoreDialogDisabled.h"
#include "Dialogs/GetLifeDialog.h"
#include "Dialogs/HeartDialog.h"
#include "Dialogs/ItemBar.h"
#include "Dialogs/ItemFristUnclockDialog.h"
#include "Dialogs/ItemsDetialDialog.h"
#include "Dialogs/ItemspromptDialog.h"
#include "Dialogs/LevelUpDialog.h"
#include "Dialogs/MyScoreDialog.h"
#include "Dialogs/PurchaseCoinDialog.h"
#include "Dialogs/PurchaseLifeDialog.h"
#include "Dialogs/QuitDialog.h"
#include "Dialogs/RankDialog.h"
#include "Dialogs/SettingsDialog.h"
#include "Dialogs/VersionCheckDialog.h"
#include "Frontend/MenuLayer.h"
#include "Game/LayerBackground.h"
#include "Game/LayerHUD.h"
#include "Help/TutorialLayer.h"
#include "Shell/GameLayouts.h"
#include "Shell/VelTextLoaders.h"
#include "Start/LoadingLayer.h"

namespace {

// Runs when the library is loaded: every game layout is read with this library from then on.
[[maybe_unused]] const bool g_registered = [] {
    // What is handed over is a function, not a library: each call to it makes a fresh,
    // autoreleased library with the full table.
    GameLayouts::registerGameLibrary([] {
        return static_cast<engine::NodeLoaderLibrary*>(VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary());
    });
    return true;
}();

}  // namespace

VelNodeLoaderLibrary* VelNodeLoaderLibrary::library() {
    auto* made = new VelNodeLoaderLibrary();
    // The caller gets no reference of its own, so whoever needs the library after the autorelease
    // pool drains must retain it.
    made->autorelease();
    return made;
}

VelNodeLoaderLibrary* VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary() {
    VelNodeLoaderLibrary* made = library();
    made->registerDefaultNodeLoaders();
    return made;
}

// The string is the name as the layouts spell it, and it often differs from the C++ class, as with
// "BuyLayer" and PurchaseCoinDialog. Renaming a class leaves the string alone; changing a string
// cuts off the layouts that use it.
void VelNodeLoaderLibrary::registerDefaultNodeLoaders() {
    // The order is the game's table; classes of later parts of the game join it as they are built.
    registerNodeLoader("LabelTTF", VelLabelTTFLoader::loader());
    registerNodeLoader("LabelBMFont", VelLabelBMFontLoader::loader());
    registerNodeLoader("ControlButton", VelControlButtonLoader::loader());
    registerNodeLoader("RankDialog", RankDialogLoader::loader());
    registerNodeLoader("UserBar", UserBarLoader::loader());
    registerNodeLoader("BuyLayer", PurchaseCoinDialogLoader::loader());
    registerNodeLoader("BuyLifeLayer", PurchaseLifeDialogLoader::loader());
    registerNodeLoader("PurcharseLifeClearing", GetLifeDialogLoader::loader());
    registerNodeLoader("VersionClearing", VersionCheckDialogLoader::loader());
    registerNodeLoader("MyScoreLayer", MyScoreDialogLoarder::loader());
    registerNodeLoader("LevelUpLayer", LevelUpDialogLoarder::loader());
    registerNodeLoader("SettingLayer", SettingsDialogLoader::loader());
    registerNodeLoader("AchieveMent", AchievementDialogLoarder::loader());
    registerNodeLoader("BuyPropLayer", BuyPropLayerLoarder::loader());
    registerNodeLoader("ItemDetailLayer", ItemsDetialDialogLoarder::loader());
    // Easily confused with "CoverLayer" below: this name leads to ItemspromptDialog, while
    // ItemFristUnclockDialog is reached through "CoverLayer".
    registerNodeLoader("ItemUnclockLayer", ItemspromptDialogLoarder::loader());
    registerNodeLoader("GetRewardLayer", DailyLoginDialogLoarder::loader());
    registerNodeLoader("HeartLayer", HeartDialogLoader::loader());
    registerNodeLoader("CoverLayer", ItemFristUnclockDialogLoader::loader());
    registerNodeLoader("ItemsBar", ItemBarLoader::loader());
    registerNodeLoader("DoubleScoreLayer", DoubleScoreDialogDisabledLoader::loader());
    registerNodeLoader("SmallchangeColour", ChangeColourSmallDialogDisabledLoader::loader());
    registerNodeLoader("BigchangeColour", ChangeColourBigDialogDisabledLoader::loader());
    registerNodeLoader("MainLayer", MenuLayerLoader::loader());
    registerNodeLoader("helpdialog", TutorialLayerLoader::loader());
    registerNodeLoader("LoadingLayer", LoadingLayerLoader::loader());
    registerNodeLoader("LayerBackground", LayerBackgroundLoarder::loader());
    registerNodeLoader("LayerHUD", LayerHUDLoarder::loader());
    registerNodeLoader("quitLayer", QuitDialogLoader::loader());
    // Has to stay last, after the game's own text loaders. The qualified name calls the base
    // version; an unqualified call would come back to this override and recurse without end.
    engine::NodeLoaderLibrary::registerDefaultNodeLoaders();
}

std::vector<std::string> VelNodeLoaderLibrary::knownClassNames() {
    // The RefPtr holds the autoreleased library while its names are read and drops it on return.
    engine::RefPtr<VelNodeLoaderLibrary> all = newDefaultNodeLoaderLibrary();
    return all->getClassNames();
}
