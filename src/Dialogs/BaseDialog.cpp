/*
 * Builds the standard dialog frame from atlas pictures and text, and moves the whole layer between
 * a hidden and a visible position. init creates the parts, hides all but the background and parks
 * the layer on the back stage; setStyle then chooses the parts to show and show brings the layer
 * in. Button presses play a sound and go on to the onConfirm and onClose hooks, while arrivals end
 * in onShow or onHide.
 */
#include "Dialogs/BaseDialog.h"

#include "Shell/SoundManager.h"
#include "Shell/TextManager.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Scale9Sprite.h"

namespace {

const char* kFont = "Droid Sans Fallback";
const char* kCommonFrames = "plist/ui_common.plist";

// A frame of the common dialog atlas; the atlas is loaded on first need so a dialog built before the
// menu (or in a test) still gets its frame.
engine::SpriteFrame* commonFrame(const char* name) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // Loads the atlas only when the name is not found, then looks again. A name the atlas does not
    // contain still gives null, and asking for it loads the atlas again each time.
    if (!cache->spriteFrameByName(name)) cache->addSpriteFramesWithFile(kCommonFrames);
    return cache->spriteFrameByName(name);
}

// Falls back to an empty sprite rather than null, because init positions the background and title
// bar without checking them.
engine::Sprite* frameSprite(const char* name) {
    engine::SpriteFrame* frame = commonFrame(name);
    return frame ? engine::Sprite::createWithSpriteFrame(frame) : engine::Sprite::create();
}

// Unlike frameSprite this can return null; init tests for that before it sets the highlighted
// background.
engine::Scale9Sprite* frameNineSlice(const char* name) {
    engine::SpriteFrame* frame = commonFrame(name);
    return frame ? engine::Scale9Sprite::createWithSpriteFrame(frame) : nullptr;
}

}  // namespace

// Both are positions of the whole layer, so with these defaults an entering dialog travels 1450
// units upwards and its parts move with it.
const engine::Point BaseDialog::BACK_STAGE_POSITION(0, -1500);
const engine::Point BaseDialog::FRONT_STAGE_POSITION(0, -50);

// The result is autoreleased: a caller that wants to keep it must add it to a parent or retain it.
// When init fails the object is deleted here and the caller gets null.
BaseDialog* BaseDialog::create() {
    auto* dialog = new (std::nothrow) BaseDialog();
    if (!dialog) return nullptr;
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool BaseDialog::init() {
    // Set before show(false, false) at the end of init, which already moves the layer to
    // m_backStage. Stage positions assigned before init are overwritten here, so custom ones
    // belong after it.
    m_backStage = BACK_STAGE_POSITION;
    m_frontStage = FRONT_STAGE_POSITION;
    if (!engine::Layer::init()) return false;
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    engine::Size win = engine::Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;

    m_background = frameSprite("img_bg_common_dialog.png");
    m_background->setPosition(w / 2, h / 2);

    m_titleBar = frameSprite("img_bg_dialog_title.png");
    m_titleBar->setPosition(w / 2, 745);

    m_title = engine::LabelTTF::create(TextManager::getText("Title"), kFont, 50);
    m_title->setColor(engine::Color3B(255, 255, 0));
    m_title->setPosition(w / 2, 745);

    m_closeButton = engine::ControlButton::create(frameNineSlice("img_btn_common_dialog_close.png"));
    m_closeButton->setPreferredSize(engine::Size(76, 75));
    // In a 640 by 960 window this is (590, 780): 50 in from the right edge and 300 above the
    // middle.
    m_closeButton->setPosition(w - 50, h / 2 + 300);
    m_closeButton->addTargetWithActionForControlEvents(
        this, [this](engine::Ref* sender, engine::ControlEvent) { onPressCloseButton(sender); },
        engine::ControlEvent::TouchUpInside);

    m_confirmButton = engine::ControlButton::create(TextManager::getText("confirm"), kFont, 40,
                                                    frameNineSlice("img_btn_common_big.png"));
    m_confirmButton->setTitleColorForState(engine::Color3B(255, 255, 255), engine::ControlState::Normal);
    if (engine::Scale9Sprite* lit = frameNineSlice("img_btn_common_big_highlight.png"))
        m_confirmButton->setBackgroundSpriteForState(lit, engine::ControlState::Highlighted);
    m_confirmButton->setPreferredSize(engine::Size(306, 120));
    m_confirmButton->setPosition(w / 2, 240);
    m_confirmButton->addTargetWithActionForControlEvents(
        this, [this](engine::Ref* sender, engine::ControlEvent) { onPressConfirmButton(sender); },
        engine::ControlEvent::TouchUpInside);

    // The background goes in first so that the title and buttons are drawn over it.
    addChild(m_background.get());
    addChild(m_titleBar.get());
    addChild(m_title.get());
    addChild(m_closeButton.get());
    addChild(m_confirmButton.get());
    // Needs the parts to exist already. A new dialog shows only its background until a caller sets
    // another style.
    setStyle(0);
    // Without animation this calls onHide at once. A subclass that runs this init from its own
    // gets that hook before the rest of its init, so its onHide must not rely on anything built
    // later.
    show(false, false);
    return true;
}

void BaseDialog::showButton(engine::ControlButton* button, bool shown) {
    if (!button) return;
    button->setVisible(shown);
    // A hidden button must not take a touch meant for what lies beneath it.
    button->setEnabled(shown);
}

// Style 11 is 1 + 2 + 8 and shows everything; style 3 shows both buttons and no title. Each call
// sets every part either way, so it also undoes an earlier enableTitle.
void BaseDialog::setStyle(int style) {
    m_style = style;
    showButton(m_closeButton.get(), (style & STYLE_CLOSE_BUTTON) != 0);
    showButton(m_confirmButton.get(), (style & STYLE_CONFIRM_BUTTON) != 0);
    bool titled = (style & STYLE_TITLE) != 0;
    if (m_title) m_title->setVisible(titled);
    if (m_titleBar) m_titleBar->setVisible(titled);
}

void BaseDialog::show(bool visible, bool animated) {
    const engine::Point& target = visible ? m_frontStage : m_backStage;
    if (!animated) {
        setPosition(target);
        visible ? onShow() : onHide();
        return;
    }
    // The flag is captured by value because the callback runs after show has returned. Placed last
    // in the sequence, it calls the hook only once the move has ended.
    auto* finished =
        engine::CallFunc::create([this, visible] { visible ? showActionCallback() : hideActionCallback(); });
    runAction(engine::Sequence::createWith(engine::MoveTo::create(kStageMoveSeconds, target), finished));
}

// Leaves m_style alone, so getStyle may differ from what is visible. With withBar false the bar
// stays as it is.
void BaseDialog::enableTitle(bool show, bool withBar) {
    if (m_title) m_title->setVisible(show);
    if (withBar && m_titleBar) m_titleBar->setVisible(show);
}

void BaseDialog::setTitleFontSize(float size) {
    if (m_title) m_title->setFontSize(size);
}

// Scales only the background; the title and buttons keep their size and place.
void BaseDialog::setBGScale(const engine::Point& scale) {
    if (!m_background) return;
    m_background->setScaleX(scale.x);
    m_background->setScaleY(scale.y);
}

// The press itself neither hides nor moves the dialog. Whatever should follow is up to the
// onConfirm hook.
void BaseDialog::onPressConfirmButton(engine::Ref*) {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    onConfirm();
}

void BaseDialog::onPressCloseButton(engine::Ref*) {
    SoundManager::getInstance()->playSFX(SOUND_BUTTON, false);
    onClose();
}
