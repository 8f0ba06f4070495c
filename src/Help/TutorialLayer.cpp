/*
 * Runs the tutorial as a strip of pages driven by two offsets: drags move the target offset, and
 * each frame the shown offset glides toward it and the pages are placed from the result. Ending a
 * touch snaps the target to a whole page, which also selects the indicator and the caption.
 * Closing hides the pages, starts the closing timeline and leaves the scene when a completion
 * arrives; m_followOnCode tells that completion what to do.
 */
#include "Help/TutorialLayer.h"

#include <algorithm>
#include <string>

#include "Frontend/FrontendManager.h"
#include "Help/HelpPageWindow.h"
#include "Shell/GameLayouts.h"
#include "Shell/SceneManager.h"
#include "Shell/SoundManager.h"
#include "Shell/TextManager.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"

namespace {

const char* kTag = "TutorialLayer";
const char* kBackground = "img/mainmenu/img_bg_main_menu.jpg";
// Page k uses entry k of this array, of the indicators and of the captions, so the three must stay
// in the same order.
const char* kPageLayouts[TutorialLayer::kPageCount] = {"ccb/Helpflash0.ccbi", "ccb/Helpflash1.ccbi",
                                                       "ccb/Helpflash2.ccbi", "ccb/Helpflash3.ccbi"};
const char* kIndicators[TutorialLayer::kPageCount] = {
    "img/helpflash/ani_loading_dot_01.png", "img/helpflash/ani_loading_dot_02.png",
    "img/helpflash/ani_loading_dot_03.png", "img/helpflash/ani_loading_dot_04.png"};
const char* kCaptions[TutorialLayer::kPageCount] = {"help_1", "help_2", "help_3", "help_4"};
const char* kClosing = "helpDown";

constexpr float kDesignWidth = 640, kDesignHeight = 960;
constexpr float kPageOffsetX = 6, kPageOffsetY = 10;
constexpr float kBandCentreOffsetY = 15;
constexpr float kIndicatorY = 280, kIndicatorScale = 0.7f;
// Drawn after everything else the layer holds.
constexpr int kWindowZOrder = 1000;

}  // namespace

// Scales by the tighter side and centres the design area on the other. A 640x1136 frame is taller
// than 3:2, so the scale is 1 and marginY is (1136 - 960) / 2 = 88, giving x 116, y 383, width
// 420, height 430.
TutorialLayer::PixelRect TutorialLayer::clipRectInPixels(const engine::Size& frame) {
    // Multiplied before dividing, so that a design length that maps to a whole number of pixels is
    // not truncated one pixel short.
    const double width = frame.width, height = frame.height;
    double scaleNumerator, scaleDenominator, marginX = 0, marginY = 0;
    if (height / width > kDesignHeight / kDesignWidth) {
        scaleNumerator = width;
        scaleDenominator = kDesignWidth;
        marginY = (height - width * kDesignHeight / kDesignWidth) / 2;
    } else {
        // A 768x1024 frame comes here: the scale is 1024/960, marginX about 42.67, and the window
        // becomes x 166, y 314, width 448, height 458.
        scaleNumerator = height;
        scaleDenominator = kDesignHeight;
        marginX = (width - height * kDesignWidth / kDesignHeight) / 2;
    }
    auto scaled = [&](double points) { return points * scaleNumerator / scaleDenominator; };
    // The margin is added before truncating, so two fractions are not lost separately: 123.73 +
    // 42.67 gives 166, not 165.
    return {static_cast<int>(scaled(kWindowX) + marginX), static_cast<int>(scaled(kWindowY) + marginY),
            static_cast<int>(scaled(kWindowWidth)), static_cast<int>(scaled(kWindowHeight))};
}

const LayoutTable<TutorialLayer>& TutorialLayer::layoutTable() {
    static const LayoutTable<TutorialLayer> table{
        {
            bindMember<&TutorialLayer::m_closeButton>("btnclose"),
            bindMember<&TutorialLayer::m_caption>("helpstring"),
        },
        {},
        {},
        {},
        {},
    };
    return table;
}

TutorialLayer::~TutorialLayer() {
    // The reader may still hold the manager: it must not call a layer that is gone.
    if (m_animationManager && m_animationManager->getAnimationCompletedCallbackTarget() == this)
        m_animationManager->setAnimationCompletedCallback(nullptr, {});
}

bool TutorialLayer::init() {
    if (!engine::Layer::init()) return false;
    m_pageIndex = 0;
    m_scrollOffset = 0;
    m_targetOffset = 0;
    // Enabled so that the keys reach this layer and stop here: in the tutorial they do nothing.
    setKeypadEnabled(true);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setAnchorPoint(engine::Point(0.5f, 0.5f));
        background->setPosition(win.width / 2, win.height / 2);
        addChild(background, 0);
    }

    // Must exist before readPages, which adds the pages to it.
    m_window = HelpPageWindow::create(engine::Rect(kWindowX, kWindowY, kWindowWidth, kWindowHeight));
    if (!m_window) return false;
    addChild(m_window.get(), kWindowZOrder);
    readPages();

    for (int k = 0; k < kPageCount; ++k) {
        m_indicators[k] = engine::Sprite::create(kIndicators[k]);
        if (!m_indicators[k]) continue;  // logged by the texture cache
        m_indicators[k]->setPosition(win.width / 2, kIndicatorY);
        m_indicators[k]->setScale(kIndicatorScale);
        m_indicators[k]->setVisible(k == 0);
        addChild(m_indicators[k].get(), 1);
    }

    setTouchEnabled(true);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    scheduleUpdate();
    return true;
}

void TutorialLayer::readPages() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::NodeLoaderLibrary* library = GameLayouts::newLibrary();
    for (int k = 0; k < kPageCount; ++k) {
        m_pages[k] = GameLayouts::read(kPageLayouts[k], library);
        if (!m_pages[k]) {
            ENGINE_LOGE(kTag, "help page %s could not be read; the page stays empty", kPageLayouts[k]);
            continue;
        }
        // All start in one place; the first frame spreads them out.
        m_pages[k]->setPosition(win.width / 2 + kPageOffsetX, win.height / 2 + kPageOffsetY);
        m_window->addChild(m_pages[k].get());
    }
}

void TutorialLayer::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    if (m_closeButton)
        m_closeButton->addTargetWithActionForControlEvents(
            this, [this](engine::Ref* sender, engine::ControlEvent) { onPressReturn(sender); },
            engine::ControlEvent::TouchUpInside);
}

// Clears the callback on a manager being replaced, but only while this layer is still its target,
// so another owner's callback stays. Passing null just lets go of the old one.
void TutorialLayer::setAnimationManager(engine::LayoutAnimationManager* manager) {
    if (m_animationManager && m_animationManager.get() != manager &&
        m_animationManager->getAnimationCompletedCallbackTarget() == this)
        m_animationManager->setAnimationCompletedCallback(nullptr, {});
    m_animationManager = manager;
    if (manager) manager->setAnimationCompletedCallback(this, [this] { animationCallBack(); });
}

// Code 0 means no close was requested: the finished timeline reveals the pages. After
// onPressReturn the code is kReturnToMenu and the completion leaves for the menu.
void TutorialLayer::animationCallBack() {
    m_closing = false;
    if (m_followOnCode == kReturnToMenu) {
        doReturn();
    } else if (m_followOnCode == 0) {
        showContent(true);
    }
}

void TutorialLayer::onPressReturn(engine::Ref*) {
    showContent(false);
    if (!m_animationManager) return;
    // Set before the timeline starts, so its completion finds the code in place.
    m_followOnCode = kReturnToMenu;
    m_animationManager->runAnimationsForSequenceNamed(kClosing);
    m_closing = true;
}

void TutorialLayer::doReturn() {
    setTouchEnabled(false);
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    FrontendManager::setEntry(FrontendManager::ENTRY_SPLASH_MENU);
    SceneManager::getInstance()->switchThroughLoading(LOADING_MENU);
}

// Moves by at most one step and clamps at the target, so the strip cannot overshoot and jitter.
// With dt 0.02 the step is 30: from -620 toward -640, max(-650, -640) stops at -640.
void TutorialLayer::update(float dt) {
    const float step = kScrollSpeed * dt;
    if (m_scrollOffset < m_targetOffset) {
        m_scrollOffset = std::min(m_scrollOffset + step, m_targetOffset);
    } else if (m_scrollOffset > m_targetOffset) {
        m_scrollOffset = std::max(m_scrollOffset - step, m_targetOffset);
    }
    showTutorial();
}

// Page k lies k page widths right of the centre, shifted by the offset; at -640 page 1 is centred.
void TutorialLayer::showTutorial() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    for (int k = 0; k < kPageCount; ++k)
        if (m_pages[k])
            m_pages[k]->setPosition(win.width / 2 + kPageOffsetX + kPageWidth * k + m_scrollOffset,
                                    win.height / 2 + kPageOffsetY);
    // While closing, the indicators must stay as showContent hid them; the loop below would show
    // the current one again.
    if (!m_caption || m_closing) return;
    for (int k = 0; k < kPageCount; ++k)
        if (m_indicators[k]) m_indicators[k]->setVisible(k == m_pageIndex);
    m_caption->setString(TextManager::getText(kCaptions[m_pageIndex]));
}

// The page borders lie halfway between pages, at -320, -960 and -1600. A target of -1000 picks
// page 2 and becomes -1280. Drags past either end come back too: +200 becomes 0 and -2500 becomes
// -1920.
void TutorialLayer::posAutoFit() {
    if (m_targetOffset > -kPageWidth / 2) {
        m_pageIndex = 0;
    } else if (m_targetOffset > -kPageWidth * 3 / 2) {
        m_pageIndex = 1;
    } else if (m_targetOffset > -kPageWidth * 5 / 2) {
        m_pageIndex = 2;
    } else {
        m_pageIndex = 3;
    }
    m_targetOffset = -kPageWidth * m_pageIndex;
}

// Showing turns on every indicator at once; showTutorial then narrows them to the current page's
// on a later frame.
void TutorialLayer::showContent(bool visible) {
    for (int k = 0; k < kPageCount; ++k) {
        if (m_pages[k]) m_pages[k]->setVisible(visible);
        if (m_indicators[k]) m_indicators[k]->setVisible(visible);
    }
}

// Claims the touch whether or not the button takes it, so later moves reach this layer.
// m_buttonTouch remembers whether to pass them on to the button as well.
bool TutorialLayer::ccTouchBegan(engine::Touch* touch) {
    m_buttonTouch = m_closeButton && m_closeButton->ccTouchBegan(touch);
    return true;
}

void TutorialLayer::ccTouchMoved(engine::Touch* touch) {
    // For a window 960 high the centre is 495, so drags scroll between heights 290 and 700,
    // exclusive.
    const float bandCentre = engine::Director::getInstance()->getWinSize().height / 2 + kBandCentreOffsetY;
    const engine::Point location = touch->getLocation();
    if (location.y > bandCentre - kBandHalfHeight && location.y < bandCentre + kBandHalfHeight)
        m_targetOffset += kSwipeFactor * (location.x - touch->getPreviousLocation().x);
    // m_buttonTouch is set only when the button exists, so it needs no second null check.
    if (m_buttonTouch) m_closeButton->ccTouchMoved(touch);
}

void TutorialLayer::ccTouchEnded(engine::Touch* touch) {
    // Cleared first: the button's release may take the tutorial away.
    const bool buttonTouch = m_buttonTouch;
    m_buttonTouch = false;
    if (buttonTouch) m_closeButton->ccTouchEnded(touch);
    posAutoFit();
}

// Snaps as a normal release does, so an interrupted drag does not leave the strip resting between
// two pages.
void TutorialLayer::ccTouchCancelled(engine::Touch* touch) {
    const bool buttonTouch = m_buttonTouch;
    m_buttonTouch = false;
    if (buttonTouch) m_closeButton->ccTouchCancelled(touch);
    posAutoFit();
}
