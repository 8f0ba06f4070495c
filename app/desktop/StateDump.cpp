#include "StateDump.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Game/GameLogic.h"
#include "Game/LayerDiamond.h"
#include "Game/RoundProps.h"
#include "Shell/SceneManager.h"
#include "engine/app/Director.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"

using nlohmann::json;

namespace {

json sceneName() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    static const char* const kNames[SCENE_COUNT] = {"menu", "game", "loading", "help"};
    for (int id = 0; id < SCENE_COUNT; ++id)
        if (SceneManager::getInstance()->getScene(static_cast<SceneId>(id)) == running) return kNames[id];
    return nullptr;
}

// Visits visible nodes in drawing order, as the player sees them.
void walkVisible(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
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
            return;
        }
        // A button's own title label is reported with the button.
        if (dynamic_cast<engine::ControlButton*>(node->getParent())) return;
        json entry{{"member", node->getName().empty() ? json(nullptr) : json(node->getName())},
                   {"text", text}};
        entry.update(position(node));
        list.push_back(std::move(entry));
    });
    return list;
}

json buttons() {
    json list = json::array();
    walkVisible(engine::Director::getInstance()->getRunningScene(), [&](engine::Node* node) {
        auto* button = dynamic_cast<engine::ControlButton*>(node);
        if (!button) return;
        json entry{{"selector", button->getSelectorName()},
                   {"title", button->getCurrentTitle()},
                   {"enabled", button->isEnabled()}};
        entry.update(position(node));
        list.push_back(std::move(entry));
    });
    return list;
}

// The round as it stands while the game scene is on screen; null elsewhere.
json roundState() {
    if (sceneName() != json("game")) return nullptr;
    GameLogic* logic = GameLogic::getInstance();
    RoundProps* props = RoundProps::get();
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
    if (!board || sceneName() != json("game")) return nullptr;
    json columns = json::array();
    for (int column = 0; column < LayerDiamond::kColumns; ++column) {
        json rows = json::array();
        for (int row = 0; row < LayerDiamond::kRows; ++row) rows.push_back(board->getColor(column, row));
        columns.push_back(std::move(rows));
    }
    return columns;
}

// One row per field of the dump: later parts of the game add their row here.
const std::vector<std::pair<const char*, std::function<json()>>>& fields() {
    static const std::vector<std::pair<const char*, std::function<json()>>> table = {
        {"frame", [] { return json(engine::Director::getInstance()->getTotalFrames()); }},
        {"scene", sceneName},
        {"menuState", [] { return json(nullptr); }},  // the menu's state machine is not built yet
        {"profile", [] { return json(nullptr); }},    // the player profile is not built yet
        {"round", roundState},
        {"board", boardColors},
        {"labels", labels},
        {"buttons", buttons},
    };
    return table;
}

}  // namespace

json dumpState() {
    json state = json::object();
    for (const auto& [name, read] : fields()) state[name] = read();
    return state;
}
