/*
 * Moves a dialog through its presence states around the timelines of its layout. Opening and
 * closing store the follow-on code, set the presence and start the timeline, in that order; the
 * manager's completion then ends the slide and hands the code to the derived class. The remaining
 * functions find the menu scene through the dialog's parents and decide whether a touch falls on
 * something drawn.
 */
#include "Dialogs/Dialog.h"

#include "Frontend/FrontendManager.h"
#include "Frontend/MenuLayer.h"
#include "engine/base/Log.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

namespace {
const char* kTag = "Dialog";
}

Dialog::~Dialog() {
    // The manager may outlive the dialog (the reader still holds it): it must not call back into us.
    if (m_animationManager && m_animationManager->getAnimationCompletedCallbackTarget() == m_callbackTarget)
        m_animationManager->setAnimationCompletedCallback(nullptr, {});
}

void Dialog::setAnimationManager(engine::LayoutAnimationManager* manager) {
    // The old manager's callback is cleared only while this dialog is still its target, so a
    // registration made since by another owner survives. Handing over the same manager again just
    // registers anew.
    if (m_animationManager && m_animationManager.get() != manager &&
        m_animationManager->getAnimationCompletedCallbackTarget() == m_callbackTarget)
        m_animationManager->setAnimationCompletedCallback(nullptr, {});
    m_animationManager = manager;
    m_callbackTarget = dialogNode();
    // The lambda holds a bare pointer to this dialog, which is why the destructor has to
    // unregister it.
    if (manager) manager->setAnimationCompletedCallback(m_callbackTarget, [this] { timelineCompleted(); });
}

engine::LayoutAnimationManager* Dialog::getAnimationManager() const {
    if (m_animationManager) return m_animationManager.get();
    engine::Node* node = const_cast<Dialog*>(this)->dialogNode();
    return node ? dynamic_cast<engine::LayoutAnimationManager*>(node->getUserObject()) : nullptr;
}

void Dialog::callBack() {
    if (m_followOnCode == kNothingFollows) return;
    onFollowOn(m_followOnCode);
}

void Dialog::timelineCompleted() {
    // The presence moves before the code is acted on. If a follow-on reopened this dialog, the
    // reverse order would turn its fresh Opening straight into Shown.
    if (m_presence == Presence::Opening) {
        setPresence(Presence::Shown);
    } else if (m_presence == Presence::Closing) {
        setPresence(Presence::Away);
    }
    callBack();
}

void Dialog::setPresence(Presence presence) {
    // A second closing during Closing changes the code but not the presence, so onPresenceChanged
    // is not called again.
    if (presence == m_presence) return;
    m_presence = presence;
    onPresenceChanged();
}

bool Dialog::reportsEndOf(const char* timeline) const {
    // This asks the manager handed over, not the fallback of getAnimationManager, since only the
    // former has our callback.
    return m_animationManager &&
           m_animationManager->getAnimationCompletedCallbackTarget() == m_callbackTarget &&
           m_animationManager->hasSequenceNamed(timeline);
}

void Dialog::openWith(const char* timeline, int code) {
    m_followOnCode = code;
    // Set before the timeline starts, so a completion arriving during that call would already find
    // the right code and presence.
    setPresence(reportsEndOf(timeline) ? Presence::Opening : Presence::Shown);
    runTimeline(timeline);
}

void Dialog::closeWith(const char* timeline, int code) {
    m_followOnCode = code;
    setPresence(reportsEndOf(timeline) ? Presence::Closing : Presence::Away);
    runTimeline(timeline);
}

bool Dialog::runTimeline(const char* timeline) {
    engine::LayoutAnimationManager* manager = getAnimationManager();
    if (!manager) {
        ENGINE_LOGE(kTag, "no animation manager to run \"%s\"", timeline);
        return false;
    }
    manager->runAnimationsForSequenceNamed(timeline);
    return true;
}

bool Dialog::drawsAt(const engine::Node* node, const engine::Point& worldPoint) {
    // A hidden node ends the search for its whole subtree, so visible children under it do not
    // count.
    if (!node || !node->isVisible()) return false;
    bool draws =
        dynamic_cast<const engine::Sprite*>(node) || dynamic_cast<const engine::Scale9Sprite*>(node) ||
        dynamic_cast<const engine::LabelTTF*>(node) || dynamic_cast<const engine::LabelBMFont*>(node) ||
        dynamic_cast<const engine::ProgressTimer*>(node) || dynamic_cast<const engine::ControlButton*>(node);
    if (draws) {
        engine::Point local = node->convertToNodeSpace(worldPoint);
        const engine::Size& size = node->getContentSize();
        // The test is in the node's own space and includes the edges: a 100 by 50 sprite is hit at
        // (100, 50) but not at (101, 50).
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) return true;
    }
    // Children are searched even when the point misses the parent, as they may be drawn outside
    // its box.
    for (const engine::Node* child : node->getChildren())
        if (drawsAt(child, worldPoint)) return true;
    return false;
}

bool Dialog::leavesToTopBar(const engine::Point& worldPoint) {
    const MenuLayer* menu = MenuLayer::current();
    return menu && menu->routesShopButtonAt(worldPoint);
}

FrontendManager* Dialog::findMenuScene() {
    // Two steps up: the dialog's parent is the layer, and the layer's parent must be the scene. A
    // gap or another type on the way gives null.
    engine::Node* node = dialogNode();
    engine::Node* layer = node ? node->getParent() : nullptr;
    return layer ? dynamic_cast<FrontendManager*>(layer->getParent()) : nullptr;
}

FrontendManager* Dialog::currentMenuScene() {
    return FrontendManager::current();
}

void Dialog::requestState(const char* stateName) {
    FrontendManager* scene = findMenuScene();
    if (!scene) {
        ENGINE_LOGW(kTag, "not on the menu's layer; \"%s\" not requested", stateName);
        return;
    }
    scene->getFSM()->TransitionTo(stateName);
}
