/*
 * Answers each question from the game as it stands at the call; nothing is kept in between. Values
 * and the board come from a fresh state dump, while buttons are looked up in the live scene tree,
 * since whether one can be pressed depends on its parents, its dialog and its place on screen.
 * Each point is worked out in design points and turned into surface pixels by toSurface as the
 * last step. A question without an answer gives an empty optional.
 */
#include "StateQueries.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "Dialogs/Dialog.h"
#include "Game/LayerDiamond.h"
#include "StateDump.h"
#include "engine/app/Director.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/Scene.h"

using nlohmann::json;

namespace {

constexpr int kBomb = 5;
// Also what the search below reads for a cell that holds no integer in the dump, so that such a
// cell never starts or joins a group.
constexpr int kEmpty = 1000;
// The board's cells in design points: 81 × 81 from the corner (36, 165).
constexpr float kCellSize = 81.0f;
constexpr float kBoardLeft = 36.0f;
constexpr float kBoardBottom = 165.0f;

// Design points (y upwards) to surface pixels (y downwards). The host's surface has the design's
// proportions, so the show-all policy scales without borders.
StateQueries::SurfacePoint toSurface(float x, float y) {
    // Turning y over swaps top and bottom. With a design of 720 × 1280 on a frame of 360 × 640,
    // say, the point (36, 165) becomes (18, 557.5).
    engine::Director* director = engine::Director::getInstance();
    engine::Size design = director->getWinSize();
    engine::Size frame = director->getFrameSize();
    return {x * frame.width / design.width, (design.height - y) * frame.height / design.height};
}

// Walks up from the node itself; the nearest dialog decides and outer ones are not asked. A node
// outside any dialog counts as at rest.
bool inSlidingDialog(engine::Node* node) {
    for (; node; node = node->getParent())
        if (auto* dialog = dynamic_cast<Dialog*>(node)) return dialog->isSliding();
    return false;
}

void collectPressable(engine::Node* node, const std::string& selector,
                      std::vector<engine::ControlButton*>& out) {
    // A hidden node ends the search for its whole subtree, so a button that is visible itself but
    // has a hidden parent is not found.
    if (!node || !node->isVisible()) return;
    if (auto* button = dynamic_cast<engine::ControlButton*>(node))
        if (button->getSelectorName() == selector && button->isEnabled() && isOnScreen(button) &&
            !inSlidingDialog(button))
            out.push_back(button);
    // A node comes before its children, and children in the order the scene holds them. The index
    // that callers pass counts in this order.
    for (engine::Node* child : node->getChildren()) collectPressable(child, selector, out);
}

engine::ControlButton* pressable(const std::string& selector, int index) {
    std::vector<engine::ControlButton*> found;
    collectPressable(engine::Director::getInstance()->getRunningScene(), selector, found);
    // The index counts only buttons that can be pressed now, so the same index may mean another
    // button once one is disabled or hidden.
    if (index < 0 || index >= static_cast<int>(found.size())) return nullptr;
    return found[static_cast<size_t>(index)];
}

// ASCII only (other characters as \u escapes), so that the text crosses JNI's modified UTF-8 as it is;
// a label that holds broken UTF-8 shows U+FFFD instead of failing the whole dump.
std::string compact(const json& value) {
    // An indent of -1 puts everything on one line, and the true asks for ASCII output.
    return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

}  // namespace

std::optional<std::string> StateQueries::field(const std::string& pointer) {
    json state = dumpState();
    // The library throws for a malformed pointer ("profile", "/a~2"); the caller only learns "none".
    try {
        json::json_pointer where(pointer);
        if (!state.contains(where)) return std::nullopt;
        // A value that is present but null comes back as the text "null", which keeps it apart
        // from a value that is not there.
        return compact(state.at(where));
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::optional<StateQueries::SurfacePoint> StateQueries::buttonCentre(const std::string& selector, int index) {
    engine::ControlButton* button = pressable(selector, index);
    if (!button) return std::nullopt;
    engine::Size size = button->getContentSize();
    // The middle is taken in the button's own coordinates and then carried through its parents'
    // transforms, so scaling and moving are accounted for.
    engine::Point centre = button->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    return toSurface(centre.x, centre.y);
}

std::optional<std::pair<StateQueries::SurfacePoint, StateQueries::SurfacePoint>> StateQueries::buttonBounds(
    const std::string& selector, int index) {
    engine::ControlButton* button = pressable(selector, index);
    if (!button) return std::nullopt;
    engine::Size size = button->getContentSize();
    engine::Rect world =
        button->nodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
    // World y grows upwards, so the top edge on the surface comes from the largest y and the
    // bottom edge from the smallest.
    SurfacePoint topLeft = toSurface(world.getMinX(), world.getMaxY());
    SurfacePoint bottomRight = toSurface(world.getMaxX(), world.getMinY());
    return std::make_pair(topLeft, bottomRight);
}

std::optional<StateQueries::SurfacePoint> StateQueries::largestGroupCell() {
    // A dump without a board reads as null here, fails the array test below and gives no cell.
    json board = dumpState()["board"];
    if (!board.is_array() || board.size() != static_cast<size_t>(LayerDiamond::kColumns)) return std::nullopt;
    auto colour = [&](int column, int row) {
        const json& cell = board[static_cast<size_t>(column)][static_cast<size_t>(row)];
        return cell.is_number_integer() ? cell.get<int>() : kEmpty;
    };
    std::vector<std::vector<bool>> seen(LayerDiamond::kColumns,
                                        std::vector<bool>(LayerDiamond::kRows, false));
    std::vector<std::pair<int, int>> best;
    for (int column = 0; column < LayerDiamond::kColumns; ++column) {
        for (int row = 0; row < LayerDiamond::kRows; ++row) {
            const int wanted = colour(column, row);
            if (seen[column][row] || wanted == kBomb || wanted == kEmpty) continue;
            // Flood fill from this cell over its four neighbours of the same colour; diagonal ones
            // do not touch.
            std::vector<std::pair<int, int>> group, todo{{column, row}};
            seen[column][row] = true;
            while (!todo.empty()) {
                auto [c, r] = todo.back();
                todo.pop_back();
                group.push_back({c, r});
                const std::pair<int, int> next[] = {{c, r - 1}, {c, r + 1}, {c - 1, r}, {c + 1, r}};
                for (auto [nc, nr] : next) {
                    if (nc < 0 || nc >= LayerDiamond::kColumns || nr < 0 || nr >= LayerDiamond::kRows)
                        continue;
                    if (seen[nc][nr] || colour(nc, nr) != wanted) continue;
                    // Marked when it is queued, not when it is taken out, so a cell reached from
                    // two sides enters the group once.
                    seen[nc][nr] = true;
                    todo.push_back({nc, nr});
                }
            }
            // Only a strictly larger group replaces the best, so of two equal ones the first found
            // stays, counting column by column.
            if (group.size() >= 3 && group.size() > best.size()) best = std::move(group);
        }
    }
    if (best.empty()) return std::nullopt;
    // Pairs compare by column, then by row, so the same group always gives the same cell. For
    // (1,4), (1,3), (2,3) that is (1,3), whose centre is (36 + 81 × 1.5, 165 + 81 × 3.5) = (157.5,
    // 448.5) in design points.
    auto [column, row] = *std::min_element(best.begin(), best.end());
    return toSurface(kBoardLeft + kCellSize * (float(column) + 0.5f),
                     kBoardBottom + kCellSize * (float(row) + 0.5f));
}
