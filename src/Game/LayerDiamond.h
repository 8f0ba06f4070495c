#pragma once
// The board of a round (LAYER_DIAMOND): a 7 × 8 grid of pieces in five colours.
//
// The model always holds a colour in every cell: a clear and its refill change the model at once, in
// the same step; only the sprites take time to move. Every search and every tap works on the model,
// never on sprite positions.
//
// Sections: building and pouring, falls, compaction and refill, the per-frame order and touch
// (LayerDiamond.cpp); tap resolution, group search, bombs, effects, analysis, repair and hints
// (LayerDiamondTap.cpp); props on pieces and colour changes (LayerDiamondProps.cpp).
//
// Main thread only: the per-frame update and the touch callback.
#include <deque>
#include <string>
#include <vector>

#include "Game/ActionDropColumnItem.h"
#include "Game/BombAnim.h"
#include "Game/Diamond.h"
#include "Game/RoundBoard.h"
#include "Game/WrongHitGFX.h"
#include "Game/diamondResInfo.h"
#include "engine/base/Assert.h"
#include "engine/scene/Layer.h"

namespace engine {
class Animation;
}

class LayerDiamond : public engine::Layer, public RoundBoard {
public:
    static constexpr int kColors = 5;
    static constexpr float kCellSize = 81;
    static constexpr float kBoardLeft = 36;
    static constexpr float kBoardBottom = 165;
    static constexpr float kSpawnY = 934.5f;
    static constexpr float kPourInterval = 0.032f;
    static constexpr float kDropInterval = 0.04f;
    static constexpr float kWrongHitShown = 0.6f;
    static constexpr float kHintDelay = 3;
    static constexpr float kHintRenew = 6;
    static constexpr int kTouchPriority = -127;

    // Null when the diamond resource table cannot be read: there is no board without it.
    static LayerDiamond* create();
    // The board registered as LAYER_DIAMOND, or null.
    static LayerDiamond* current();

    // Builds a fresh board and starts the pour; also run again after clear() for a restart.
    bool init() override;
    // Empties the board and all its effects; init() then builds it again.
    void clear();

    // --- pieces and falls ---------------------------------------------------------------------------
    void initDiamond(int column, int row, bool favour);
    void clearDiamond(int column, int row);
    void actionDropOne(int column, int row);
    void actionInitDrop(float dt);
    void actionDrop(float dt);
    // Refills column `column` after the cells marked cleared were emptied.
    void compactColumn(int column, int lowestCleared, int clearedCount);
    void updateDiamond(float dt);
    void update(float dt) override;

    void enableTouch(bool enable) override;
    bool ccTouchBegan(engine::Touch* touch) override;
    // The cell under a design point; false outside the board.
    static bool cellAt(engine::Point location, int& column, int& row);
    // Whether (column, row) names a cell. Touches and tables are checked where they come in (cellAt,
    // diamondChangeColor), so a call that takes a cell asserts it names one: a cell outside the board
    // is its caller's mistake, and would read or write past the grid.
    static bool isCell(int column, int row) {
        return column >= 0 && column < kColumns && row >= 0 && row < kRows;
    }
    static engine::Point restPositionOf(int column, int row);
    // The inside of the frame the backdrop draws around the cells, in the board's own points. Nothing
    // of the board shows outside it: new pieces start their fall above the top row, and they appear
    // from under the frame's rim instead of over it.
    static engine::Rect frameInside();
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

    bool isBombDiamond(int column, int row) const override;

    // --- taps and analysis --------------------------------------------------------------------------
    void hitOperation(int column, int row);
    // Empties the result lists and the ring count; a search starts from empty lists.
    void resetResults();
    void findOutSameDiamondSet(int column, int row, int fromColumn, int fromRow, bool ring);
    bool dealWithBomb(int column, int row);
    void playBombAnim(bool visible, engine::Point cell) override;
    void analyzeDiamond(float dt);
    bool sameDiamondCountUpToThree();
    void createThreeSameDiamond();
    bool findOutAnyThreeNeighborDiamond(std::vector<Diamond*>& cells);
    void playPromptAnim(bool show);
    // Shows or removes the combo skill's fire through the display.
    void createCombStateAniAndPlay(bool show) override;

    // --- props --------------------------------------------------------------------------------------
    void propAppearInDiamond(int type) override;
    bool findOutCanAppearProp(engine::Point& cell);
    void displayePropEffect(int type, engine::Point cell);
    void changeColorBlock(int matrix[kColumns][kRows]) override;
    void diamondChangeColor(int column, int row, int colour);
    bool getIsCanChangeColor() const override { return m_colorChangeAllowed; }
    void setIsCanChangeColor(bool allowed) override { m_colorChangeAllowed = allowed; }
    bool isColorChangePending() const { return m_colorChangePending; }

    // --- what tests and the state dump read ---------------------------------------------------------
    Diamond& getDiamond(int column, int row) {
        ENGINE_ASSERT(isCell(column, row), "getDiamond(): a cell outside the board");
        return m_grid[column][row];
    }
    const Diamond& getDiamond(int column, int row) const {
        ENGINE_ASSERT(isCell(column, row), "getDiamond(): a cell outside the board");
        return m_grid[column][row];
    }
    int getColor(int column, int row) const { return getDiamond(column, row).color; }
    bool isInitialPour() const { return m_initialPour; }
    float getFavouredValue() const { return m_favouredValue; }
    const std::deque<ActionDropColumnItem>& getDropQueue(int column) const {
        ENGINE_ASSERT(isCell(column, 0), "getDropQueue(): a column outside the board");
        return m_dropQueues[column];
    }
    // The cells found by the last group search or bomb, per column in the order reached.
    const std::vector<Diamond*>& getResultList(int column) const {
        ENGINE_ASSERT(isCell(column, 0), "getResultList(): a column outside the board");
        return m_results[column];
    }
    int getRingCount() const { return m_ringCount; }
    // The total found by the last search minus the ring.
    int getGroupSize() const;
    const std::vector<Diamond*>& getFirstGroup() const { return m_firstGroup; }
    const WrongHitGFX& getWrongHitGFX(int colour) const { return m_wrongHits[colour]; }
    std::size_t getHintSpriteCount() const { return m_hintSprites.size(); }
    bool isHintShown() const { return m_hintShown; }
    float getIdleTimer() const { return m_idleTimer; }
    int getBombsInFlight() const { return m_bombsInUse; }
    int getPropTypeShown() const { return m_propTypeShown; }

    ~LayerDiamond() override;

private:
    LayerDiamond() = default;

    engine::Animation* animationNamed(const std::string& name) const;
    // The table's row for a colour; an empty row outside 0..4.
    const diamondResInfo& rowOf(int colour) const;
    // Pieces never overlap, so their order among themselves shows nowhere: drawn colour by colour,
    // below everything else the layer holds, the pieces of one atlas follow each other and a GPU draws
    // them in a few long runs. A piece showing a prop rises above them (order 1).
    static int pieceZOrder(int colour) { return -8 + colour; }
    int drawColor(bool favour);
    // Empties the cell and puts a piece of `colour` in place, without a fall.
    void replaceInPlace(int column, int row, int colour);
    engine::Sprite* addEffectSprite(engine::Point position, int zOrder);
    void landPiece(engine::Node* sprite);
    void bombArrived(engine::Node* sprite, BombAnim* slot);
    void clearFoundCells(bool bombHit);
    void showWrongHit(int colour);
    void updateWrongHits(float dt);
    void propUpkeep(Diamond& cell);
    bool inResults(const Diamond* cell) const;
    bool inFirstGroup(const Diamond* cell) const;

    Diamond m_grid[kColumns][kRows];
    std::deque<ActionDropColumnItem> m_dropQueues[kColumns];
    float m_fallClock = 0;
    int m_lastTick = -1;
    bool m_initialPour = false;
    int m_pourColumn = 0;
    int m_pourDirection = 1;
    float m_favouredValue = 0;
    bool m_updateScheduled = false;
    bool m_layerReady = false;

    std::vector<Diamond*> m_results[kColumns];
    int m_ringCount = 0;
    // Filled only by a tap's search outside the combo skill.
    bool m_collectNeighbours = false;
    std::vector<Diamond*> m_neighbours;
    std::vector<Diamond*> m_firstGroup;
    std::vector<Diamond*> m_repairCells;
    diamondResInfo m_rows[kColors];
    std::vector<engine::RefPtr<engine::Sprite>> m_hintSprites;
    float m_idleTimer = 0;
    bool m_hintShown = false;
    WrongHitGFX m_wrongHits[kColors];
    std::deque<BombAnim> m_bombPool;  // a deque: landing callbacks hold pointers to its records
    int m_bombsInUse = 0;

    int m_propTypeShown = Diamond::PROP_NONE;
    bool m_colorChangePending = false;
    bool m_colorChangeAllowed = false;
};
