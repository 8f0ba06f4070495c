// Props on the board's pieces: where one may settle, how it shows, when it is lost, the effect of
// collecting it, and the colour changes of the colour-block props.
#include <stdlib.h>

#include "Game/GameLogic.h"
#include "Game/LayerDiamond.h"
#include "Game/RoundDisplay.h"
#include "Game/RoundProps.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"

// Takes a prop off a piece whose group is no longer playable. Props here go through three steps:
// propAppearInDiamond settles one on a cell picked by findOutCanAppearProp, propUpkeep drops it
// when too few equal neighbours remain, and displayePropEffect shows what collecting it does. The
// group tests overwrite m_results, so a caller must not rely on an earlier search after them.
void LayerDiamond::propUpkeep(Diamond& cell) {
    resetResults();
    findOutSameDiamondSet(cell.column, cell.row, -1, -1, false);
    if (getGroupSize() > 2) return;
    // Its group fell below three: the prop vanishes and the next one is drawn.
    cell.propType = Diamond::PROP_NONE;
    if (cell.sprite) {
        cell.sprite->stopAllActions();
        cell.sprite->setPosition(cell.restPosition);
        reorderChild(cell.sprite.get(), pieceZOrder(cell.color));
        cell.loopAnimation(cell.normalAnimation.get());
    }
    if (RoundProps* props = RoundProps::get()) props->resetProp();
}

// Each cell of a playable group that holds no prop is a candidate, so larger groups are drawn more
// often: with one group of 6 and one of 3, the chances are 6 in 9 and 3 in 9. Returns false and
// leaves cell untouched when no group qualifies.
bool LayerDiamond::findOutCanAppearProp(engine::Point& cell) {
    std::vector<Diamond*> candidates;
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            Diamond& piece = m_grid[column][row];
            if (!piece.isPiece() || piece.propType != Diamond::PROP_NONE) continue;
            resetResults();
            findOutSameDiamondSet(column, row, -1, -1, false);
            if (getGroupSize() >= 3) candidates.push_back(&piece);
        }
    }
    // An empty list must stop here, as the modulo below would divide by zero.
    if (candidates.empty()) return false;
    const Diamond* chosen = candidates[static_cast<std::size_t>(lrand48()) % candidates.size()];
    cell = engine::Point(static_cast<float>(chosen->column), static_cast<float>(chosen->row));
    return true;
}

void LayerDiamond::propAppearInDiamond(int type) {
    m_propTypeShown = type;
    engine::Point where;
    if (!findOutCanAppearProp(where)) return;
    Diamond& cell = m_grid[static_cast<int>(where.x)][static_cast<int>(where.y)];
    if (cell.dropState != Diamond::DROP_LANDED) {
        // Never on a falling piece: the draw is discarded and a new prop drawn on the next frame.
        if (RoundProps* props = RoundProps::get()) props->resetProp();
        return;
    }
    if (!cell.sprite) return;
    cell.propType = type;
    engine::Sprite* sprite = cell.sprite.get();
    sprite->stopAllActions();
    sprite->setPosition(cell.restPosition);
    reorderChild(sprite, 1);
    // The tag carries the cell to the callback: column 3, row 5 gives 773, which splits back into
    // 773 >> 8 = 3 and 773 & 0xff = 5.
    sprite->setTag(cell.column * 256 + cell.row);
    std::vector<engine::FiniteTimeAction*> steps;
    if (engine::Animation* flash = animationNamed("whit")) steps.push_back(engine::Animate::create(flash));
    steps.push_back(engine::CallFunc::create([this](engine::Node* target) {
        int column = (target->getTag() >> 8) & 0xff;
        int row = target->getTag() & 0xff;
        if (column >= kColumns || row >= kRows) return;
        Diamond& piece = m_grid[column][row];
        // By the time the flash ends, the cell may hold another sprite or have lost its prop; then
        // the loop must not start.
        if (piece.sprite.get() != target || piece.propType == Diamond::PROP_NONE) return;
        target->setPosition(piece.restPosition);
        const diamondResInfo& info = rowOf(piece.color);
        const std::vector<std::string>& prompt = info.propPromptList(piece.propType);
        if (prompt.size() == 1) piece.loopAnimation(animationNamed(prompt.front()));
    }));
    sprite->runAction(engine::Sequence::create(steps));
}

// Works from the piece still on the board, so hitOperation calls it before clearing the cells: the
// piece's colour picks the row of effect names.
void LayerDiamond::displayePropEffect(int type, engine::Point cell) {
    if (type < 1 || type > 8) return;
    const int column = static_cast<int>(cell.x);
    const int row = static_cast<int>(cell.y);
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
    const Diamond& piece = m_grid[column][row];
    if (piece.isBomb()) return;
    std::vector<engine::Animation*> animations;
    const diamondResInfo& info = rowOf(piece.color);
    for (const std::string& name : info.propEffectList(type))
        if (engine::Animation* animation = animationNamed(name)) animations.push_back(animation);
    engine::Point point = piece.restPosition + engine::Point(0, kCellSize);
    if (type == 5 || type == 6) {
        engine::Point centre = GameLogic::getInstance()->getOneColor();
        point = restPositionOf(static_cast<int>(centre.x), static_cast<int>(centre.y));
    } else if (type == 7 || type == 8) {
        engine::Size screen = engine::Director::getInstance()->getWinSize();
        // Not a position: playPropEffectAni takes the screen size from it to place its two
        // mirrored pictures.
        point = engine::Point(screen.width, screen.height);
    }
    if (RoundDisplay* display = RoundDisplay::current()) display->playPropEffectAni(animations, point, type);
}

// A 9 in the matrix leaves the cell as it is; any other value goes to diamondChangeColor, which
// ignores colours outside 0 to kColors - 1.
void LayerDiamond::changeColorBlock(int matrix[kColumns][kRows]) {
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            if (matrix[column][row] != 9) diamondChangeColor(column, row, matrix[column][row]);
}

void LayerDiamond::diamondChangeColor(int column, int row, int colour) {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
    if (colour < 0 || colour >= kColors) return;
    const Diamond& cell = m_grid[column][row];
    if (!cell.sprite || cell.isBomb()) return;
    replaceInPlace(column, row, colour);
}
