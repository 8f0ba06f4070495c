// The board's rules: what a tap does, the group search, bombs, clear effects, wrong-hit overlays, and
// the upkeep that keeps two playable groups on the board and shows the hint.
#include <stdlib.h>

#include <algorithm>

#include "Game/GameLogic.h"
#include "Game/LayerDiamond.h"
#include "Game/RoundDisplay.h"
#include "Shell/SoundManager.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/resource/Animation.h"

namespace {

// Packs a cell into one node tag: the column sits above the low eight bits, the row in them. Cell
// (3, 5) gives 3 * 256 + 5 = 773, and bombArrived() takes it apart again with >> 8 and & 0xff, so
// both must change together.
int tagOf(int column, int row) {
    return column * 256 + row;
}

}  // namespace

// The lists hold pointers into m_grid, so clearing them touches no piece. The ring count goes with
// them because getGroupSize() subtracts it from the list sizes.
void LayerDiamond::resetResults() {
    for (auto& list : m_results) list.clear();
    m_ringCount = 0;
}

// Looks only in the list of the cell's own column: the group search and the bomb's cross both file
// a cell under its column, so a hit can be nowhere else.
bool LayerDiamond::inResults(const Diamond* cell) const {
    const std::vector<Diamond*>& list = m_results[cell->column];
    return std::find(list.begin(), list.end(), cell) != list.end();
}

bool LayerDiamond::inFirstGroup(const Diamond* cell) const {
    return std::find(m_firstGroup.begin(), m_firstGroup.end(), cell) != m_firstGroup.end();
}

// Ring cells sit in the same lists as the group, so they are taken off again: 10 listed cells with
// a ring count of 6 are a group of 4.
int LayerDiamond::getGroupSize() const {
    int total = 0;
    for (const auto& list : m_results) total += static_cast<int>(list.size());
    return total - m_ringCount;
}

engine::Sprite* LayerDiamond::addEffectSprite(engine::Point position, int zOrder) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setAnchorPoint(engine::Point(0.5f, 0.5f));
    sprite->setPosition(position);
    addChild(sprite, zOrder);
    return sprite;
}

// --- group search -----------------------------------------------------------------------------------

void LayerDiamond::findOutSameDiamondSet(int column, int row, int fromColumn, int fromRow, bool ring) {
    ENGINE_ASSERT(isCell(column, row), "findOutSameDiamondSet(): a cell outside the board");
    Diamond& cell = m_grid[column][row];
    // Recording the cell before its neighbours are visited is also the visited mark of this
    // depth-first fill. Without it a 2 × 2 block of one colour would recurse for ever. For the
    // same reason the lists must be empty when a search starts.
    m_results[column].push_back(&cell);
    const int colour = cell.color;
    // Below, above, left, right: the order decides which cells a tap reports first.
    const int steps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& step : steps) {
        int c = column + step[0];
        int r = row + step[1];
        if (c < 0 || c >= kColumns || r < 0 || r >= kRows) continue;
        // The cell the search came from is listed already. The first call passes (-1, -1), which
        // matches no cell.
        if (c == fromColumn && r == fromRow) continue;
        Diamond& next = m_grid[c][r];
        // The list check also keeps a ring cell that touches two group cells from being counted
        // twice. A bomb joins neither the group nor the ring.
        if (inResults(&next) || next.isBomb()) continue;
        if (next.color == colour) {
            findOutSameDiamondSet(c, r, column, row, ring);
        } else if (ring) {
            m_results[c].push_back(&next);
            ++m_ringCount;
        } else if (m_collectNeighbours) {
            // Not checked for duplicates: a piece that touches two group cells is entered twice.
            // hitOperation() only starts an expression on these cells and takes no count from
            // them.
            m_neighbours.push_back(&next);
        }
    }
}

// --- taps -------------------------------------------------------------------------------------------

void LayerDiamond::hitOperation(int column, int row) {
    ENGINE_ASSERT(isCell(column, row), "hitOperation(): a tap outside the board reaches no cell");
    // A tap runs in a fixed order: collect cells in m_results, report the hit to GameLogic, then
    // either show a wrong hit and leave the board alone, or play the effects, empty the cells and
    // refill each column touched.
    resetResults();
    m_neighbours.clear();
    GameLogic* logic = GameLogic::getInstance();
    const bool combo = logic->isComboSkillState();
    const int tappedColour = m_grid[column][row].color;

    bool bombHit = false;
    if (isBombDiamond(column, row)) {
        bombHit = dealWithBomb(column, row);
    } else {
        // The flag is raised for this one search only, because the board analysis uses the same
        // search and must not fill m_neighbours. During the combo skill the differently coloured
        // neighbours go into the ring instead.
        m_collectNeighbours = !combo;
        findOutSameDiamondSet(column, row, -1, -1, combo);
        m_collectNeighbours = false;
    }

    int total = 0;
    int propType = Diamond::PROP_NONE;
    engine::Point propCell;
    for (const auto& list : m_results) {
        total += static_cast<int>(list.size());
        for (const Diamond* cell : list) {
            // If several found cells carry a prop, the last one in list order decides both the
            // type and the cell its effect starts from.
            if (cell->propType == Diamond::PROP_NONE) continue;
            propType = cell->propType;
            propCell = engine::Point(static_cast<float>(cell->column), static_cast<float>(cell->row));
        }
    }
    // Set before hitAction() runs, so the pending colour change is already visible during that
    // call.
    if (propType >= 5 && propType <= 8) m_colorChangePending = true;

    // The ring counts only when the group alone is large enough. A group of 3 with a ring of 5
    // reports 8, while a group of 2 with the same ring still reports 2.
    int count = total - m_ringCount;
    if (count > 2) count = total;
    logic->hitAction(count, bombHit, engine::Point(static_cast<float>(column), static_cast<float>(row)),
                     propType);

    // A group of one or two clears nothing, ring or not. A bomb hit goes on whatever its count.
    if (!bombHit && total - m_ringCount <= 2) {
        showWrongHit(tappedColour);
        return;
    }
    // Restarts the wait for a hint: the old one pointed at a group that this clear may break up,
    // and analyzeDiamond() may show the next one after kHintDelay.
    m_idleTimer = 0;
    m_hintShown = false;
    playPromptAnim(false);
    // Must come before the cells are emptied, because the colour still in each cell picks its
    // animation.
    clearFoundCells(bombHit);
    displayePropEffect(propType, propCell);
    for (int c = 0; c < kColumns; ++c) {
        if (m_results[c].empty()) continue;
        // kRows lies above every row, so the first cell always lowers it. Clearing rows 2, 3 and 5
        // gives lowest 2 and a count of 3. All found cells of a column are emptied before the
        // column is compacted once.
        int lowest = kRows;
        for (Diamond* cell : m_results[c]) {
            lowest = std::min(lowest, cell->row);
            cell->dropState = Diamond::DROP_CLEARED;
            clearDiamond(cell->column, cell->row);
        }
        compactColumn(c, lowest, static_cast<int>(m_results[c].size()));
    }
    // These pointers name grid cells, not pieces. The refill may have put another piece into a
    // neighbour's cell, so bomb and prop are tested on what it holds now.
    if (!logic->isComboSkillState()) {
        for (Diamond* cell : m_neighbours)
            if (!cell->isBomb() && cell->propType == Diamond::PROP_NONE) cell->showExpression(true);
    }
}

// Adds one short-lived sprite per found piece and leaves the model as it is. The effect stands at
// the cell's rest position, even if the piece itself has not finished falling.
void LayerDiamond::clearFoundCells(bool bombHit) {
    const bool comboLook = bombHit || GameLogic::getInstance()->isComboSkillState();
    for (const auto& list : m_results) {
        for (const Diamond* cell : list) {
            if (!cell->isPiece()) continue;
            const diamondResInfo& info = rowOf(cell->color);
            engine::Sprite* effect = addEffectSprite(cell->restPosition, 2);
            engine::Animation* animation = animationNamed(comboLook ? info.bombbar : info.eliminate);
            std::vector<engine::FiniteTimeAction*> steps;
            // Without an animation the sequence holds just the removal below, so the effect sprite
            // still goes away.
            if (animation) steps.push_back(engine::Animate::create(animation));
            steps.push_back(engine::CallFunc::create([](engine::Node* node) {
                node->setVisible(false);
                node->stopAllActions();
                node->removeFromParentAndCleanup(true);
            }));
            effect->runAction(engine::Sequence::create(steps));
        }
    }
}

// Two sprites per colour are enough, since this runs only for groups of at most two cells.
void LayerDiamond::showWrongHit(int colour) {
    if (colour < 0 || colour >= kColors) return;
    WrongHitGFX& overlay = m_wrongHits[colour];
    engine::Animation* animation = animationNamed(rowOf(colour).wrongProp);
    engine::Sprite* sprites[2] = {overlay.first.get(), overlay.second.get()};
    int used = 0;
    for (const auto& list : m_results) {
        for (const Diamond* cell : list) {
            // In the combo skill the lists also hold ring cells. The colour test keeps the overlay
            // on the tapped group.
            if (cell->color != colour || used == 2) continue;
            engine::Sprite* sprite = sprites[used++];
            if (!sprite) continue;
            sprite->setPosition(cell->restPosition);
            sprite->setVisible(true);
            // A second wrong tap on this colour takes over the same sprites, and the loop of the
            // first would otherwise run on beside the new one.
            sprite->stopAllActions();
            if (animation)
                sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        }
    }
    overlay.timer = 0;
}

// A negative timer means the overlay is hidden. showWrongHit() sets it to 0, which also restarts
// the time for an overlay still on show, and it goes back to -1 once kWrongHitShown has passed.
void LayerDiamond::updateWrongHits(float dt) {
    for (WrongHitGFX& overlay : m_wrongHits) {
        if (overlay.timer < 0) continue;
        overlay.timer += dt;
        if (overlay.timer < kWrongHitShown) continue;
        for (engine::Sprite* sprite : {overlay.first.get(), overlay.second.get()}) {
            if (!sprite) continue;
            sprite->setVisible(false);
            sprite->stopAllActions();
        }
        overlay.timer = -1;
    }
}

// --- bombs ------------------------------------------------------------------------------------------

bool LayerDiamond::dealWithBomb(int column, int row) {
    if (!isBombDiamond(column, row)) return false;
    // The cross; bombs in its lines stay (no chain reaction).
    m_results[column].push_back(&m_grid[column][row]);
    // The bomb's own cell is already listed and is skipped in both lines, so no cell appears
    // twice. With no other bomb in the way the cross holds 7 + 8 - 1 = 14 cells, and the ring
    // count stays 0.
    for (int c = 0; c < kColumns; ++c)
        if (c != column && !isBombDiamond(c, row)) m_results[c].push_back(&m_grid[c][row]);
    for (int r = 0; r < kRows; ++r)
        if (r != row && !isBombDiamond(column, r)) m_results[column].push_back(&m_grid[column][r]);
    if (RoundDisplay* display = RoundDisplay::current())
        display->playBombSkillExplodeAnim(true, m_grid[column][row].restPosition,
                                          animationNamed(rowOf(4).explode));
    return true;
}

// Here the point carries a column and a row, not a position on screen. The flying sprites come
// from a pool: the first free record is used again, and a new one is made only when all are in
// flight.
void LayerDiamond::playBombAnim(bool visible, engine::Point cell) {
    const int column = static_cast<int>(cell.x);
    const int row = static_cast<int>(cell.y);
    const bool inside = column >= 0 && column < kColumns && row >= 0 && row < kRows;
    BombAnim* slot = nullptr;
    for (BombAnim& candidate : m_bombPool) {
        if (!candidate.inUse) {
            slot = &candidate;
            break;
        }
    }
    if (!slot) {
        int colour = inside ? m_grid[column][row].color : 4;
        engine::Sprite* sprite = addEffectSprite(engine::Point(-1000, -1000), 2);
        sprite->setVisible(false);
        // This loop is started once, when the record is made, and goes on while the sprite is
        // hidden. A reused sprite therefore keeps the look it was first given.
        if (engine::Animation* animation = animationNamed(rowOf(colour < kColors ? colour : 4).bomb))
            sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        m_bombPool.push_back(BombAnim{sprite, false});
        slot = &m_bombPool.back();
    }
    slot->inUse = true;
    ++m_bombsInUse;
    engine::Sprite* sprite = slot->sprite.get();
    sprite->setVisible(visible);
    if (!inside) return;
    engine::Point from(250, engine::Director::getInstance()->getWinSize().height - 40);
    engine::Point to = m_grid[column][row].restPosition;
    sprite->setPosition(from);
    sprite->setTag(tagOf(column, row));
    // The flight takes 0.0006 seconds per point, so 500 points take 0.3 seconds and all bombs fly
    // at the same speed.
    sprite->runAction(engine::Sequence::createWith(
        engine::MoveTo::create(from.distance(to) * 0.0006f, to),
        engine::CallFunc::create([this, slot](engine::Node* target) { bombArrived(target, slot); })));
}

void LayerDiamond::bombArrived(engine::Node* sprite, BombAnim* slot) {
    int column = (sprite->getTag() >> 8) & 0xff;
    int row = sprite->getTag() & 0xff;
    // The flying sprite is only hidden and stays a child of the layer, ready for the next bomb.
    // The bomb on the board gets a sprite of its own below.
    sprite->setVisible(false);
    slot->inUse = false;
    m_bombsInUse = std::max(0, m_bombsInUse - 1);
    if (column >= kColumns || row >= kRows) return;
    // Whatever piece holds the cell now becomes the bomb.
    Diamond& cell = m_grid[column][row];
    cell.dropState = Diamond::DROP_LANDED;
    // The old colour has to be read before clearDiamond() empties the cell, because it picks the
    // bomb's look. If it was none of the five colours, row 4 is used.
    int replaced = cell.color;
    clearDiamond(column, row);
    engine::Sprite* bomb = addEffectSprite(cell.restPosition, 0);
    cell.sprite = bomb;
    cell.color = Diamond::COLOR_BOMB;
    cell.propType = Diamond::PROP_NONE;
    cell.dropState = Diamond::DROP_PLACED;
    cell.loopAnimation(animationNamed(rowOf(replaced >= 0 && replaced < kColors ? replaced : 4).bomb));
}

// --- analysis, repair and hint ----------------------------------------------------------------------

void LayerDiamond::analyzeDiamond(float dt) {
    // Runs in every game state, so the board is kept playable outside play too. It also refreshes
    // m_firstGroup, which the hint below points at, and overwrites the result lists of the last
    // tap.
    sameDiamondCountUpToThree();
    if (GameLogic::getInstance()->getGameState() != GAME_STATE_PLAY) return;
    m_idleTimer += dt;
    if (m_idleTimer > kHintDelay && !m_hintShown) {
        playPromptAnim(true);
        m_hintShown = true;
        for (Diamond* cell : m_firstGroup)
            if (!cell->isBomb() && cell->propType == Diamond::PROP_NONE) cell->showExpression(true);
    }
    // Setting the clock back to kHintDelay, not 0, repeats the expressions about every 3 seconds
    // of idling, while m_hintShown keeps the hint sprites and their sound from starting again.
    if (m_idleTimer > kHintRenew) {
        m_idleTimer = kHintDelay;
        for (Diamond* cell : m_firstGroup)
            if (!cell->isBomb() && cell->propType == Diamond::PROP_NONE) cell->showExpression(true);
    }
}

// Starts a search from each piece in turn until two separate groups of three or more are found.
// The first is kept in m_firstGroup. With fewer than two it repairs the board and returns false,
// even when the repair succeeded.
bool LayerDiamond::sameDiamondCountUpToThree() {
    m_firstGroup.clear();
    int playable = 0;
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            const Diamond& start = m_grid[column][row];
            // Bombs join no group, and empty cells exist only while the board is rebuilt.
            if (!start.isPiece()) continue;
            resetResults();
            findOutSameDiamondSet(column, row, -1, -1, false);
            if (getGroupSize() < 3) continue;
            if (m_firstGroup.empty()) {
                for (const auto& list : m_results)
                    m_firstGroup.insert(m_firstGroup.end(), list.begin(), list.end());
                // Later cells of the first group find that same group again, and only a start cell
                // outside it raises the count. The scan stops at 2, so cells of the second group
                // are never counted twice.
                playable = 1;
            } else if (!inFirstGroup(&start)) {
                ++playable;
            }
            if (playable >= 2) return true;
        }
    }
    createThreeSameDiamond();
    return false;
}

void LayerDiamond::createThreeSameDiamond() {
    std::vector<Diamond*>& cells = m_repairCells;
    cells.clear();
    // With no fitting triple the board stays as it is, and the next analysis tries again from
    // newly drawn start columns.
    if (!findOutAnyThreeNeighborDiamond(cells)) return;
    // The first cell keeps its piece and lends its colour to the other two, so two replacements
    // are enough to make a group of three.
    const int colour = cells[0]->color;
    replaceInPlace(cells[1]->column, cells[1]->row, colour);
    replaceInPlace(cells[2]->column, cells[2]->row, colour);
}

void LayerDiamond::replaceInPlace(int column, int row, int colour) {
    Diamond& cell = m_grid[column][row];
    // The old piece goes first, then the cell's fields are filled again. loopAnimation() comes
    // last because it needs the new sprite and the animation set above it.
    clearDiamond(column, row);
    const diamondResInfo& info = rowOf(colour);
    cell.color = colour;
    cell.normalAnimation = animationNamed(info.normalcy);
    cell.expressionAnimation = animationNamed(info.blink);
    cell.sprite = addEffectSprite(cell.restPosition, 0);
    cell.dropState = Diamond::DROP_PLACED;
    cell.loopAnimation(cell.normalAnimation.get());
}

bool LayerDiamond::findOutAnyThreeNeighborDiamond(std::vector<Diamond*>& cells) {
    cells.clear();
    // All three cells are tested before one is added, so a refused candidate leaves the list empty
    // for the next. Cells of the first group are refused, or the repair could break the one group
    // there is.
    auto accept = [&](std::initializer_list<std::pair<int, int>> candidate) {
        for (const auto& [c, r] : candidate) {
            const Diamond* cell = &m_grid[c][r];
            if (cell->isBomb() || !cell->isPiece() || inFirstGroup(cell)) return false;
        }
        for (const auto& [c, r] : candidate) cells.push_back(&m_grid[c][r]);
        return true;
    };
    // Horizontal lines.
    int start = static_cast<int>(lrand48() % 5);
    for (int y = 0; y < kRows; ++y)
        for (int x = start; x < 5; ++x)
            if (accept({{x, y}, {x + 1, y}, {x + 2, y}})) return true;
    // Corners of a 2 × 2 square.
    start = static_cast<int>(lrand48() % 6);
    for (int y = 0; y < kRows - 1; ++y) {
        for (int x = start; x < 6; ++x) {
            if (accept({{x, y}, {x + 1, y}, {x, y + 1}})) return true;
            if (accept({{x, y}, {x + 1, y}, {x + 1, y + 1}})) return true;
        }
    }
    // Vertical lines.
    start = static_cast<int>(lrand48() % 7);
    for (int y = 0; y < kRows - 2; ++y)
        for (int x = start; x < 7; ++x)
            if (accept({{x, y}, {x, y + 1}, {x, y + 2}})) return true;
    return false;
}

// The old sprites go in either case, so showing a hint twice never stacks two sets. The new ones
// mark m_firstGroup as the last analysis left it.
void LayerDiamond::playPromptAnim(bool show) {
    for (const auto& sprite : m_hintSprites) sprite->removeFromParentAndCleanup(true);
    m_hintSprites.clear();
    if (!show) return;
    SoundManager::getInstance()->playSFX(SOUND_HINT, false);
    for (const Diamond* cell : m_firstGroup) {
        engine::Sprite* sprite = addEffectSprite(cell->restPosition, 2);
        if (engine::Animation* animation = animationNamed(rowOf(cell->color).prompt))
            sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        m_hintSprites.push_back(sprite);
    }
}

void LayerDiamond::createCombStateAniAndPlay(bool show) {
    RoundDisplay* display = RoundDisplay::current();
    if (!display) return;
    const diamondResInfo& info = rowOf(0);
    const std::vector<std::string>& fire = info.lists[diamondResInfo::LIST_COMBO_STATE];
    // The first name in the list is for the two side edges and the second for the lower one. A
    // missing name is passed on as null.
    engine::Animation* side = fire.size() > 0 ? animationNamed(fire[0]) : nullptr;
    engine::Animation* lower = fire.size() > 1 ? animationNamed(fire[1]) : nullptr;
    display->playComboSkillFireAnim(show, side, lower);
}
