/*
 * Reads the running game into one JSON object through a table that pairs each key with a function
 * returning its value. The readers take what they need from the game's singletons and from the
 * running scene's node tree, and keep nothing between calls. Those that list things on screen
 * share one walk over visible nodes, a geometric test against the design area and one way of
 * giving a position. The round, board and menu readers first compare the scene's name, so that
 * objects which outlive their scene are not reported from another one.
 */
#include "StateDump.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AchievementsPage.h"
#include "Dialogs/Dialog.h"
#include "Dialogs/RankDialog.h"
#include "Dialogs/UserBar.h"
#include "Frontend/FrontendManager.h"
#include "Game/GameLogic.h"
#include "Game/LayerDiamond.h"
#include "Game/RoundProps.h"
#include "Progress/PlayerProfile.h"
#include "Shell/SceneManager.h"
#include "engine/app/Director.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/store/UserDefault.h"

using nlohmann::json;

namespace {

// Finds the running scene by comparing its pointer with the manager's scene for each id. A running
// scene the manager does not hold gives null, as does having none.
json sceneName() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    // Indexed by SceneId: the order must follow that enum, and a new id needs its name here.
    static const char* const kNames[SCENE_COUNT] = {"menu", "game", "loading", "help"};
    for (int id = 0; id < SCENE_COUNT; ++id)
        if (SceneManager::getInstance()->getScene(static_cast<SceneId>(id)) == running) return kNames[id];
    return nullptr;
}

// Visits visible nodes in drawing order, as the player sees them.
void walkVisible(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
    // Returning here drops the whole subtree, so a child marked visible under a hidden parent is
    // not reported. A null node is allowed: with no running scene the lists come out empty.
    if (!node || !node->isVisible()) return;
    visit(node);
    for (engine::Node* child : node->getChildren()) walkVisible(child, visit);
}

json position(engine::Node* node) {
    engine::Point anchor = node->getAnchorPointInPoints();
    engine::Point world = node->convertToWorldSpace(anchor);
    return json{{"x", std::lround(world.x)}, {"y", std::lround(world.y)}};
}

json labels() {
    json list = json::array();
    walkVisible(engine::Director::getInstance()->getRunningScene(), [&](engine::Node* node) {
        std::string text;
        if (auto* ttf = dynamic_cast<engine::LabelTTF*>(node)) {
            text = ttf->getString();
        } else if (auto* bm = dynamic_cast<engine::LabelBMFont*>(node)) {
            text = bm->getString();
        } else {
            // Leaves only this node out; the walk still goes on to its children.
            return;
        }
        // A button's own title label is reported with the button; a dialog waiting off stage is not seen.
        if (dynamic_cast<engine::ControlButton*>(node->getParent()) || !isOnScreen(node)) return;
        // An unnamed label gets a null member, not an empty string, so the key is there in every
        // entry.
        json entry{{"member", node->getName().empty() ? json(nullptr) : json(node->getName())},
                   {"text", text}};
        // Merges x and y into the entry itself, beside its other keys.
        entry.update(position(node));
        list.push_back(std::move(entry));
    });
    return list;
}

// Whether the dialog a node belongs to slides in or out: its buttons take no press until it rests.
bool inSlidingDialog(engine::Node* node) {
    // Starts at the node itself and climbs; the nearest dialog decides, and one further out is not
    // asked.
    for (; node; node = node->getParent())
        if (auto* dialog = dynamic_cast<Dialog*>(node)) return dialog->isSliding();
    return false;
}

// Disabled buttons stay in the list with `enabled` false. `sliding` is kept apart from it because
// a button can be enabled while its dialog is still moving, so a script waiting to press has to
// look at both.
json buttons() {
    json list = json::array();
    walkVisible(engine::Director::getInstance()->getRunningScene(), [&](engine::Node* node) {
        auto* button = dynamic_cast<engine::ControlButton*>(node);
        if (!button || !isOnScreen(button)) return;
        json entry{{"selector", button->getSelectorName()},
                   {"title", button->getCurrentTitle()},
                   {"enabled", button->isEnabled()},
                   {"sliding", inSlidingDialog(button)}};
        entry.update(position(node));
        list.push_back(std::move(entry));
    });
    return list;
}

// The round as it stands while the game scene is on screen; null elsewhere.
json roundState() {
    // The comparison is between JSON values, so a null scene name simply differs from "game" and
    // also ends here.
    if (sceneName() != json("game")) return nullptr;
    GameLogic* logic = GameLogic::getInstance();
    RoundProps* props = RoundProps::get();
    // The state is written as its enum number, so renumbering the enum changes the dump. Without a
    // RoundProps, propType is 1000 and the key stays present.
    return json{{"state", static_cast<int>(logic->getGameState())},
                {"countdown", logic->getCountDown()},
                {"score", logic->getTotalScore()},
                {"bar", logic->getHitCountBar()},
                {"consecutive", logic->getConsecutiveHits()},
                {"comboSkill", logic->isComboSkillState()},
                {"propType", props ? props->getCurrentPropType() : 1000}};
}

// The board's colour ids, [column][row]; null outside a round.
json boardColors() {
    LayerDiamond* board = LayerDiamond::current();
    // Both tests are needed: a board may exist while another scene runs, and the game scene may
    // run without a board.
    if (!board || sceneName() != json("game")) return nullptr;
    json columns = json::array();
    // Columns are the outer array: board[2][5] is column 2, row 5.
    for (int column = 0; column < LayerDiamond::kColumns; ++column) {
        json rows = json::array();
        for (int row = 0; row < LayerDiamond::kRows; ++row) rows.push_back(board->getColor(column, row));
        columns.push_back(std::move(rows));
    }
    return columns;
}

// The menu state machine's current state while the menu is on screen; null elsewhere or before one.
json menuState() {
    if (sceneName() != json("menu")) return nullptr;
    auto* menu = dynamic_cast<FrontendManager*>(engine::Director::getInstance()->getRunningScene());
    // The state is asked for only once the machine has a current one; until then the dump says
    // null.
    if (!menu || !menu->getFSM()->getCurrent()) return nullptr;
    return menu->getFSM()->GetCurrentState();
}

// The rank dialog's rows as they stand, top row first, while it is on screen; null elsewhere. "self"
// is the row the rank list marked as the player's, which the row itself does not show.
json rankRows() {
    RankDialog* dialog = nullptr;
    walkVisible(engine::Director::getInstance()->getRunningScene(), [&](engine::Node* node) {
        // The walk cannot be stopped early, so this test keeps the first dialog in drawing order
        // and ignores later ones.
        if (!dialog) dialog = dynamic_cast<RankDialog*>(node);
    });
    if (!dialog || !isOnScreen(dialog)) return nullptr;
    json rows = json::array();
    // A label the row does not have becomes null, distinct from a label with empty text.
    auto text = [](engine::LabelTTF* label) { return label ? json(label->getString()) : json(nullptr); };
    const char* source = "none";
    // The source belongs to the dialog as a whole and is repeated in each row. An enumerator
    // without a case here would be dumped as "none".
    switch (dialog->getRowsSource()) {
        case RankRows::Source::Examples: source = "examples"; break;
        case RankRows::Source::RankList: source = "list"; break;
        case RankRows::Source::CachedUpload: source = "upload"; break;
        case RankRows::Source::Nothing: break;
    }
    for (int index = 0; index < RankDialog::kRows; ++index) {
        UserBar* bar = dialog->getUserBar(index);
        // A missing bar is skipped without a placeholder, so array positions can differ from bar
        // indexes: without bar 0, bar 1 is the first entry. Use `rank` to tell rows apart.
        if (!bar) continue;
        json row{{"rank", text(bar->getRankLabel())},
                 {"name", text(bar->getNameLabel())},
                 {"score", text(bar->getTopScoreLabel())},
                 {"self", bar->isPointSelf()},
                 {"example", bar->isExample()},
                 {"source", source}};
        row.update(position(bar));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Every key of the player's profile with its current value (its default while not stored).
json profileValues() {
    using P = PlayerProfile;
    // The fallbacks below are written out by hand: with nothing stored, the level reads 1 and the
    // lives 5. They have to agree with the defaults the game uses for the same keys, or the dump
    // shows a value the game does not act on.
    engine::UserDefault* store = engine::UserDefault::getInstance();
    json values = json::object();
    auto integer = [&](const char* key, int fallback) {
        values[key] = store->getIntegerForKey(key, fallback);
    };
    auto boolean = [&](const char* key, bool fallback) { values[key] = store->getBoolForKey(key, fallback); };
    integer(P::SKEY_LEVEL, 1);
    integer(P::SKEY_EXP, 0);
    integer(P::SKEY_COINS, 0);
    integer(P::SKEY_HIGHEST_SCORE, 0);
    boolean(P::SKEY_POST_HIGHEST_SCORE_STATUS, true);
    integer(P::SKEY_LIVES, 5);
    // Read through the profile's own loader, so the way this time is stored stays that function's
    // affair.
    values[P::SKEY_LAST_FREE_LIFE_TIME] = P::loadLastFreeLifeTime();
    boolean(P::SKEY_SOUND_MUTE, false);
    boolean(P::SKEY_ENABLE_NOTIFICATION, true);
    integer(P::SKEY_LAST_AWARD_VERSION, 0);
    integer(P::SKEY_LAST_LOGIN_BASE_TIME, 0);
    integer(P::SKEY_LOGIN_SUCCESSION_COUNT, 1);
    integer(P::SKEY_LOGIN_AWARD_TIME, 0);
    boolean(P::SKEY_FIRST_TIME_LOGIN_VELMORA_BOX, true);
    boolean(P::SKEY_FIRST_TIME_FROM_HELP_TO_GAME, true);
    boolean(P::SKEY_FIRST_TIME_PLAY, true);
    boolean(P::SKEY_RANK_LIST_NEWER, false);
    for (const char* key :
         {P::SKEY_TIME_ITEMS, P::SKEY_DOUBLE_SCORE_ITEMS, P::SKEY_SMALL_CHANGE_COLOR,
          P::SKEY_BIG_CHANGE_COLOR, P::SKEY_UNCLOCK_ITEM, P::SKEY_LOCK_ITEM_ID, P::SKEY_SHOW_ITEM_ID})
        integer(key, 0);
    for (const char* key : {P::SKEY_UNCLOCK_ITEM1, P::SKEY_UNCLOCK_ITEM2, P::SKEY_UNCLOCK_ITEM3})
        boolean(key, false);
    for (const char* key :
         {P::SKEY_USE_TIME_PROP_COUNT, P::SKEY_USE_SCORE_PROP_COUNT, P::SKEY_USE_SMALL_COLOR_PROP_COUNT,
          P::SKEY_USE_BIG_COLOR_PROP_COUNT, P::SKEY_HADCOIN, P::SKEY_PLAYCOUNT, P::SKEY_MYSELF_RANK,
          P::SKEY_FRONT_USER_RANK, P::SKEY_LATER_USER_RANK, P::SKEY_FRONT_TOP_SCORE, P::SKEY_LATER_TOP_SCORE,
          P::SKEY_POST_TIME})
        integer(key, 0);
    // Text keys; one that was never stored reads as an empty string, not null.
    for (const char* key :
         {P::SKEY_FRONT_USER_NAME, P::SKEY_MYSELF_NAME, P::SKEY_LATER_USER_NAME, P::SKEY_MAC_ADDRESS})
        values[key] = store->getStringForKey(key, "");
    // Each achievement type has two keys, so both key arrays need an entry for every type below
    // the count.
    for (int type = 0; type < P::kAchievementTypeCount; ++type) {
        integer(P::SKEY_ACHIEVEMENT_VALUE[type], 0);
        integer(P::SKEY_ACHIEVEMENT_GOT_INDEX[type], 0);
    }
    return values;
}

// The desktop host's page of achievements while it is up: its rows as shown.
json achievementsPage() {
    AchievementsPage* page = AchievementsPage::current();
    // A closed page is null, while an open page without rows is an empty array.
    if (!page) return nullptr;
    json rows = json::array();
    for (const AchievementsPage::Row& row : page->rows())
        rows.push_back({{"description", row.description},
                        {"reached", row.reached},
                        {"levels", row.levels},
                        {"value", row.value},
                        {"goal", row.goal},
                        {"tier", row.tier},
                        {"progress", row.progress}});
    return rows;
}

// One row per field of the dump: later parts of the game add their row here.
const std::vector<std::pair<const char*, std::function<json()>>>& fields() {
    // Built on the first call and kept, but it holds functions, not values: each dump calls them
    // afresh. Every name becomes a key of the result and so must be unique.
    static const std::vector<std::pair<const char*, std::function<json()>>> table = {
        {"frame", [] { return json(engine::Director::getInstance()->getTotalFrames()); }},
        {"scene", sceneName},
        {"menuState", menuState},
        {"profile", profileValues},
        {"round", roundState},
        {"board", boardColors},
        {"rankRows", rankRows},
        {"labels", labels},
        {"buttons", buttons},
        {"achievementsPage", achievementsPage},
    };
    return table;
}

}  // namespace

// Takes the content rectangle through the node's transforms and intersects it with the design
// area, so a partly visible node counts. In an area 640 wide, a dialog spanning x 700 to 1100 is
// off screen, and one spanning 600 to 1000 is on. Only geometry is tested: a hidden node inside
// the area passes, which is why callers here reach nodes through the visible walk. The node must
// not be null.
bool isOnScreen(engine::Node* node) {
    engine::Size size = node->getContentSize();
    engine::Rect world =
        node->nodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
    engine::Size design = engine::Director::getInstance()->getWinSize();
    return world.intersectsRect(engine::Rect(0, 0, design.width, design.height));
}

// The readers run one after another with no frame stepped between them, so all fields describe the
// same moment. The json type sorts object keys, so the table's order does not show in the output.
json dumpState() {
    json state = json::object();
    for (const auto& [name, read] : fields()) state[name] = read();
    return state;
}
