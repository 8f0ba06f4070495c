// The board's grid, its pour, its falls and refills, its per-frame order and its touch.
#include "Game/LayerDiamond.h"

#include <stdlib.h>

#include <cmath>

#include "Game/GameLogic.h"
#include "Game/GameResource.h"
#include "Shell/AnimResManager.h"
#include "Shell/LayerManager.h"
#include "Shell/SoundManager.h"
#include "engine/action/Actions.h"
#include "engine/app/Clock.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Animation.h"
#include "engine/resource/AnimationCache.h"

namespace {

const char* const kTag = "LayerDiamond";

// Every random choice of the game shares the C library's 48-bit generator.
double uniformDraw() {
    // lrand48 yields 0 to 2^31 − 1, so the quotient can be 0 but never reaches 1.
    return static_cast<double>(lrand48()) / 2147483648.0;
}

// Packs a cell into a sprite's tag, the row in the low byte: column 3, row 5 gives 773. landPiece
// unpacks it, so both must change together.
int tagOf(int column, int row) {
    return column * 256 + row;
}

}  // namespace

// Null when init fails. The board comes back autoreleased, so a caller that wants to keep it must
// retain it or add it to a parent.
LayerDiamond* LayerDiamond::create() {
    auto* board = new LayerDiamond();
    if (!board->init()) {
        delete board;
        return nullptr;
    }
    board->autorelease();
    return board;
}

LayerDiamond* LayerDiamond::current() {
    return dynamic_cast<LayerDiamond*>(LayerManager::getInstance()->getLayer(LAYER_DIAMOND));
}

LayerDiamond::~LayerDiamond() {
    // Falls and effects call back into the board; they must not outlive it.
    cleanup();
}

// The centre of a cell, which suits the sprites' middle anchor. Row 0 is the bottom row.
engine::Point LayerDiamond::restPositionOf(int column, int row) {
    return engine::Point(kBoardLeft + kCellSize / 2 + kCellSize * column,
                         kBoardBottom + kCellSize / 2 + kCellSize * row);
}

bool LayerDiamond::cellAt(engine::Point location, int& column, int& row) {
    // floor, not a plain cast: a touch slightly left of the board gives −0.3, which floor turns
    // into −1 and a cast would turn into column 0. Both outputs are written even when the result
    // is false.
    column = static_cast<int>(std::floor((location.x - kBoardLeft) / kCellSize));
    row = static_cast<int>(std::floor((location.y - kBoardBottom) / kCellSize));
    return column >= 0 && column < kColumns && row >= 0 && row < kRows;
}

engine::Rect LayerDiamond::frameInside() {
    // The backdrop's rim leaves this margin around the cells.
    constexpr float kMargin = 6;
    return engine::Rect(kBoardLeft - kMargin, kBoardBottom - kMargin, kCellSize * kColumns + 2 * kMargin,
                        kCellSize * kRows + 2 * kMargin);
}

void LayerDiamond::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    // Leaving before pushClip keeps the push and the pop paired.
    if (!isVisible() && !renderer.visitsHiddenNodes()) return;
    const engine::AffineTransform world = parentTransform.concat(nodeToParentTransform());
    renderer.pushClip(world.applyToRect(frameInside()));
    engine::Layer::visit(renderer, parentTransform);
    renderer.popClip();
}

engine::Animation* LayerDiamond::animationNamed(const std::string& name) const {
    if (name.empty()) return nullptr;
    return AnimResManager::getInstance()->getAnimationByName(name);
}

const diamondResInfo& LayerDiamond::rowOf(int colour) const {
    // A shared empty row, so that a reference can be returned for a colour outside the table. Its
    // names are empty, and animationNamed turns those into null.
    static const diamondResInfo kNoRow;
    return colour >= 0 && colour < kColors ? m_rows[colour] : kNoRow;
}

// --- building ---------------------------------------------------------------------------------------

bool LayerDiamond::init() {
    // init runs again on the same board after clear(). The layer setup here and the update
    // scheduling below are guarded by flags so that they happen only once.
    if (!m_layerReady) {
        if (!engine::Layer::init()) return false;
        setTouchPriority(kTouchPriority);
        setSwallowsTouches(false);
        m_layerReady = true;
    }
    // The last round's overlays would stay on the board, unseen and never freed.
    ENGINE_ASSERT(!m_wrongHits[0].first, "init() again without clear(): a restart clears the board first");
    GameResource* table = GameResource::getInstance();
    if (!table || table->getRowCount() < GameResource::kMinRows) {
        ENGINE_LOGE(kTag, "no board without the diamond resource table (%d of %d rows)",
                    table ? table->getRowCount() : 0, GameResource::kMinRows);
        return false;
    }
    // The rows are looked up several times a frame: copy them once. The search lists never grow past
    // the board, so they are sized now and no frame allocates for them.
    for (int colour = 0; colour < kColors; ++colour) m_rows[colour] = table->getDiamondResByColor(colour);
    for (auto& list : m_results) list.reserve(kRows);
    m_firstGroup.reserve(kColumns * kRows);
    m_neighbours.reserve(4 * kColumns * kRows);
    m_repairCells.reserve(3);
    if (!m_updateScheduled) {
        scheduleUpdate();
        m_updateScheduled = true;
    }
    enableTouch(false);
    // No real tick is −1, so the first frame always differs from it and drops a piece at once.
    m_lastTick = -1;
    m_fallClock = 0;
    m_idleTimer = 0;
    m_hintShown = false;
    m_initialPour = true;
    m_pourColumn = 0;
    m_pourDirection = 1;

    for (WrongHitGFX& overlay : m_wrongHits) {
        overlay.timer = -1;
        for (engine::RefPtr<engine::Sprite>* slot : {&overlay.first, &overlay.second}) {
            engine::Sprite* sprite = engine::Sprite::create();
            sprite->setAnchorPoint(engine::Point(0.5f, 0.5f));
            sprite->setVisible(false);
            addChild(sprite, 2);
            *slot = sprite;
        }
    }

    // Seeding comes before the favoured value and the grid, since both draw from this generator.
    srand48(static_cast<long>(engine::Clock::nowMilliseconds() % 1000));
    m_favouredValue = static_cast<float>(uniformDraw());
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            Diamond& cell = m_grid[column][row];
            // initDiamond reads the rest position for the piece's start point, so it is set first.
            // Rows are filled from the bottom up, which queues the lowest piece of each column to
            // fall first.
            cell.restPosition = restPositionOf(column, row);
            initDiamond(column, row, true);
        }
    }
    return true;
}

// Picks one of five colours with equal chance. With `favour`, one draw in ten is replaced by the
// round's favoured colour, which therefore comes up with 0.1 + 0.9 × 0.2 = 28%, and each other
// colour with 18%. The favoured colour stays the same until init draws a new value.
int LayerDiamond::drawColor(bool favour) {
    double u = uniformDraw();
    if (favour && uniformDraw() < 0.1) {
        // The centre of the favoured colour's band.
        float f = m_favouredValue;
        // A favoured value of 0.47 lies in the third band, so u becomes 0.5 and the line below
        // returns colour 2. Using band centres keeps u away from the limits.
        u = f < 0.2f ? 0.1 : f < 0.4f ? 0.3 : f < 0.6f ? 0.5 : f < 0.8f ? 0.7 : 0.9;
    }
    return u < 0.2 ? 0 : u < 0.4 ? 1 : u < 0.6 ? 2 : u < 0.8 ? 3 : 4;
}

// Puts a new piece into a cell and queues its fall; the piece stays parked until actionDropOne
// moves it to the start position. A piece still in the cell is removed first.
void LayerDiamond::initDiamond(int column, int row, bool favour) {
    ENGINE_ASSERT(isCell(column, row), "initDiamond(): a cell outside the board");
    Diamond& cell = m_grid[column][row];
    if (cell.sprite) clearDiamond(column, row);
    cell.color = drawColor(favour);
    const diamondResInfo& info = rowOf(cell.color);
    cell.normalAnimation = animationNamed(info.normalcy);
    cell.expressionAnimation = animationNamed(info.blink);

    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setAnchorPoint(engine::Point(0.5f, 0.5f));
    sprite->setPosition(-1000, -1000);  // parked until its fall begins
    addChild(sprite, pieceZOrder(cell.color));
    cell.sprite = sprite;
    cell.loopAnimation(cell.normalAnimation.get());

    cell.startPosition = engine::Point(cell.restPosition.x, kSpawnY);
    cell.column = column;
    cell.row = row;
    cell.dropState = Diamond::DROP_PLACED;
    cell.propType = Diamond::PROP_NONE;
    // Not `together`: each new piece waits for a tick of its own, so refills fall one after
    // another.
    m_dropQueues[column].push_back(ActionDropColumnItem{row, false});
}

void LayerDiamond::clearDiamond(int column, int row) {
    ENGINE_ASSERT(isCell(column, row), "clearDiamond(): a cell outside the board");
    Diamond& cell = m_grid[column][row];
    // The sprite leaves the board, and its actions stop, before the cell gives up its reference.
    // An entry for this cell in the drop queue stays there.
    if (cell.sprite) cell.sprite->removeFromParentAndCleanup(true);
    cell.forget();
}

bool LayerDiamond::isBombDiamond(int column, int row) const {
    ENGINE_ASSERT(isCell(column, row), "isBombDiamond(): a cell outside the board");
    return m_grid[column][row].color == Diamond::COLOR_BOMB;
}

// --- falls ------------------------------------------------------------------------------------------

void LayerDiamond::actionDropOne(int column, int row) {
    ENGINE_ASSERT(isCell(column, row), "actionDropOne(): a cell outside the board");
    Diamond& cell = m_grid[column][row];
    cell.dropState = Diamond::DROP_FALLING;
    if (m_initialPour) SoundManager::getInstance()->playSFX(SOUND_DROP_GROUND, false);
    // A queued fall can reach a cell that has been emptied since; there is nothing to move then.
    if (!cell.sprite) return;
    engine::Sprite* sprite = cell.sprite.get();
    sprite->setPosition(cell.startPosition);
    // A piece may be redirected while still falling. The old move has to stop, or two moves would
    // pull at the sprite and the old landing callback would fire too.
    sprite->stopAllActions();
    sprite->setTag(tagOf(column, row));
    // Whole points at 1000 points per second.
    int distance = static_cast<int>(cell.startPosition.y - cell.restPosition.y);
    // The distance is cut to whole points: 350.7 becomes 350 and takes 0.35 seconds. The callback
    // runs after the move and finds the cell through the tag set above.
    sprite->runAction(engine::Sequence::createWith(
        engine::MoveTo::create(static_cast<float>(distance) * 0.001f, cell.restPosition),
        engine::CallFunc::create([this](engine::Node* target) { landPiece(target); })));
}

void LayerDiamond::landPiece(engine::Node* sprite) {
    // The tag, not the sprite, says where the piece is now: a compaction retags a sprite in flight.
    int column = (sprite->getTag() >> 8) & 0xff;
    // The masks keep both values within 0 to 255, so only the upper bounds need a test. A tag of
    // −1 gives 255 for both and is rejected.
    int row = sprite->getTag() & 0xff;
    if (column >= kColumns || row >= kRows) return;
    Diamond& cell = m_grid[column][row];
    cell.dropState = Diamond::DROP_LANDED;
    sprite->stopAllActions();
    // Only the sprite the cell holds now may change the cell's animation.
    if (cell.sprite.get() != sprite) return;
    if (cell.isBomb()) {
        // Bombs take their animation from row 4 and not from the row of the cell's own colour.
        cell.loopAnimation(animationNamed(rowOf(4).bomb));
    } else if (cell.propType == Diamond::PROP_NONE) {
        cell.loopAnimation(cell.normalAnimation.get());
    } else {
        const diamondResInfo& info = rowOf(cell.color);
        const std::vector<std::string>& prompt = info.propPromptList(cell.propType);
        // Only a prompt list with exactly one entry starts a loop here; an empty or longer list
        // leaves the current animation alone.
        if (prompt.size() == 1) cell.loopAnimation(animationNamed(prompt.front()));
    }
}

// Pours the opening board one piece per tick, sweeping the columns back and forth. Seven columns
// would go 0 to 6, then 6 to 0, so an edge column gets two pieces in a row.
void LayerDiamond::actionInitDrop(float dt) {
    m_fallClock += dt;
    int tick = static_cast<int>(m_fallClock / kPourInterval);
    if (tick == m_lastTick) return;  // at most one piece a frame; a slow frame does not catch up
    m_lastTick = tick;
    std::deque<ActionDropColumnItem>& queue = m_dropQueues[m_pourColumn];
    // Every sweep takes one piece from each column and init queues equally many in each, so the
    // first empty queue means that all are empty. Clock and tick are reset because actionDrop uses
    // the same two fields from the next frame on.
    if (queue.empty()) {
        m_initialPour = false;
        m_fallClock = 0;
        m_lastTick = -1;
        GameLogic::getInstance()->setGameState(GAME_STATE_READY_START);
        return;
    }
    ActionDropColumnItem item = queue.front();
    queue.pop_front();
    actionDropOne(m_pourColumn, item.row);
    m_pourColumn += m_pourDirection;
    if (m_pourColumn > kColumns - 1) {
        m_pourDirection = -1;
        m_pourColumn = kColumns - 1;
    } else if (m_pourColumn < 0) {
        m_pourDirection = 1;
        m_pourColumn = 0;
    }
}

// Each tick starts the front fall of every column, whatever its flag, plus the `together` entries
// right behind it. A queue of rows 2 and 3 (together), then 6 and 7 (not together) drops 2 and 3
// on the first tick, 6 on the next and 7 on the one after.
void LayerDiamond::actionDrop(float dt) {
    m_fallClock += dt;
    int tick = static_cast<int>(m_fallClock / kDropInterval);
    if (tick == m_lastTick) return;
    m_lastTick = tick;
    bool anyQueued = false;
    for (int column = 0; column < kColumns; ++column) {
        std::deque<ActionDropColumnItem>& queue = m_dropQueues[column];
        if (queue.empty()) continue;
        anyQueued = true;
        actionDropOne(column, queue.front().row);
        queue.pop_front();
        while (!queue.empty() && queue.front().together) {
            actionDropOne(column, queue.front().row);
            queue.pop_front();
        }
    }
    if (!anyQueued) {
        // So that the next queued fall starts on the very next frame.
        m_fallClock = 0;
        m_lastTick = -1;
    }
    // Reached once per tick, after this tick's falls have started, so a requested colour change is
    // not allowed before then.
    if (m_colorChangePending) {
        m_colorChangePending = false;
        m_colorChangeAllowed = true;
    }
}

// Closes the gaps in a column and refills it from the top. The cleared cells must already be
// without sprites, and clearedCount must equal the empty cells from lowestCleared up, so that
// refilling starts where the moved pieces end. With 8 rows and rows 2 and 3 cleared, the pieces of
// rows 4 to 7 move to 2 to 5, and rows 6 and 7 get new ones.
void LayerDiamond::compactColumn(int column, int lowestCleared, int clearedCount) {
    ENGINE_ASSERT(isCell(column, lowestCleared) && clearedCount >= 0 && lowestCleared + clearedCount <= kRows,
                  "compactColumn(): the cleared cells lie outside the column");
    int target = lowestCleared;
    for (int source = lowestCleared + 1; source < kRows; ++source) {
        Diamond& from = m_grid[column][source];
        if (!from.sprite) continue;
        Diamond& to = m_grid[column][target];
        to.color = from.color;
        to.sprite = from.sprite;
        to.normalAnimation = from.normalAnimation;
        to.expressionAnimation = from.expressionAnimation;
        to.propType = from.propType;
        // The piece falls from the resting place of its old cell. All of this is copied before
        // forget() empties the source.
        to.startPosition = from.restPosition;
        from.forget();
        // A piece still in flight will land by its tag, so it must name the new cell.
        to.sprite->setTag(tagOf(column, target));
        // Marked `together` so that the moved pieces of a column drop as one block; the refills
        // queued below follow on later ticks.
        m_dropQueues[column].push_back(ActionDropColumnItem{target, true});
        ++target;
    }
    for (int row = kRows - clearedCount; row < kRows; ++row) initDiamond(column, row, false);
}

// --- per frame and touch ----------------------------------------------------------------------------

void LayerDiamond::update(float dt) {
    // The two kinds of fall share the clock and the tick, so only one runs in a frame. Falls start
    // before the cells are advanced and analysed.
    if (m_initialPour) {
        actionInitDrop(dt);
    } else {
        actionDrop(dt);
    }
    updateDiamond(dt);
    analyzeDiamond(dt);
    updateWrongHits(dt);
}

void LayerDiamond::updateDiamond(float dt) {
    for (auto& column : m_grid)
        for (Diamond& cell : column) cell.update(dt);
    // A second pass, so that every cell has been advanced for this frame before any prop upkeep
    // runs.
    for (auto& column : m_grid)
        for (Diamond& cell : column)
            if (cell.propType != Diamond::PROP_NONE) propUpkeep(cell);
}

void LayerDiamond::enableTouch(bool enable) {
    setTouchEnabled(enable);
}

bool LayerDiamond::ccTouchBegan(engine::Touch* touch) {
    // Outside the play phase the touch is claimed but has no effect on the board. The layer does
    // not swallow touches, so claiming one does not keep it from others.
    if (GameLogic::getInstance()->getGameState() != GAME_STATE_PLAY) return true;
    int column = 0;
    int row = 0;
    if (cellAt(touch->getLocation(), column, row)) hitOperation(column, row);
    return true;
}

// --- restart ----------------------------------------------------------------------------------------

void LayerDiamond::clear() {
    // Empties the board for a restart; init must follow to fill it again. The layer setup and the
    // scheduled update survive. Without the resource table only the cache cleaning is skipped.
    if (GameResource* table = GameResource::getInstance()) {
        engine::AnimationCache* cache = engine::AnimationCache::getInstance();
        for (const diamondResInfo& info : table->getAllDiamondRes()) {
            for (const std::string* name : {&info.normalcy, &info.blink, &info.prompt, &info.eliminate,
                                            &info.wrongProp, &info.bomb, &info.explode, &info.bombbar})
                if (!name->empty()) cache->removeAnimationByName(*name);
            // The combo fire stays cached.
            for (int list = diamondResInfo::LIST_COMBO_STATE + 1; list < diamondResInfo::LIST_COUNT; ++list)
                for (const std::string& name : info.lists[list])
                    if (!name.empty()) cache->removeAnimationByName(name);
        }
        cache->removeAnimationByName("whit");
    }
    // Removal with cleanup stops the running falls first, so no landing callback reaches a cell
    // that is being reset below.
    removeAllChildrenWithCleanup(true);
    for (auto& column : m_grid) {
        for (Diamond& cell : column) {
            cell.forget();
            cell.dropState = Diamond::DROP_PLACED;
            cell.startPosition = engine::Point(-1000, -1000);
        }
    }
    // Drops the references to the overlay sprites, which init asserts are gone before it creates
    // new ones.
    for (WrongHitGFX& overlay : m_wrongHits) overlay = WrongHitGFX();
    m_bombPool.clear();
    m_bombsInUse = 0;
    m_hintSprites.clear();
    // init queues a full set of falls again. Leftover entries would make the queues unequal, and
    // the pour relies on their equal length to detect its end.
    for (auto& queue : m_dropQueues) queue.clear();
    resetResults();
    m_neighbours.clear();
    m_firstGroup.clear();
}
