/*
 * Runs one round, from its reset to the switch back to the menu. Each update moves the phase on by
 * at most one step, then runs the countdown, the leaking bar, the chain and combo-skill clocks,
 * the next prop and a waiting recolouring. hitAction takes the result of a tap and feeds the state
 * those clocks work on. Scores are kept in m_ownTotal and m_comboCounter as well as sent to the
 * display, so a round without a display still has a total.
 */
#include "Game/GameLogic.h"

#include <stdlib.h>

#include <algorithm>
#include <climits>

#include "Frontend/FrontendManager.h"
#include "Game/RoundBoard.h"
#include "Game/RoundDisplay.h"
#include "Game/RoundProps.h"
#include "Platform/Communication.h"
#include "Progress/PlayerProfile.h"
#include "Shell/SceneManager.h"
#include "Shell/SoundManager.h"
#include "engine/app/Director.h"

GameLogic* GameLogic::getInstance() {
    // Lives until the process ends: the singleton keeps the creator's reference.
    static GameLogic* instance = [] {
        auto* logic = new GameLogic();
        // Names the base class because this class's own init() starts a round: it hides the
        // banner, resets the state and schedules update.
        logic->engine::Node::init();
        return logic;
    }();
    return instance;
}

bool GameLogic::init() {
    // The banner would cover the board.
    Communication::getInstance()->setBannerAdVisible(false);
    reset();
    scheduleUpdate();
    return true;
}

void GameLogic::reset() {
    m_state = GAME_STATE_POURING;
    m_countdown = kRoundSeconds;
    m_alarmStep = 0;
    m_finalScore = 0;
    m_bestTapScore = 0;
    m_fireRingCount = 0;
    m_eliminatedCount = 0;
    m_bombsUsed = 0;
    m_bar = 0;
    m_consecutive = 0;
    m_timeSinceLastHit = -1;
    m_comboSkillTime = -1;
    m_comboSkillHits = 0;
    m_comboSkillLastHit = -1;
    m_pendingComboScores = 0;
    m_nextPropTime = -1;
    m_propClock = 0;
    m_pendingColorBlock = -1;
    for (auto& column : m_colorBlock)
        for (int& entry : column) entry = 9;
    m_ownTotal = 0;
    m_comboCounter = 0;
    m_menuRequested = false;
    if (RoundProps* props = RoundProps::get()) props->freeScheduler();
}

// --- per frame --------------------------------------------------------------------------------------

void GameLogic::update(float dt) {
    stepPhase();

    // Relies on the order of the states: the clock runs only in those after GAME_STATE_GO_DONE.
    // Time-up fires once, since the countdown then stays at 0 and receiveTimeReward adds nothing
    // from GAME_STATE_TIME_UP on.
    if (m_state > GAME_STATE_GO_DONE && m_countdown > 0) {
        m_countdown -= dt;
        if (m_countdown <= 0) {
            m_countdown = 0;
            m_state = GAME_STATE_TIME_UP;
        }
    }

    if (m_bar > 0) m_bar = std::max(0.0f, m_bar - kBarLeakPerSecond * dt);

    // A chain lives while each hit follows the last within kChainTimeout; -1 means no chain is
    // running. When it lapses, scores waiting in the combo counter move to the total before the
    // chain is forgotten.
    if (m_timeSinceLastHit >= 0) {
        m_timeSinceLastHit += dt;
        if (m_timeSinceLastHit > kChainTimeout) {
            if (m_pendingComboScores > 0) {
                flushComboCounter();
                m_pendingComboScores = 0;
            }
            m_timeSinceLastHit = -1;
            m_consecutive = 0;
        }
    }

    // Enough hits end the skill at once. Otherwise it outlasts kComboSkillMinimum, then ends if
    // its last hit is older than kComboSkillIdle. Having no hit needs its own test, because
    // m_comboSkillLastHit is then still -1 and would look recent.
    if (m_comboSkillHits >= kComboSkillHits) {
        endComboSkill();
    } else if (isComboSkillState()) {
        if (m_comboSkillLastHit != -1) m_comboSkillLastHit += dt;
        m_comboSkillTime += dt;
        if (m_comboSkillTime > kComboSkillMinimum &&
            (m_comboSkillHits == 0 || m_comboSkillLastHit > kComboSkillIdle))
            endComboSkill();
    }

    RoundProps* props = RoundProps::get();
    if (props && m_state > GAME_STATE_GO_DONE) {
        // m_nextPropTime tells the two halves apart: at -1 with no prop, one is drawn and its wait
        // starts; any other value lets the wait run. Once the prop has appeared, no new one is
        // drawn while getHasProp stays true.
        if (!props->getHasProp() && m_nextPropTime == -1) {
            props->beginRandProp();
            m_nextPropTime = props->getAppearIntervalTime();
            m_propClock = 0;
        }
        if (props->getHasProp() && m_nextPropTime != -1) {
            m_propClock += dt;
            if (m_propClock >= static_cast<float>(m_nextPropTime)) {
                propAppearTime();
                m_nextPropTime = -1;
            }
        }
    }

    RoundBoard* board = RoundBoard::current();
    // hitAction only leaves the matrix and the prop type; the recolouring waits, over several
    // frames if need be, until the board allows it. The permission is then withdrawn, so it serves
    // one recolouring.
    if (m_pendingColorBlock != -1 && board && board->getIsCanChangeColor()) {
        if (m_pendingColorBlock == 5 || m_pendingColorBlock == 6) {
            receiveOneColorBlock(m_pendingColorBlock);
        } else {
            receiveFourColorBlock(m_pendingColorBlock);
        }
        board->setIsCanChangeColor(false);
        m_pendingColorBlock = -1;
    }

    updateUI();
}

// Takes at most one step per call. GAME_STATE_READY, GAME_STATE_GO and GAME_STATE_TIME_UP_SHOWING
// have no case here: the round rests in them until the state is changed elsewhere.
void GameLogic::stepPhase() {
    RoundDisplay* display = RoundDisplay::current();
    SoundManager* sound = SoundManager::getInstance();
    // Without a display there is no timeline to wait for: its phase is over as soon as it starts.
    switch (m_state) {
        case GAME_STATE_READY_START:
            sound->playSFX(SOUND_READY, false);
            if (display) {
                display->playReadyAnim();
                m_state = GAME_STATE_READY;
            } else {
                m_state = GAME_STATE_READY_DONE;
            }
            break;
        case GAME_STATE_READY_DONE: m_state = GAME_STATE_GO_START; break;
        case GAME_STATE_GO_START:
            sound->playSFX(SOUND_GO, false);
            if (display) {
                display->playGoAnim();
                m_state = GAME_STATE_GO;
            } else {
                m_state = GAME_STATE_GO_DONE;
                if (RoundBoard* board = RoundBoard::current()) board->enableTouch(true);
            }
            break;
        case GAME_STATE_GO_DONE: m_state = GAME_STATE_ABOUT_TO_PLAY; break;
        case GAME_STATE_ABOUT_TO_PLAY: m_state = GAME_STATE_PLAY; break;
        case GAME_STATE_TIME_UP: m_state = GAME_STATE_TIME_UP_START; break;
        case GAME_STATE_TIME_UP_START:
            sound->playSFX(SOUND_TIME_UP, false);
            // The display flies a waiting combo counter into its total before "timeup".
            m_ownTotal += m_comboCounter;
            m_comboCounter = 0;
            if (display) {
                display->playTimeUpAnim();
                m_state = GAME_STATE_TIME_UP_SHOWING;
            } else {
                m_state = GAME_STATE_FINISHED;
            }
            break;
        case GAME_STATE_FINISHED:
        case GAME_STATE_NO_LIFE:
        case GAME_STATE_LEFT:
            // The end states are not left here, so this line is reached on every frame; the flag
            // keeps the switch from being asked for again.
            if (!m_menuRequested) switchToMenu();
            break;
        default: break;
    }
}

// Reads the state that ended the round: only a finished one records a final score, while running
// out of lives or leaving keeps the 0 set by reset.
void GameLogic::switchToMenu() {
    m_menuRequested = true;
    SoundManager::getInstance()->stopBGMusic();
    FrontendManager::FrontendEntry entry = FrontendManager::ENTRY_SPLASH_MENU;
    if (m_state == GAME_STATE_FINISHED) {
        entry = FrontendManager::ENTRY_MY_SCORE;
        m_finalScore = getTotalScore();
    } else if (m_state == GAME_STATE_NO_LIFE) {
        entry = FrontendManager::ENTRY_PURCHASE_LIFE;
    }
    FrontendManager::setEntry(entry);
    SceneManager::getInstance()->switchThroughLoading(LOADING_MENU);  // a failure keeps the round
}

void GameLogic::updateUI() {
    RoundDisplay* display = RoundDisplay::current();
    if (!display) return;
    display->setHitCountBar(m_bar / kBarFull);
    display->setLabelCountDown(static_cast<int>(m_countdown));
}

int GameLogic::getTotalScore() const {
    if (RoundDisplay* display = RoundDisplay::current()) return display->getScore();
    return m_ownTotal;
}

// Callers set m_pendingComboScores to 0 afterwards; it counts the scores waiting in the counter
// and tells them whether a flush is due.
void GameLogic::flushComboCounter() {
    if (RoundDisplay* display = RoundDisplay::current()) display->playUpAndAddIntoTotalScore();
    m_ownTotal += m_comboCounter;
    m_comboCounter = 0;
}

// --- taps -------------------------------------------------------------------------------------------

int GameLogic::calculateScore(int count) {
    if (count < 3) return 0;  // a wrong hit scores nothing
    // Three pieces give 360 together, but 4 give 1440. From there the rate of a band applies to
    // all the pieces, not just those above its limit: 9 give 3240 and 10 give 7200.
    if (count == 3) return 360;
    if (count <= 9) return count * 360;
    if (count <= 15) return count * 720;
    if (count <= 21) return count * 1080;
    if (count <= 27) return count * 1440;
    return count * 2160;
}

void GameLogic::playHitSfx(int consecutive) {
    SoundManager* sound = SoundManager::getInstance();
    if (isComboSkillState()) {
        sound->playSFX(SOUND_EVENT_TAP, false);
    } else if (consecutive >= 1 && consecutive <= 10) {
        // Needs ten sound ids in a row after SOUND_ADD_EXP: the first hit of a chain plays the
        // first of them, the tenth hit the last.
        sound->playSFX(static_cast<SoundId>(SOUND_ADD_EXP + consecutive), false);
    } else if (consecutive >= 11) {
        sound->playSFX(SOUND_INVALID_TAP, false);
    }
}

void GameLogic::hitAction(int count, bool bomb, engine::Point, int propType) {
    ENGINE_ASSERT(count >= 0 && count <= RoundBoard::kColumns * RoundBoard::kRows,
                  "hitAction(): a tap resolves at most every piece of the board");
    // Returns before the prop switch, so a tap of fewer than three pieces spends no prop. It ends
    // the chain, but scores already waiting are still added to the total.
    if (count < 3) {
        SoundManager::getInstance()->playSFX(SOUND_INVALID_TAP, false);
        m_bar = std::max(0.0f, m_bar - kWrongHitBarPenalty);
        m_consecutive = 0;
        m_timeSinceLastHit = -1;
        if (m_pendingComboScores >= 1) {
            flushComboCounter();
            m_pendingComboScores = 0;
        }
        return;
    }
    m_eliminatedCount += count;
    int score = calculateScore(count);

    RoundProps* props = RoundProps::get();
    switch (propType) {
        case 1:
        case 2:
            if (props) props->resetProp();
            if (propType == 2) PlayerProfile::saveUseTimePropCount(PlayerProfile::loadUseTimePropCount() + 1);
            break;
        case 3:
        case 4:
            // Done before the best tap and the chain below see the score, so both count the
            // multiplied value.
            score = receiveScoreReward(propType, score);
            if (props) props->resetProp();
            if (propType == 4)
                PlayerProfile::saveUseScorePropCount(PlayerProfile::loadUseScorePropCount() + 1);
            break;
        case 5:
        case 6:
        case 7:
        case 8: {
            // A pattern may leave cells alone, so the marks of an earlier prop must go first or
            // they would be painted again.
            for (auto& column : m_colorBlock)
                for (int& entry : column) entry = 9;
            const int kind = propType <= 6 ? 1 : 4;
            if (props && props->getBlockInfo(m_colorBlock, kind)) m_pendingColorBlock = propType;
            if (props) props->resetProp();
            if (propType == 6)
                PlayerProfile::saveUseSmallColorPropCount(PlayerProfile::loadUseSmallColorPropCount() + 1);
            if (propType == 8)
                PlayerProfile::saveUseBigColorPropCount(PlayerProfile::loadUseBigColorPropCount() + 1);
            break;
        }
        default: break;
    }

    m_bestTapScore = std::max(m_bestTapScore, score);
    if (bomb) {
        ++m_bombsUsed;
    } else {
        m_bar += static_cast<float>(count);
    }
    if (m_bar >= kBarFull) {
        placeBarBomb();
        m_bar = 0;
    }
    // Counted before the start test at the end of the method, so the hit that starts the skill is
    // not one of the hits made in it.
    if (isComboSkillState()) {
        ++m_comboSkillHits;
        m_comboSkillLastHit = 0;
    }
    ++m_consecutive;

    RoundDisplay* display = RoundDisplay::current();
    // The first hit of a chain goes straight to the total and later ones wait in the counter. From
    // zero, three quick taps of 3 pieces leave 360 in m_ownTotal and 720 waiting; a timeout, a
    // wrong tap or time-up makes it 1080.
    if (m_consecutive >= 2) {
        if (display) display->playComboStateScore(score);
        m_comboCounter += score;
        ++m_pendingComboScores;
    } else {
        // Ending a combo skill does not flush its counter; the next chain's first hit does.
        if (m_pendingComboScores > 0) {
            flushComboCounter();
            m_pendingComboScores = 0;
        }
        if (display) display->setLabelScore(score);
        m_ownTotal += score;
    }
    m_timeSinceLastHit = 0;
    if (!bomb) playHitSfx(m_consecutive);

    if (!isComboSkillState() && m_consecutive >= kComboSkillHits) {
        SoundManager::getInstance()->playBGMusic(SOUND_COMBO_EVENT_BG, true);
        if (RoundBoard* board = RoundBoard::current()) board->createCombStateAniAndPlay(true);
        ++m_fireRingCount;
        m_comboSkillTime = 0;
    }
}

void GameLogic::placeBarBomb() {
    RoundBoard* board = RoundBoard::current();
    if (!board) return;
    // Drawn again while the cell holds a bomb; a board of bombs only gets none.
    bool anyFree = false;
    // The scan comes first because the draw below would never end on a board without a free cell.
    for (int column = 0; column < RoundBoard::kColumns && !anyFree; ++column)
        for (int row = 0; row < RoundBoard::kRows && !anyFree; ++row)
            anyFree = !board->isBombDiamond(column, row);
    if (!anyFree) return;
    int column = 0;
    int row = 0;
    do {
        column = static_cast<int>(lrand48() % RoundBoard::kColumns);
        row = static_cast<int>(lrand48() % RoundBoard::kRows);
    } while (board->isBombDiamond(column, row));
    board->playBombAnim(true, engine::Point(static_cast<float>(column), static_cast<float>(row)));
}

// Clearing m_consecutive makes the next skill need a full chain again. m_timeSinceLastHit runs on,
// so scores still waiting are flushed by the timeout if no new hit comes first.
void GameLogic::endComboSkill() {
    m_consecutive = 0;
    m_comboSkillTime = -1;
    m_comboSkillLastHit = -1;
    m_comboSkillHits = 0;
    if (RoundBoard* board = RoundBoard::current()) board->createCombStateAniAndPlay(false);
    SoundManager::getInstance()->stopBGMusic();
}

// --- props ------------------------------------------------------------------------------------------

int GameLogic::receiveScoreReward(int propType, int score) {
    RoundProps* props = RoundProps::get();
    if (!props) return score;
    double rewarded = static_cast<double>(score) * props->getPropValue(propType);
    // Capped while still a double, since converting a value beyond the range of int is undefined.
    // The cast below cuts off any fraction.
    if (rewarded >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(rewarded);
}

void GameLogic::receiveTimeReward(int propType) {
    // After time-up nothing revives the round: a late effect adds no time.
    if (m_state >= GAME_STATE_TIME_UP) return;
    RoundProps* props = RoundProps::get();
    if (!props) return;
    // Never exceeds a full round: with 5 seconds gone, a reward of 10 gives back only 5.
    m_countdown = std::min(kRoundSeconds, m_countdown + props->getPropValue(propType));
}

// Makes the same call as receiveFourColorBlock: the kind already shows in the contents of
// m_colorBlock, so the type is not needed.
void GameLogic::receiveOneColorBlock(int) {
    if (RoundBoard* board = RoundBoard::current()) board->changeColorBlock(m_colorBlock);
}

void GameLogic::receiveFourColorBlock(int) {
    if (RoundBoard* board = RoundBoard::current()) board->changeColorBlock(m_colorBlock);
}

void GameLogic::propAppearTime() {
    RoundProps* props = RoundProps::get();
    RoundBoard* board = RoundBoard::current();
    if (props && board) board->propAppearInDiamond(props->getCurrentPropType());
}

// Gives the middle of the smallest rectangle around all cells to be recoloured, column as x and
// row as y. Columns 2 to 5 and rows 1 to 4 give (3, 2), since halves are rounded down.
engine::Point GameLogic::getOneColor() const {
    int least[2] = {INT_MAX, INT_MAX};
    int greatest[2] = {INT_MIN, INT_MIN};
    for (int column = 0; column < 7; ++column) {
        for (int row = 0; row < 8; ++row) {
            if (m_colorBlock[column][row] == 9) continue;
            least[0] = std::min(least[0], column);
            greatest[0] = std::max(greatest[0], column);
            least[1] = std::min(least[1], row);
            greatest[1] = std::max(greatest[1], row);
        }
    }
    if (least[0] == INT_MAX) return engine::Point(3, 3);  // nothing changes: the board's middle
    return engine::Point(static_cast<float>((least[0] + greatest[0]) / 2),
                         static_cast<float>((least[1] + greatest[1]) / 2));
}
