// Sections: building and entering · timelines · score and combo counter · countdown and alarm ·
// effects · pause, quit and restart.
#include "Game/LayerHUD.h"

#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "Game/GameLogic.h"
#include "Game/GamePause.h"
#include "Game/LayerDiamond.h"
#include "Game/PropsInPlay.h"
#include "Progress/LifeManager.h"
#include "Shell/AnimResManager.h"
#include "Shell/GameLayouts.h"
#include "Shell/LayerManager.h"
#include "Shell/SoundManager.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/resource/TextureCache.h"

namespace {

const char* const kTag = "LayerHUD";
const char* const kHitCountBarPicture = "img/ui/img_hit_count_bar.png";
const char* const kCountdownBarPictures[LayerHUD::BAR_COUNT] = {"img/ui/img_countdown_bar_green.png",
                                                                "img/ui/img_countdown_bar_orange.png",
                                                                "img/ui/img_countdown_bar_red.png"};
// Where a prop's picture ends its flight: the time beside the countdown's digits, never on them, so
// that the seconds stay readable while the picture lands; the score on the total.
const engine::Point kTimeTarget(480, 112);
const engine::Point kScoreTarget(480, 880);
// The size a picture shrinks to on its way there. Landing doubles it, and the doubled picture must
// still fit between the board and the edge of the screen: below the board for the time, in the top
// panel for the score.
constexpr float kTimeLandingScale = 0.4f;
constexpr float kScoreLandingScale = 0.5f;
constexpr float kFlightSeconds = 0.3f;
// Marks the counter's pulse, so that a new pulse can stop the old one without stopping other
// actions on the label.
constexpr int kPulseTag = 0x4855;

// lrand48() gives 0 to 2^31 - 1, and dividing by 2^31 keeps the result at 0 or above and below 1.
double uniformDraw() {
    return static_cast<double>(lrand48()) / 2147483648.0;
}

// The score and the combo counter keep their numbers in the label text, and this reads them back.
// A missing label or a text that does not start with a number counts as 0.
int numberOf(const engine::LabelBMFont* label) {
    return label ? std::atoi(label->getString().c_str()) : 0;
}

engine::ProgressTimer* makeBar(const char* picture) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    engine::ProgressTimer* bar = engine::ProgressTimer::create(sprite);
    if (!bar) return nullptr;
    bar->setType(engine::ProgressTimerType::Bar);
    bar->setAnchorPoint(engine::Point(0, 0));
    // With the midpoint at the left edge and a change rate in x only, the bar fills from left to
    // right at full height.
    bar->setMidpoint(engine::Point(0, 0));
    bar->setBarChangeRate(engine::Point(1, 0));
    bar->setPosition(engine::Point(0, 0));
    bar->setPercentage(0);
    return bar;
}

}  // namespace

// --- building and entering --------------------------------------------------------------------------

const LayoutTable<LayerHUD>& LayerHUD::layoutTable() {
    // Built on the first call and kept for the whole run. The strings are the names the layout
    // file uses, so a name changed on one side alone leaves its member unset.
    static const LayoutTable<LayerHUD> table{
        {
            bindMember<&LayerHUD::m_pLabelScore>("m_pLabelScore"),
            bindMember<&LayerHUD::m_pLabelCountDown>("m_pLabelCountDown"),
            bindMember<&LayerHUD::m_pHitCountBar>("m_pHitCountBar"),
            bindMember<&LayerHUD::m_pCountDownBar>("m_pCountDownBar"),
            bindMember<&LayerHUD::pauseControlButton>("pauseControlButton"),
            bindMember<&LayerHUD::p_mCombStateScoreLabel>("p_mCombStateScoreLabel"),
            bindMember<&LayerHUD::m_bombSpriteName>("m_bombSpriteName"),
        },
        {bindSelector("pauseCallback", &LayerHUD::pauseCallback)},
        {},
        {},
        {},
    };
    return table;
}

LayerHUD* LayerHUD::current() {
    return dynamic_cast<LayerHUD*>(LayerManager::getInstance()->getLayer(LAYER_HUD));
}

LayerHUD::~LayerHUD() {
    // The callback captures this layer, and the manager may live longer than the layer does.
    // Taking it back keeps a late timeline from calling into a destroyed object.
    if (m_animationManager) m_animationManager->setAnimationCompletedCallback(nullptr, {});
}

bool LayerHUD::init() {
    // A restart calls clear() and init() on the same object, so the base layer is set up only the
    // first time, while the sprites below are made anew for each round.
    if (!m_layerReady) {
        if (!engine::Layer::init()) return false;
        m_layerReady = true;
    }
    // The last round's cross and fire would stay on the display, unseen and never freed.
    ENGINE_ASSERT(!m_explosion[0], "init() again without clear(): a restart clears the display first");
    // Every round on screen has its props.
    PropsInPlay::installForRounds();

    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    // Right, left, lower, upper arm of the cross.
    const engine::Point anchors[4] = {{0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {0.5f, 1}};
    // One animation serves all four arms, and the turns and flips here point it in the four
    // directions. The arms wait hidden and off screen until playBombSkillExplodeAnim() places
    // them.
    const float rotations[4] = {-90, 90, 0, 0};
    const bool flips[4] = {true, true, false, true};
    for (int arm = 0; arm < 4; ++arm) {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->setScale(2);
        sprite->setAnchorPoint(anchors[arm]);
        sprite->setFlipY(flips[arm]);
        sprite->setRotation(rotations[arm]);
        sprite->setPosition(engine::Point(-1000, -1000));
        sprite->setVisible(false);
        addChild(sprite, 10);
        m_explosion[arm] = sprite;
    }
    // Left, right and lower edge of the fire frame.
    const engine::Point fireAnchors[3] = {{0, 0.5f}, {1, 0.5f}, {0.5f, 0}};
    const engine::Point firePositions[3] = {
        {-25, screen.height / 2}, {screen.width + 25, screen.height / 2}, {screen.width / 2, -40}};
    for (int edge = 0; edge < 3; ++edge) {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->setAnchorPoint(fireAnchors[edge]);
        // The right edge plays the same animation as the left one, mirrored.
        sprite->setFlipX(edge == 1);
        sprite->setPosition(firePositions[edge]);
        sprite->setVisible(false);
        addChild(sprite, 5);
        m_fire[edge] = sprite;
    }
    // Starting from the full time keeps the first countdown value from looking like time added by
    // a prop.
    m_lastShownSeconds = static_cast<int>(GameLogic::kRoundSeconds);
    // The bars are built when the display enters, in the round's first frame; their pictures are
    // decoded and handed to the renderer now, in the loading scene's frame.
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    engine::Director::getInstance()->prepareTexture(textures->addImage(kHitCountBarPicture));
    for (const char* picture : kCountdownBarPictures)
        engine::Director::getInstance()->prepareTexture(textures->addImage(picture));
    return true;
}

void LayerHUD::onEnter() {
    engine::Layer::onEnter();
    setKeypadEnabled(true);
    // A node can enter a scene more than once. Without this check a second entry would add a
    // second set of bars and set the score back to 0.
    if (m_entered) return;
    m_entered = true;

    m_animationManager = dynamic_cast<engine::LayoutAnimationManager*>(getUserObject());
    if (m_animationManager) {
        m_animationManager->setAnimationCompletedCallback(this, [this] { onTimelineCompleted(); });
    } else {
        ENGINE_LOGE(kTag, "the display has no timelines: the round cannot move past \"ready\"");
    }
    m_lastTimeline = TIMELINE_NONE;

    m_bombAnimation = AnimResManager::getInstance()->getAnimationByName("bomb");
    // The layout's bomb picture serves as a placeholder. The bomb that is later animated takes
    // over its parent, position, scale and order, and the placeholder is hidden.
    if (m_bombSpriteName) {
        // Starts on the animation's first frame, or on the placeholder's own picture when there is
        // no animation with frames.
        if (m_bombAnimation && !m_bombAnimation->getFrames().empty()) {
            m_barBomb = engine::Sprite::createWithSpriteFrame(m_bombAnimation->getFrames().front().get());
        } else {
            m_barBomb = engine::Sprite::createWithSpriteFrame(m_bombSpriteName->getSpriteFrame());
        }
        if (m_barBomb && m_bombSpriteName->getParent()) {
            m_barBomb->setPosition(m_bombSpriteName->getPosition());
            m_barBomb->setScale(m_bombSpriteName->getScale());
            m_bombSpriteName->getParent()->addChild(m_barBomb.get(), m_bombSpriteName->getZOrder());
        }
        m_bombSpriteName->setVisible(false);
    }

    buildBars();
    if (p_mCombStateScoreLabel) {
        // Read here, before a pulse or a timeline has moved or scaled the label. clear() puts it
        // back to these values, and each pulse ends at this scale.
        m_comboHome = p_mCombStateScoreLabel->getPosition();
        m_comboScale = p_mCombStateScoreLabel->getScale();
        p_mCombStateScoreLabel->setVisible(false);
        p_mCombStateScoreLabel->setString("0");
    }
    if (m_pLabelScore) m_pLabelScore->setString("0");
    scheduleUpdate();
}

void LayerHUD::buildBars() {
    if (m_pHitCountBar) {
        m_hitCountBar = makeBar(kHitCountBarPicture);
        if (m_hitCountBar) m_pHitCountBar->addChild(m_hitCountBar.get(), 1);
    }
    // The three countdown bars lie on top of each other in one parent, and setLabelCountDown()
    // shows one at a time. Until its first call the green one is on show, empty.
    if (m_pCountDownBar) {
        for (int bar = 0; bar < BAR_COUNT; ++bar) {
            m_countDownBars[bar] = makeBar(kCountdownBarPictures[bar]);
            if (!m_countDownBars[bar]) continue;
            m_pCountDownBar->addChild(m_countDownBars[bar].get(), 1);
            m_countDownBars[bar]->setVisible(bar == BAR_GREEN);
        }
    }
}

void LayerHUD::update(float dt) {
    stepAlarm(dt);
    stepBarBomb(dt);
    // The roll is stepped before the check below, so a roll that ends in this frame can start its
    // flight in the same frame.
    stepRoll(dt);
    const GameState state = GameLogic::getInstance()->getGameState();
    // A requested transfer waits until the roll has reached its full number, because the flight
    // takes the number the label shows.
    if (state == GAME_STATE_PLAY && m_addToTotalRequested && m_rollState == ROLL_FINISHED) {
        startNumFly(comboShown());
        m_comboQueue.clear();
        m_rollState = ROLL_IDLE;
        m_addToTotalRequested = false;
    }
    // A counter on its way into the total stays in sight until it arrives.
    if (state != GAME_STATE_PLAY && p_mCombStateScoreLabel && !m_flying)
        p_mCombStateScoreLabel->setVisible(false);
}

// --- timelines --------------------------------------------------------------------------------------

bool LayerHUD::runTimeline(const char* name, int id) {
    // The manager's one callback does not say which timeline ended. This id tells
    // onTimelineCompleted(), so it has to be set before the timeline starts.
    m_lastTimeline = id;
    if (!m_animationManager || !m_animationManager->hasSequenceNamed(name)) {
        ENGINE_LOGE(kTag, "no \"%s\" timeline: the round moves on without it", name);
        // The phase must still end, or the round would wait for ever; on the next frame, as a timeline
        // would, so that the caller has set its waiting phase first.
        scheduleOnce([this](float) { onTimelineCompleted(); }, "missingTimeline", 0);
        return false;
    }
    m_animationManager->runAnimationsForSequenceNamed(name);
    return true;
}

// Moves the round on when a timeline ends. runTimeline() also schedules this call when a timeline
// is missing, so the phases follow the same path with or without it.
void LayerHUD::onTimelineCompleted() {
    GameLogic* logic = GameLogic::getInstance();
    switch (m_lastTimeline) {
        case TIMELINE_READY: logic->setGameState(GAME_STATE_READY_DONE); break;
        case TIMELINE_GO: {
            logic->setGameState(GAME_STATE_GO_DONE);
            // The phases begin when the board's pour ends, so "go" ending with no board means the board
            // was taken away under a running round: it would play on with nothing to tap.
            LayerDiamond* board = LayerDiamond::current();
            ENGINE_ASSERT(board, "the go timeline ended with no board on screen: the round lost its board");
            board->enableTouch(true);
            break;
        }
        case TIMELINE_TIMEUP: logic->setGameState(GAME_STATE_FINISHED); break;
        case TIMELINE_NUMFLY: {
            // The flight is closed before anything else: the amount is copied and the fields are
            // reset, so it enters the total once. Until this point the total does not contain it.
            const int carried = m_flyingScore;
            m_flyingScore = 0;
            m_flying = false;
            addToTotal(carried);
            // A new chain that began during the flight keeps its own number.
            if (m_rollState == ROLL_IDLE && p_mCombStateScoreLabel) p_mCombStateScoreLabel->setString("0");
            // When time ran out with points still to be carried, playTimeUpAnim() left "timeup" to
            // be started here, after those points have reached the total.
            if (m_timeUpMode) runTimeline("timeup", TIMELINE_TIMEUP);
            break;
        }
        default: break;
    }
}

void LayerHUD::playReadyAnim() {
    runTimeline("ready", TIMELINE_READY);
}

void LayerHUD::playGoAnim() {
    runTimeline("go", TIMELINE_GO);
}

void LayerHUD::playTimeUpAnim() {
    // The counter's whole number flies, even if it is still rolling up.
    if (m_rollState == ROLL_RUNNING) {
        // Adds up the roll's target and everything queued behind it. A roll to 500 with 200 and
        // 300 waiting jumps straight to 1000. The sum is 64 bits wide and is capped before it goes
        // back into an int.
        long long target = m_rollTo;
        for (int queued : m_comboQueue) target += queued;
        m_comboQueue.clear();
        showCombo(static_cast<int>(std::min<long long>(target, INT_MAX)));
        m_rollTo = comboShown();
        m_rollState = ROLL_FINISHED;
    }
    // A flight in progress is joined with what the counter has gathered since. With 400 in flight
    // and 150 on the counter, one new flight carries 550. comboWaiting() gives 0 while the label
    // still shows the flying number, so that number is not counted twice.
    const long long waiting = static_cast<long long>(m_flying ? m_flyingScore : 0) + comboWaiting();
    if (waiting != 0) {
        m_timeUpMode = true;
        // With the roll idle, the end of the flight may set the counter back to 0.
        m_rollState = ROLL_IDLE;
        startNumFly(static_cast<int>(std::min<long long>(waiting, INT_MAX)));
    } else {
        runTimeline("timeup", TIMELINE_TIMEUP);
    }
}

// --- score and combo counter ------------------------------------------------------------------------

int LayerHUD::getScore() {
    // The label's text is the total itself. m_totalWithoutLabel stands in for it only when the
    // layout has no such label.
    return m_pLabelScore ? numberOf(m_pLabelScore.get()) : m_totalWithoutLabel;
}

void LayerHUD::addToTotal(long long score) {
    // The sum is made in 64 bits and held between 0 and INT_MAX. A total of 100 with -250 added
    // becomes 0, and a total at the top stays there.
    const long long total =
        std::clamp(static_cast<long long>(getScore()) + score, 0LL, static_cast<long long>(INT_MAX));
    if (m_pLabelScore) {
        m_pLabelScore->setString(std::to_string(total));
    } else {
        m_totalWithoutLabel = static_cast<int>(total);
    }
}

// Adds to the total and does not replace it: 300 on a total of 1000 shows 1300.
void LayerHUD::setLabelScore(int score) {
    addToTotal(score);
}

// Seconds for rolling up a score, in bands so that large scores do not roll for too long. 1000
// takes 1 second, 5000 also 1, 30000 takes 1.5 and 100000 takes 2. The time drops at the start of
// a band: 1001 takes about 0.2 seconds. A score of 0 gives 0, which stepRoll() handles without
// dividing.
float LayerHUD::getDurationTime(int score) {
    const float s = static_cast<float>(score);
    if (score <= 1000) return s / 1000;
    if (score <= 5000) return s / 5000;
    if (score <= 30000) return s / 20000;
    if (score <= 100000) return s / 50000;
    return s / 100000;
}

int LayerHUD::comboShown() const {
    return numberOf(p_mCombStateScoreLabel.get());
}

// The part of the counter that has not yet been sent to the total. A new roll starts from it, and
// the end of the round collects it.
int LayerHUD::comboWaiting() const {
    // While "numfly" carries the old number, the counter's own number starts from 0.
    if (m_flying && m_rollState == ROLL_IDLE) return 0;
    return comboShown();
}

void LayerHUD::showCombo(int value) {
    if (p_mCombStateScoreLabel) p_mCombStateScoreLabel->setString(std::to_string(value));
}

void LayerHUD::startRoll(int from, int score) {
    m_rollFrom = from;
    // Added in 64 bits and capped, so that a very long chain stops at INT_MAX and does not wrap to
    // a negative number.
    m_rollTo = static_cast<int>(std::min<long long>(static_cast<long long>(from) + score, INT_MAX));
    m_rollElapsed = 0;
    m_rollDuration = getDurationTime(score);
    m_rollState = ROLL_RUNNING;
}

void LayerHUD::playComboStateScore(int score) {
    // Between the request to move the counter into the total and the start of the flight, the
    // counter takes no more points. They go straight to the total.
    if (m_addToTotalRequested) {
        addToTotal(score);
        return;
    }
    if (p_mCombStateScoreLabel) {
        p_mCombStateScoreLabel->setVisible(true);
        p_mCombStateScoreLabel->setOpacity(255);
    }
    // A finished roll goes on from its number: with 300 on the counter, 200 more rolls from 300 to
    // 500. While a roll is running the score waits in the queue, so the steps are shown one after
    // the other.
    if (m_rollState == ROLL_IDLE || m_rollState == ROLL_FINISHED) {
        m_comboQueue.clear();
        startRoll(comboWaiting(), score);
    } else {
        m_comboQueue.push_back(score);
    }
    if (p_mCombStateScoreLabel) {
        // Two pulses at once would both set the scale. The new one aims at fixed sizes based on
        // m_comboScale, so stopping the old one halfway leaves no lasting change in size.
        p_mCombStateScoreLabel->stopActionByTag(kPulseTag);
        engine::Action* pulse = engine::Sequence::createWith(engine::ScaleTo::create(0.2f, 2 * m_comboScale),
                                                             engine::ScaleTo::create(0.2f, m_comboScale));
        pulse->setTag(kPulseTag);
        p_mCombStateScoreLabel->runAction(pulse);
    }
}

void LayerHUD::stepRoll(float dt) {
    if (m_rollState != ROLL_RUNNING) return;
    // The number is shown before the time is added, so the first step shows the starting value.
    // Rolling from 100 to 600 in 0.5 seconds shows 350 at 0.25. A duration of 0 fails this test
    // and never reaches the division.
    if (m_rollElapsed < m_rollDuration) {
        const double part = static_cast<double>(m_rollElapsed) / m_rollDuration;
        showCombo(m_rollFrom + static_cast<int>(static_cast<double>(m_rollTo - m_rollFrom) * part));
        m_rollElapsed += dt;
        return;
    }
    // Sets the exact target, since the last partial step usually falls short of it.
    showCombo(m_rollTo);
    if (m_comboQueue.empty()) {
        m_rollState = ROLL_FINISHED;
        return;
    }
    const int next = m_comboQueue.front();
    m_comboQueue.pop_front();
    // From the full number, not the last frame's: the part not yet shown still counts.
    startRoll(m_rollTo, next);
}

// Only leaves a request. update() starts the flight once the roll has finished and the round is in
// play, and clears the request then.
void LayerHUD::playUpAndAddIntoTotalScore() {
    m_addToTotalRequested = true;
}

void LayerHUD::startNumFly(int value) {
    // The amount is kept apart from the label, so the counter can start a new chain during the
    // flight. onTimelineCompleted() adds it to the total on arrival.
    m_flyingScore = value;
    m_flying = true;
    showCombo(value);
    if (p_mCombStateScoreLabel) {
        p_mCombStateScoreLabel->setVisible(true);
        p_mCombStateScoreLabel->setOpacity(255);
    }
    runTimeline("numfly", TIMELINE_NUMFLY);
}

void LayerHUD::setHitCountBar(float fraction) {
    // Takes a fraction from 0 to 1, while the bar counts in percent. The bar exists only after the
    // first onEnter(), and not at all without its layout node.
    if (m_hitCountBar) m_hitCountBar->setPercentage(fraction * 100);
}

// --- countdown and alarm ----------------------------------------------------------------------------

void LayerHUD::setLabelCountDown(int t) {
    // All three bars are hidden first, and the one that fits t is shown again further down.
    for (auto& bar : m_countDownBars)
        if (bar) bar->setVisible(false);

    if (t > m_lastShownSeconds && m_alarmClock != 0) {
        // Time was added by a prop: the alarm steps back by that much.
        if (m_speedUpMarker > 0) {
            // A speed-up of the beeps is given back once, because the added time leads away from
            // the fast end of the alarm. stepAlarm() sets the marker to 1 when it shortens the
            // interval.
            m_beepInterval += static_cast<float>(m_speedUpMarker) * kBeepSpeedUp;
            m_speedUpMarker = 0;
        }
        // With the clock at 4.0 and the time going from 6 to 9, the clock becomes 4.0 - 3 + 0.1 =
        // 1.1. It never goes below 0, because a negative clock means that the alarm is off.
        m_alarmClock = std::max(0.0f, m_alarmClock - static_cast<float>(t - m_lastShownSeconds) + 0.1f);
        if (m_timeSinceBeep != -1) {
            // A full interval counts as already waited, so the next stepAlarm() beeps at once. The
            // other branch does the same for an alarm that had fallen silent.
            m_timeSinceBeep = m_beepInterval;
            if (m_alarmClock < kAlarmSpeedUpFrom) m_beepInterval = 1;
        } else {
            m_beepInterval = 1;
            m_timeSinceBeep = 1;
        }
    }
    m_lastShownSeconds = t;

    GameLogic* logic = GameLogic::getInstance();
    const float percent = static_cast<float>(t) / GameLogic::kRoundSeconds * 100;
    CountdownBar shown = BAR_RED;
    // From 11 seconds up the alarm is off: -1 stops its clock and its beeps. Alarm step 0 arms it
    // again, so it can start anew if the time later falls to 10.
    if (t >= 11) {
        shown = BAR_GREEN;
        SoundManager::getInstance()->stopSFX(SOUND_TIME_ALARM1);
        m_alarmClock = -1;
        m_beepInterval = 1;
        m_timeSinceBeep = -1;
        m_speedUpMarker = -1;
        logic->setAlarmStep(0);
    } else if (t >= 6) {
        shown = BAR_ORANGE;
        // The step makes the alarm start once. Without it, each call from 10 down to 6 seconds
        // would set the clock and the beep interval back. Below 6 the bar turns red and the
        // running alarm goes on.
        if (logic->getAlarmStep() == 0) {
            m_alarmClock = 0;
            m_beepInterval = 1;
            m_timeSinceBeep = 1;  // the first beep comes at once
            m_speedUpMarker = 0;
            logic->setAlarmStep(1);
        }
    }
    if (m_countDownBars[shown]) {
        m_countDownBars[shown]->setVisible(true);
        m_countDownBars[shown]->setPercentage(percent);
    }
    if (m_pLabelCountDown) m_pLabelCountDown->setString(std::to_string(t));
}

void LayerHUD::stepAlarm(float dt) {
    if (m_alarmClock >= 0) {
        m_alarmClock += dt;
        // Ends the beeps after the alarm's full length, while the clock itself runs on.
        if (m_alarmClock >= kAlarmLength) m_timeSinceBeep = -1;
    }
    // Time is up: the alarm has nothing left to count.
    if (GameLogic::getInstance()->getCountDown() <= 0) m_timeSinceBeep = -1;
    // -1 is assigned as a mark and never reached by adding, as the running value starts at 0 or
    // above. That is why an exact comparison of floats works here.
    if (m_timeSinceBeep == -1) return;
    m_timeSinceBeep += dt;
    if (m_timeSinceBeep < m_beepInterval) return;
    m_timeSinceBeep = 0;
    // In the late part each beep shortens the wait for the next, down to kShortestBeepInterval.
    if (m_alarmClock >= kAlarmSpeedUpFrom) {
        m_beepInterval = std::max(kShortestBeepInterval, m_beepInterval - kBeepSpeedUp);
        // Goes from 0 to 1 and no further, however many beeps were shortened, so added time gives
        // back a single step.
        if (m_speedUpMarker == 0) m_speedUpMarker = 1;
    }
    SoundManager::getInstance()->playSFX(SOUND_TIME_ALARM1, false);
}

void LayerHUD::resetAlarm() {
    m_alarmClock = 0;
    // This keeps the alarm silent although its clock stands at 0. setLabelCountDown() has to arm
    // it before it beeps again.
    m_timeSinceBeep = -1;
    m_beepInterval = 1;
}

void LayerHUD::stepBarBomb(float dt) {
    m_barBombClock += dt;
    if (m_barBombClock <= m_nextBarBombTime) return;
    m_barBombClock = 0;
    // Draws the wait until the next play, from 3 to about 5 seconds: a draw of 0.5 gives 4. The
    // clock starts again at 0 each time.
    m_nextBarBombTime = static_cast<float>(3 + 2 * uniformDraw());
    if (m_barBomb && m_bombAnimation) m_barBomb->runAction(engine::Animate::create(m_bombAnimation.get()));
}

// --- effects ----------------------------------------------------------------------------------------

void LayerHUD::playBombSkillExplodeAnim(bool show, engine::Point point, engine::Animation* animation) {
    if (!show) {
        for (auto& arm : m_explosion)
            if (arm) arm->stopAllActions();
        return;
    }
    SoundManager::getInstance()->playSFX(SOUND_EVENT_TAP, false);
    // The offsets follow the order in which init() built the arms: right, left, lower, upper. Each
    // arm stands 100 points from the middle of the cross.
    const engine::Point offsets[4] = {{100, 0}, {-100, 0}, {0, -100}, {0, 100}};
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* arm = m_explosion[i].get();
        if (!arm) continue;
        // A second bomb takes over arms that may still be playing. If the old sequence ran on, its
        // last step would hide the arm in the middle of the new explosion.
        arm->stopAllActions();
        arm->setPosition(point + offsets[i]);
        arm->setVisible(true);
        std::vector<engine::FiniteTimeAction*> steps;
        // Without an animation only the hiding step is left, so the arm does not stay on screen.
        if (animation) steps.push_back(engine::Animate::create(animation));
        steps.push_back(engine::CallFunc::create([](engine::Node* target) {
            target->setVisible(false);
            target->stopAllActions();
        }));
        arm->runAction(engine::Sequence::create(steps));
    }
}

void LayerHUD::playComboSkillFireAnim(bool show, engine::Animation* side, engine::Animation* lower) {
    for (int edge = 0; edge < 3; ++edge) {
        engine::Sprite* fire = m_fire[edge].get();
        if (!fire) continue;
        // Stopping first lets a repeated call restart the fire without a second loop on the same
        // sprite. An edge with no animation is hidden even when the fire is to be shown.
        fire->stopAllActions();
        engine::Animation* animation = edge == 2 ? lower : side;
        if (!show || !animation) {
            fire->setVisible(false);
            continue;
        }
        fire->setVisible(true);
        fire->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    }
}

void LayerHUD::playPropEffectAni(const std::vector<engine::Animation*>& animations, engine::Point point,
                                 int propType) {
    const bool timeProp = propType == 1 || propType == 2;
    // Without a picture to fly, the seconds are still the player's.
    if (timeProp && animations.empty()) {
        GameLogic::getInstance()->receiveTimeReward(propType);
        return;
    }
    bool grantPending = timeProp;
    for (engine::Animation* animation : animations) {
        // A null entry does not use up the grant, so the next picture in the list carries it.
        if (!animation) continue;
        std::vector<std::pair<engine::Point, bool>> placements;
        // These two types show a mirrored pair at double size, placed evenly about half of
        // point.x. With x = 640 the pictures stand at 183 and 457, both at half of point.y.
        if (propType == 7 || propType == 8) {
            placements = {{engine::Point(point.x * 0.25f + 23, point.y * 0.5f), false},
                          {engine::Point(point.x * 0.75f - 23, point.y * 0.5f), true}};
        } else {
            placements = {{point, false}};
        }
        for (const auto& [where, flipped] : placements) {
            engine::Sprite* sprite = engine::Sprite::create();
            sprite->setAnchorPoint(engine::Point(0.5f, 0.5f));
            sprite->setPosition(where);
            sprite->setFlipX(flipped);
            if (propType == 7 || propType == 8) sprite->setScale(2);
            // The prop type doubles as the tag by which removeEffects() finds these sprites.
            addChild(sprite, 20, propType);
            // One prop gives its seconds once, however many pictures show it.
            const bool grants = grantPending;
            grantPending = false;
            sprite->runAction(engine::Sequence::createWith(
                engine::Animate::create(animation),
                engine::CallFunc::create([this, propType, grants](engine::Node* target) {
                    finishPropEffect(target, propType, grants);
                })));
        }
    }
}

// Called when a prop's picture has played once. Types from 5 up disappear on the spot, 1 and 2 fly
// to the countdown, and 3 and 4 to the score.
void LayerHUD::finishPropEffect(engine::Node* sprite, int propType, bool grantsTime) {
    if (propType >= 5) {
        sprite->removeFromParentAndCleanup(true);
        return;
    }
    const bool time = propType <= 2;
    const engine::Point target = time ? kTimeTarget : kScoreTarget;
    const float landing = time ? kTimeLandingScale : kScoreLandingScale;
    // It shrinks in the first half of the way: the less of the board it hides while crossing it, the
    // better.
    std::vector<engine::FiniteTimeAction*> steps = {
        engine::Spawn::create({engine::MoveTo::create(kFlightSeconds, target),
                               engine::ScaleTo::create(kFlightSeconds / 2, landing)}),
        engine::ScaleTo::create(0.2f, 2 * landing), engine::FadeOut::create(0.2f)};
    // The seconds are granted after the flight, the landing and the fade, 0.3 + 0.2 + 0.2 = 0.7
    // seconds in all. A picture that removeEffects() takes away before then grants nothing, so a
    // restart brings no seconds from the last round.
    if (grantsTime)
        steps.push_back(
            engine::CallFunc::create([propType] { GameLogic::getInstance()->receiveTimeReward(propType); }));
    // Has to be the last step, because it removes the sprite that runs the sequence.
    steps.push_back(engine::RemoveSelf::create());
    sprite->runAction(engine::Sequence::create(steps));
}

void LayerHUD::removeEffects() {
    // Several pictures may share one type, and getChildByTag() returns one at a time, hence the
    // inner loop. Tags 1 to 8 on this layer are reserved for these effects: another child with
    // such a tag would be removed too.
    for (int type = 1; type <= 8; ++type)
        while (engine::Node* sprite = getChildByTag(type)) removeChild(sprite, true);
}

// --- pause, quit and restart ------------------------------------------------------------------------

void LayerHUD::pauseCallback(engine::Ref*) {
    if (m_pauseMenu) return;  // one menu at a time
    openPauseMenu();
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    showPauseMenu(true);
}

void LayerHUD::pauseOnReturn() {
    if (m_pauseMenu) {
        // The menu is already open, so nothing is built. The call only applies the pause of music,
        // director and board again.
        showPauseMenu(true);
        return;
    }
    if (isRoundOver()) return;
    // Under a quit dialog too: cancelling it must leave the round paused, not start it again.
    openPauseMenu();
    showPauseMenu(true);
}

bool LayerHUD::isRoundOver() {
    // Compares by the order of the enum: every state from GAME_STATE_TIME_UP on counts as over, so
    // a new state must be placed on the right side of it.
    return GameLogic::getInstance()->getGameState() >= GAME_STATE_TIME_UP;
}

void LayerHUD::openPauseMenu() {
    if (pauseControlButton && pauseControlButton->isEnabled()) pauseControlButton->setEnabled(false);
    m_inPauseUI = true;
    engine::NodeLoaderLibrary* library = GameLayouts::newLibrary();
    // The loader has to be registered before the file is read, so that the reader can build a
    // GamePause for the node of that name.
    if (library) library->registerNodeLoader("GamePause", GamePauseLoarder::loader());
    m_pauseMenu = dynamic_cast<GamePause*>(GameLayouts::read("ccb/GamePause.ccbi", library));
    // Null when the file could not be read or its root is of another type. In that case the button
    // and the flag go back to their former state, so a later press can try again.
    if (m_pauseMenu) {
        addChild(m_pauseMenu.get(), kPauseMenuZOrder);
    } else {
        ENGINE_LOGE(
            kTag,
            "ccb/GamePause.ccbi gave no pause menu; the round is paused until the button is pressed again");
        if (pauseControlButton) pauseControlButton->setEnabled(true);
        m_inPauseUI = false;
    }
}

// Stops or resumes the round as a whole: music, director and touches on the board. Opening only
// shows the menu that openPauseMenu() built, while closing also removes it and frees the pause
// button.
void LayerHUD::showPauseMenu(bool show) {
    engine::Director* director = engine::Director::getInstance();
    SoundManager* sound = SoundManager::getInstance();
    LayerDiamond* board = LayerDiamond::current();
    if (show) {
        sound->pauseBGMusic();
        director->pause();
        if (m_pauseMenu) {
            m_pauseMenu->setVisible(true);
            m_pauseMenu->setTouchEnabled(true);
        }
        if (board) board->enableTouch(false);
        return;
    }
    director->resume();
    sound->resumeBGMusic();
    if (m_pauseMenu) {
        m_pauseMenu->setVisible(false);
        m_pauseMenu->removeFromParentAndCleanup(true);
        // Dropping the reference is what allows the next pause, since pauseCallback() does nothing
        // while it is set.
        m_pauseMenu = nullptr;
        m_inPauseUI = false;
        if (pauseControlButton && !pauseControlButton->isEnabled()) pauseControlButton->setEnabled(true);
    }
    if (board) board->enableTouch(true);
}

void LayerHUD::pauseContinueCallback(engine::Ref*) {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    showPauseMenu(false);
}

void LayerHUD::pauseRestartCallback(engine::Ref*) {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    // The menu is closed and the director resumed in either case, with a life left or not.
    showPauseMenu(false);
    GameLogic* logic = GameLogic::getInstance();
    // A restart costs one life. Without one, the board and the display stay as they are and only
    // the state changes.
    if (LifeManager::getInstance()->reduceLife(1)) {
        if (LayerDiamond* board = LayerDiamond::current()) {
            board->clear();
            board->init();
        }
        // clear() has to come before init(), which asserts that the old cross is gone. The logic
        // is reset last, when both the board and the display stand ready for a new round.
        clear();
        init();
        logic->reset();
    } else {
        logic->setGameState(GAME_STATE_NO_LIFE);
    }
    resetAlarm();
    SoundManager::getInstance()->stopBGMusic();
}

void LayerHUD::pauseMainMenuCallback(engine::Ref*) {
    // Resumes first, so that the director is running again when the new state is handled. Leaving
    // costs no life here.
    showPauseMenu(false);
    GameLogic::getInstance()->setGameState(GAME_STATE_LEFT);
    resetAlarm();
    SoundManager::getInstance()->stopBGMusic();
}

void LayerHUD::keyBackClicked() {
    SoundManager::getInstance()->pauseBGMusic();
    // A second press while the dialog is open adds no second dialog.
    if (getChildByTag(kQuitDialogTag)) return;
    engine::Director* director = engine::Director::getInstance();
    director->pause();
    engine::Node* dialog = GameLayouts::read("ccb/Quit.ccbi");
    if (!dialog) {
        // Nothing could ever resume the round from a dialog that is not there.
        ENGINE_LOGE(kTag, "ccb/Quit.ccbi gave no quit dialog; the round runs on");
        // If the pause menu is open underneath, the round has to stay paused for it, so the
        // director and the music are resumed only without it.
        if (!m_inPauseUI) {
            director->resume();
            SoundManager::getInstance()->resumeBGMusic();
        }
        return;
    }
    addChild(dialog, kQuitDialogZOrder, kQuitDialogTag);
}

// Takes the display back to the start of a round. The bars and the layout's own nodes stay, since
// onEnter() builds and binds them once, while the cross and the fire are removed for init() to
// make again.
void LayerHUD::clear() {
    stopAllActions();
    if (m_animationManager) m_animationManager->stopRunningSequence();
    if (m_pLabelScore) m_pLabelScore->setString("0");
    m_totalWithoutLabel = 0;
    for (auto& arm : m_explosion) {
        if (arm) arm->removeFromParentAndCleanup(true);
        arm = nullptr;
    }
    for (auto& fire : m_fire) {
        if (fire) fire->removeFromParentAndCleanup(true);
        fire = nullptr;
    }
    m_inPauseUI = false;
    // Nothing of the last round may spill into the next one.
    removeEffects();
    // If a completion from the old round still arrives, it falls into the default case and changes
    // no phase.
    m_lastTimeline = TIMELINE_NONE;
    m_comboQueue.clear();
    m_rollState = ROLL_IDLE;
    m_rollFrom = m_rollTo = 0;
    m_rollElapsed = m_rollDuration = 0;
    m_flyingScore = 0;
    m_flying = false;
    m_addToTotalRequested = false;
    m_timeUpMode = false;
    m_speedUpMarker = -1;
    if (p_mCombStateScoreLabel) {
        // A pulse or a flight may have been cut off at any point, so scale, opacity and position
        // are put back to what onEnter() recorded. The text goes back to 0 because it is also the
        // counter's value.
        p_mCombStateScoreLabel->stopAllActions();
        p_mCombStateScoreLabel->setScale(m_comboScale);
        p_mCombStateScoreLabel->setOpacity(255);
        p_mCombStateScoreLabel->setPosition(m_comboHome);
        p_mCombStateScoreLabel->setString("0");
        p_mCombStateScoreLabel->setVisible(false);
    }
    setHitCountBar(0);
}
