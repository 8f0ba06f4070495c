/*
 * Maps the class names written in layouts to the loaders that build the matching nodes. Static
 * initialisation gives GameLayouts a function that makes a filled library; that function goes
 * through newDefaultNodeLoaderLibrary, which creates an empty library and then registers the
 * game's loaders followed by the engine's. knownClassNames fills a library in the same way just to
 * list its names, so the list follows the table by itself.
 */
#include "Shell/Start/VelNodeLoaderLibrary.h"

#include "Frontend/Dialogs/AchievementDialog.h"
#include "Frontend/Dialogs/BuyPropLayer.h"
#include "Frontend/Dialogs/ChangeColourBigDialogDisabled.h"
#include "Frontend/Dialogs/ChangeColourSmallDialogDisabled.h"
#include "Frontend/Dialogs/DailyLoginDialog.h"
#include "Frontend/Dialogs/DoubleScoreDialogDisabled.h"
#include "Frontend/Dialogs/GetLifeDialog.h"
#include "Frontend/Dialogs/HeartDialog.h"
#include "Frontend/Dialogs/ItemBar.h"
#include "Frontend/Dialogs/ItemFristUnclockDialog.h"
#include "Frontend/Dialogs/ItemsDetialDialog.h"
#include "Frontend/Dialogs/ItemspromptDialog.h"
#include "Frontend/Dialogs/LevelUpDialog.h"
#include "Frontend/Dialogs/MyScoreDialog.h"
#include "Frontend/Dialogs/PurchaseCoinDialog.h"
#include "Frontend/Dialogs/PurchaseLifeDialog.h"
#include "Frontend/Dialogs/QuitDialog.h"
#include "Frontend/Dialogs/RankDialog.h"
#include "Frontend/Dialogs/SettingsDialog.h"
#include "Frontend/Dialogs/VersionCheckDialog.h"
#include "Frontend/MenuLayer.h"
#include "Game/LayerBackground.h"
#include "Game/LayerHUD.h"
#include "Help/TutorialLayer.h"
#include "Shell/GameLayouts.h"
#include "Shell/Start/LoadingLayer.h"
#include "Shell/VelTextLoaders.h"

namespace {

// Runs when the library is loaded: every game layout is read with this library from then on.
[[maybe_unused]] const bool g_registered = [] {
    // Hands over a function rather than a finished library, so each run of it makes a new library
    // with its own registrations. The cast gives the lambda the base pointer as its return type.
    GameLayouts::registerGameLibrary([] {
        return static_cast<engine::NodeLoaderLibrary*>(VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary());
    });
    return true;
}();

}  // namespace

VelNodeLoaderLibrary* VelNodeLoaderLibrary::library() {
    auto* made = new VelNodeLoaderLibrary();
    made->autorelease();
    return made;
}

// Despite the "new" in its name, the result is autoreleased: a caller that needs it beyond the
// current pool must retain it.
VelNodeLoaderLibrary* VelNodeLoaderLibrary::newDefaultNodeLoaderLibrary() {
    VelNodeLoaderLibrary* made = library();
    made->registerDefaultNodeLoaders();
    return made;
}

void VelNodeLoaderLibrary::registerDefaultNodeLoaders() {
    // The order is the game's table; classes of later parts of the game join it as they are built.
    registerNodeLoader("LabelTTF", VelLabelTTFLoader::loader());
    registerNodeLoader("LabelBMFont", VelLabelBMFontLoader::loader());
    registerNodeLoader("ControlButton", VelControlButtonLoader::loader());
    // The strings are keys that must match the class names in the layout files exactly, including
    // odd spellings and case, as in "PurcharseLifeClearing" or "helpdialog". Renaming a C++ class
    // leaves its key alone; changing a key means changing the layouts that use it.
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
    // Key and class names do not always correspond: "ItemUnclockLayer" builds ItemspromptDialog,
    // whereas ItemFristUnclockDialog is registered below as "CoverLayer". Look a dialog up by its
    // key here, not by the likeness of its name.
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
    // A layer needs its loader header included above and a line in this table before a layout can
    // name it; the loading screen's root is bound here like any dialog.
    registerNodeLoader("LoadingLayer", LoadingLayerLoader::loader());
    registerNodeLoader("LayerBackground", LayerBackgroundLoarder::loader());
    registerNodeLoader("LayerHUD", LayerHUDLoarder::loader());
    registerNodeLoader("quitLayer", QuitDialogLoader::loader());
    // The qualified name calls the base version. Unqualified, the call would reach this override
    // again and recurse without end.
    engine::NodeLoaderLibrary::registerDefaultNodeLoaders();
}

std::vector<std::string> VelNodeLoaderLibrary::knownClassNames() {
    // The RefPtr holds the temporary library while its names are read. The names are returned as
    // strings of their own, so the result does not depend on the library afterwards.
    engine::RefPtr<VelNodeLoaderLibrary> all = newDefaultNodeLoaderLibrary();
    return all->getClassNames();
}
