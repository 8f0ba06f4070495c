/*
 * Runs the main menu's layer: it builds the dialogs as its children, shows coins, level,
 * experience and lives, and passes the two shop buttons on to whichever dialog the scene's state
 * machine says is current. Dialogs are kept by slot and reached by operation names, so the layer
 * needs no dialog class. The status display pulls its values from the managers and the profile
 * through the refresh methods, which run on load, on entering the stage and when a life is
 * regained. Bound labels and dialogs may be absent, so they are checked before use.
 */
#include "Frontend/MenuLayer.h"

#include <algorithm>
#include <cstdio>

#include "Frontend/FrontendHost.h"
#include "Frontend/FrontendManager.h"
#include "Frontend/MenuDialog.h"
#include "Frontend/MenuStates.h"
#include "Progress/LevelManager.h"
#include "Progress/LifeManager.h"
#include "Progress/PlayerProfile.h"
#include "Shell/GameLayouts.h"
#include "Shell/LayerManager.h"
#include "Shell/SceneManager.h"
#include "Shell/SoundManager.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"

namespace {

const char* kTag = "MenuLayer";
// Both the schedule call in refreshEXP and the unschedule call in expAnimationFinish use this key;
// with differing keys the percent refresh would never stop.
const char* kRefreshPercentKey = "refreshEXPPercent";
const char* kCommonFrames = "plist/ui_common.plist";

// The buffer holds any int in the formats used here: at most 11 characters for the number, one
// extra sign or percent character, and the terminator.
std::string formatInt(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// What each shop button asks of the dialog on screen, by the current state. A dialog that is not
// built, or an empty entry, does nothing.
const MenuLayer::ShopButtonRoute kShopButtonRoutes[] = {
    {SplashMenuState::sName, MENU_DIALOG_RANK, "thisRankLayerDownCoinUp", "thisRankLayerDownLifeUp"},
    {SettingsState::sName, MENU_DIALOG_SETTINGS, "thisLayerDownAndCoinUp", "thisLayerDownAndLifeUp"},
    {GetLifeState::sName, MENU_DIALOG_GET_LIFE, "thisLayerDowntoBuyLifeUp",
     "thisLayerDowntoBuyLifeUpNotfromGetLife"},
    {PurchaseLifeState::sName, MENU_DIALOG_PURCHASE_LIFE, "thisLayerDownAndLCoinUp", nullptr},
    {PurchaseCoinState::sName, MENU_DIALOG_PURCHASE_COIN, nullptr, "thisLayerDownAndLLifeUp"},
};

}  // namespace

// Null while no layer is registered as the main menu, or when the registered one is of another
// class, so callers must check.
MenuLayer* MenuLayer::current() {
    return dynamic_cast<MenuLayer*>(LayerManager::getInstance()->getLayer(LAYER_MAIN_MENU));
}

// Built once, on the first call. The strings are the names used in the layout, so renaming one on
// either side breaks the link. The life icons are bound by index because refreshLives lights them
// from 0 upwards.
const LayoutTable<MenuLayer>& MenuLayer::layoutTable() {
    static const LayoutTable<MenuLayer> table{
        {
            bindMember<&MenuLayer::m_goldNumLabel>("GoldNumLabel"),
            bindMember<&MenuLayer::m_userLevel>("UserLevel"),
            bindMember<&MenuLayer::m_userExpPressent>("UserExpPressent"),
            bindMemberAt<&MenuLayer::m_lifeIcons, 0>("life0"),
            bindMemberAt<&MenuLayer::m_lifeIcons, 1>("life1"),
            bindMemberAt<&MenuLayer::m_lifeIcons, 2>("life2"),
            bindMemberAt<&MenuLayer::m_lifeIcons, 3>("life3"),
            bindMemberAt<&MenuLayer::m_lifeIcons, 4>("life4"),
            bindMember<&MenuLayer::m_lifeLabel>("lifeLabel"),
            bindMember<&MenuLayer::m_lifeTimeLabel>("lifeTimeLabel"),
            bindMember<&MenuLayer::m_expUserBar>("ExpUserBar"),
            bindMember<&MenuLayer::m_addBuyLife>("addBuyLife"),
            bindMember<&MenuLayer::m_addBuyCoin>("addBuyCoin"),
            bindMember<&MenuLayer::m_changenode>("changenode"),
        },
        {
            bindSelector("BtnClickedBuyGold", &MenuLayer::onPressBuyCoin),
            bindSelector("BtnClickedBuyLife", &MenuLayer::onPressBuyLife),
        },
        {},
        {},
        {},
    };
    return table;
}

// The manager is reached through a singleton and can outlive this layer, so the subscription must
// end here. The flag limits that to a layer whose onNodeLoaded really subscribed, and the
// subscriber is built from the same object and method as there.
MenuLayer::~MenuLayer() {
    if (m_subscribed)
        LifeManager::getInstance()->unsubscribeEvent(LifeManager::Event_NEW_FREE_LIFE,
                                                     EventSubscriber(this, &MenuLayer::onGetNewFreeLife));
}

// Fails only when the base layer or the loader library does. A dialog that cannot be built does
// not stop the menu, since the results of buildDialog are ignored here.
bool MenuLayer::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    engine::NodeLoaderLibrary* library = GameLayouts::newLibrary();
    if (!library) return false;
    // Every dialog lives as long as the menu (a closed coin dialog still credits a purchase), but most
    // are never opened in a visit: their pictures are decoded when each first shows.
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // The earlier setting is saved and put back at the end rather than set to false, so a caller
    // that was already deferring keeps doing so.
    const bool deferring = textures->isDeferDecoding();
    textures->setDeferDecoding(true);
    // The dialog frames are frames of the common atlas; the menu's dialogs need them from the start,
    // its pixels only when one of them first draws a frame of it.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kCommonFrames);
    // Covers slots 0 to 10, because the bound equals MENU_DIALOG_HEART, which is 11. Moving an
    // enum entry across that boundary changes when its dialog is built.
    for (int slot = 0; slot < kMenuDialogsBuiltWithLayer; ++slot)
        buildDialog(static_cast<MenuDialogSlot>(slot), library);
    textures->setDeferDecoding(deferring);
    return true;
}

// Reads the slot's layout, records the node and adds it as a child; null means nothing was stored
// or added. The slot is not range-checked, so it must be a real one. Filling an occupied slot
// replaces only the record, not the old child, which is why onEnter removes the old heart dialog
// first.
engine::Node* MenuLayer::buildDialog(MenuDialogSlot slot, engine::NodeLoaderLibrary* library) {
    const MenuDialogEntry& entry = kMenuDialogs[slot];
    if (!engine::FileUtils::getInstance()->isFileExist(entry.layout)) {
        ENGINE_LOGI(kTag, "%s is not among the assets; its dialog is left out", entry.layout);
        return nullptr;
    }
    engine::LayoutAnimationManager* manager = nullptr;
    engine::Node* dialog = GameLayouts::read(entry.layout, library, &manager);
    if (!dialog) return nullptr;  // the reader has said why
    // A root node that is not a MenuDialog is still added and shown; it just gets no manager, and
    // getDialog returns null for it.
    if (entry.takesAnimationManager)
        if (auto* pattern = dynamic_cast<MenuDialog*>(dialog)) pattern->setAnimationManager(manager);
    m_dialogs[slot] = dialog;
    addChild(dialog, entry.zOrder, entry.tag);
    return dialog;
}

// Out-of-range slots give null just like empty ones, so callers have a single case to handle.
engine::Node* MenuLayer::getDialogNode(MenuDialogSlot slot) const {
    return slot >= 0 && slot < MENU_DIALOG_COUNT ? m_dialogs[slot].get() : nullptr;
}

// A cast of null yields null, so an empty slot needs no check of its own.
MenuDialog* MenuLayer::getDialog(MenuDialogSlot slot) const {
    return dynamic_cast<MenuDialog*>(getDialogNode(slot));
}

// Builds the daily login dialog on demand; true only if it was read and added.
bool MenuLayer::LoadGetRewardLayer() {
    engine::NodeLoaderLibrary* library = GameLayouts::newLibrary();
    return library && buildDialog(MENU_DIALOG_DAILY_LOGIN, library);
}

bool MenuLayer::loadVersionLayer() {
    engine::NodeLoaderLibrary* library = GameLayouts::newLibrary();
    return library && buildDialog(MENU_DIALOG_VERSION_CHECK, library);
}

// Null until the layer has a parent, and also when it sits under anything but the menu scene; the
// shop buttons then have no route.
FrontendManager* MenuLayer::getMenuScene() const {
    return dynamic_cast<FrontendManager*>(getParent());
}

// ---- layout loaded and on stage --------------------------------------------------------------------

void MenuLayer::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // Placeholders, replaced by the refresh calls below. The percentage keeps its "0%" if no
    // experience bar could be built, because refreshEXP then returns at once.
    if (m_goldNumLabel) m_goldNumLabel->setString("0");
    if (m_userLevel) m_userLevel->setString("1");
    if (m_userExpPressent) m_userExpPressent->setString("0%");
    // Lives beyond the icons are shown as a number: with five icons, 7 lives read "+2", while 3
    // lives clamp to 0 and hide the label.
    int extra = std::max(LifeManager::getInstance()->getLifeCount() - kLifeIcons, 0);
    if (m_lifeLabel) {
        m_lifeLabel->setString(formatInt("+%d", extra));
        m_lifeLabel->setVisible(extra > 0);
    }
    if (m_lifeTimeLabel) {
        m_lifeTimeLabel->setString("00:00");
        m_lifeTimeLabel->setVisible(false);
    }
    // Must precede refreshEXP, which does nothing until the bar exists.
    buildExperienceBar();
    refreshLives();
    refreshLevel();
    refreshCoin();
    refreshEXP(false);
    LifeManager::getInstance()->subscribeEvent(LifeManager::Event_NEW_FREE_LIFE,
                                               EventSubscriber(this, &MenuLayer::onGetNewFreeLife));
    m_subscribed = true;
    scheduleUpdate();
    FrontendHost::callSetBannerAdVisible(true);
}

// Hides the layout's sprite and uses its frame as the picture of a progress timer placed under
// m_changenode. If either the sprite or the timer is missing, m_expBar stays null and the
// experience refreshes skip the bar.
void MenuLayer::buildExperienceBar() {
    if (!m_expUserBar) return;
    m_expUserBar->setVisible(false);
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrame(m_expUserBar->getSpriteFrame());
    m_expBar = picture ? engine::ProgressTimer::create(picture) : nullptr;
    if (!m_expBar) return;
    m_expBar->setType(engine::ProgressTimerType::Bar);
    m_expBar->setAnchorPoint(engine::Point(0, 0));
    // A midpoint at the left edge together with a change rate of 1 in x and 0 in y makes the bar
    // grow from left to right at full height.
    m_expBar->setMidpoint(engine::Point(0, 0));
    m_expBar->setBarChangeRate(engine::Point(1, 0));
    m_expBar->setPosition(0, 0);
    m_expBar->setPercentage(1);
    if (m_changenode) m_changenode->addChild(m_expBar.get(), 0);
}

// Adds the heart dialog, then reads the status again, as coins, lives or experience may have
// changed since the layer was loaded.
void MenuLayer::onEnter() {
    engine::Layer::onEnter();
    engine::NodeLoaderLibrary* library = GameLayouts::newLibrary();
    if (!library) return;
    // A layer that enters again gets a fresh heart dialog in place of the old one, not a second one.
    if (m_dialogs[MENU_DIALOG_HEART]) {
        m_dialogs[MENU_DIALOG_HEART]->removeFromParentAndCleanup(true);
        m_dialogs[MENU_DIALOG_HEART] = nullptr;
    }
    buildDialog(MENU_DIALOG_HEART, library);
    refreshLevel();
    refreshEXP(false);
    refreshLives();
    refreshCoin();
}

// The countdown text changes with time and not by event, so it is polled here, but only with 4
// lives or fewer, the range in which refreshLives shows it.
void MenuLayer::update(float) {
    if (LifeManager::getInstance()->getLifeCount() <= 4) refreshLifeCollectTime();
}

// ---- status display --------------------------------------------------------------------------------

void MenuLayer::refreshCoin() {
    if (m_goldNumLabel) m_goldNumLabel->setString(formatInt("%d", PlayerProfile::loadCoins()));
}

void MenuLayer::refreshLevel() {
    if (m_userLevel) m_userLevel->setString(formatInt("%d", LevelManager::getInstance()->getLevel()));
}

// Chooses between the surplus label and the countdown, then lights the icons. From 5 lives up the
// countdown is hidden; at 4 or fewer it appears. Icon i shows when i is below the count, so 3
// lives light icons 0, 1 and 2.
void MenuLayer::refreshLives() {
    int lives = LifeManager::getInstance()->getLifeCount();
    if (lives > 4) {
        int extra = std::max(lives - kLifeIcons, 0);
        if (m_lifeLabel) {
            m_lifeLabel->setString(formatInt("+%d", extra));
            m_lifeLabel->setVisible(extra > 0);
        }
        if (m_lifeTimeLabel) m_lifeTimeLabel->setVisible(false);
    } else if (m_lifeTimeLabel) {
        m_lifeTimeLabel->setVisible(true);
    }
    for (int i = 0; i < kLifeIcons; ++i)
        if (m_lifeIcons[i]) m_lifeIcons[i]->setVisible(i < lives);
}

void MenuLayer::refreshLifeCollectTime() {
    if (m_lifeTimeLabel && m_lifeTimeLabel->isVisible())
        m_lifeTimeLabel->setString(LifeManager::getInstance()->getNextFreeLifeRestTime());
}

// Moves the bar to the current share of the level, at once or animated. The share p is a fraction
// while the bar counts to 100, hence the factors of 100. Animated moves take two seconds per full
// bar: from 40 to 65 lasts 0.5 seconds.
void MenuLayer::refreshEXP(bool animated) {
    if (!m_expBar) return;
    float p = LevelManager::getInstance()->getExpPercent();
    if (!animated) {
        m_expBar->setPercentage(p * 100);
        refreshEXPPercent(0);
        return;
    }
    float a = m_expBar->getPercentage() / 100;
    // A refresh that overtakes a running one starts from where the bar stands now.
    m_expBar->stopAllActions();
    // Ends both sequences below, since it is what stops the percent refresh scheduled at the
    // bottom.
    auto* finish = engine::CallFunc::create([this](engine::Node* node) { expAnimationFinish(node); });
    if (p > a) {
        m_expBar->runAction(
            engine::Sequence::createWith(engine::ProgressTo::create((p - a) * 2, p * 100), finish));
    } else {
        // A share not above the bar's position is taken as a level gained, so the bar fills up and
        // starts over. From 80 with p at 0.3 it takes 0.4 seconds to reach 100, then 0.6 seconds
        // from 0 to 30. An equal share takes this path too.
        auto* full = engine::CallFunc::create([this](engine::Node* node) { expBarFullFill(node); });
        m_expBar->runAction(engine::Sequence::createWith(engine::ProgressTo::create((1 - a) * 2, 100), full,
                                                         engine::ProgressFromTo::create(2 * p, 0, p * 100),
                                                         finish));
    }
    // The actions move only the bar, so the label has to be refreshed alongside until
    // expAnimationFinish removes this.
    schedule([this](float dt) { refreshEXPPercent(dt); }, kRefreshPercentKey, 0);
}

// Runs between the two halves of a level-up, so the level number changes just as the bar is full
// and not before.
void MenuLayer::expBarFullFill(engine::Node*) {
    refreshLevel();
}

// The last refresh is needed because the scheduled one may have run before the bar reached its
// final value.
void MenuLayer::expAnimationFinish(engine::Node*) {
    unschedule(kRefreshPercentKey);
    refreshEXPPercent(0);
}

// The time argument is ignored, so direct callers pass 0. A bar at 59.9995 becomes 60.0005 and
// reads 60, while 59.9 still reads 59.
void MenuLayer::refreshEXPPercent(float) {
    // Truncated, but not below a whole number the bar only misses by rounding (60 must not read 59).
    if (m_userExpPressent && m_expBar)
        m_userExpPressent->setString(formatInt("%d%%", static_cast<int>(m_expBar->getPercentage() + 1e-3f)));
}

// ---- buttons and keys ------------------------------------------------------------------------------

void MenuLayer::onPressBuyCoin(engine::Ref*) {
    routeShopButton(true);
}

void MenuLayer::onPressBuyLife(engine::Ref*) {
    routeShopButton(false);
}

// Both shop buttons hand over to the dialog on screen, by the current state: `coins` picks which of
// the route's two operations runs. Nothing while the rank dialog's play press is being handled.
void MenuLayer::routeShopButton(bool coins) {
    // The click sounds on every press, even one that leads to no operation.
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    MenuDialog* rank = getDialog(MENU_DIALOG_RANK);
    if (rank && rank->queryFlag("getIsPlayButtonPressed")) return;
    const char* operation = shopOperation(coins);
    if (!operation) return;
    // The route cannot be null here: shopOperation has just found an operation in it, and nothing
    // in between changes the state.
    if (MenuDialog* dialog = getDialog(currentShopRoute()->dialog)) dialog->runOperation(operation);
}

// Looked up afresh on each call, so it follows the state machine without a copy to keep in step.
// States without a row, such as the level-up one, give null.
const MenuLayer::ShopButtonRoute* MenuLayer::currentShopRoute() const {
    FrontendManager* scene = getMenuScene();
    if (!scene) return nullptr;
    std::string state = scene->getFSM()->GetCurrentState();
    for (const ShopButtonRoute& route : kShopButtonRoutes)
        if (state == route.state) return &route;
    return nullptr;
}

// Null has two sources: no route for the state, or an empty entry, as for the life button while
// the life purchase dialog is already current.
const char* MenuLayer::shopOperation(bool coins) const {
    const ShopButtonRoute* route = currentShopRoute();
    if (!route) return nullptr;
    return coins ? route->coinOperation : route->lifeOperation;
}

// True only where a press would have an operation to run, so a visible, enabled button under the
// point is not enough. The point is converted into the button's own space, which lets its content
// size serve as the hit area, edges included.
bool MenuLayer::routesShopButtonAt(const engine::Point& worldPoint) const {
    auto on = [&worldPoint](const engine::ControlButton* button) {
        if (!button || !button->isVisible() || !button->isEnabled()) return false;
        engine::Point local = button->convertToNodeSpace(worldPoint);
        const engine::Size& size = button->getContentSize();
        return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
    };
    return (on(m_addBuyCoin.get()) && shopOperation(true)) ||
           (on(m_addBuyLife.get()) && shopOperation(false));
}

// Regaining the fifth life also hides the countdown, through refreshLives.
bool MenuLayer::onGetNewFreeLife(const CEventObject*) {
    refreshLives();
    return true;
}

void MenuLayer::keyBackClicked() {
    SoundManager::getInstance()->pauseBGMusic();
    // The quit dialog is recognised by its child tag, so a second press while it is open neither
    // pauses again nor stacks another one.
    if (getChildByTag(kQuitDialogTag)) return;
    engine::Director* director = engine::Director::getInstance();
    // Pausing comes before building, so every path on which no dialog appears has to resume.
    director->pause();
    engine::NodeLoaderLibrary* library = GameLayouts::newLibrary();
    if (!library || !buildDialog(MENU_DIALOG_QUIT, library)) {
        // Without a quit dialog nothing could ever resume the menu: it must not stay frozen.
        director->resume();
        ENGINE_LOGW(kTag, "no quit dialog; the Back key leaves the menu running");
    }
}

// ---- play ------------------------------------------------------------------------------------------

void MenuLayer::playReduceLifeAnimation() {
    LifeManager* lives = LifeManager::getInstance();
    if (lives->getLifeCount() <= 0) return;
    lives->reduceLife(1);
    refreshLives();
    enterGame();
}

// Spends no life itself: a caller that should pay for the round goes through
// playReduceLifeAnimation.
void MenuLayer::enterGame() {
    SceneManager::getInstance()->switchThroughLoading(LOADING_GAME);
}
