/*
 * Ties a dialog's timelines to what comes after them: openWith and closeWith store a follow-on
 * code and start a timeline, and the manager's completion callback passes the stored code to
 * onFollowOn. State changes go to the menu scene's state machine, reached through the dialog's
 * parents or through SceneManager.
 */
#include "Frontend/Dialogs/Dialog.h"

#include "Frontend/FrontendManager.h"
#include "Shell/SceneManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace {
const char* kTag = "Dialog";
}

Dialog::~Dialog() {
    // The manager may outlive the dialog (the reader still holds it): it must not call back into us.
    if (m_animationManager && m_animationManager->getAnimationCompletedCallbackTarget() == m_callbackTarget)
        m_animationManager->setAnimationCompletedCallback(nullptr, {});
}

void Dialog::setAnimationManager(engine::LayoutAnimationManager* manager) {
    // The old manager's callback is cleared only while its target is still this dialog; one that
    // another object has registered since stays in place.
    if (m_animationManager && m_animationManager.get() != manager &&
        m_animationManager->getAnimationCompletedCallbackTarget() == m_callbackTarget)
        m_animationManager->setAnimationCompletedCallback(nullptr, {});
    m_animationManager = manager;
    m_callbackTarget = dialogNode();
    if (manager) manager->setAnimationCompletedCallback(m_callbackTarget, [this] { callBack(); });
}

engine::LayoutAnimationManager* Dialog::getAnimationManager() const {
    if (m_animationManager) return m_animationManager.get();
    // dialogNode() is not const, hence the cast; nothing is changed through it here.
    engine::Node* node = const_cast<Dialog*>(this)->dialogNode();
    return node ? dynamic_cast<engine::LayoutAnimationManager*>(node->getUserObject()) : nullptr;
}

void Dialog::callBack() {
    if (m_followOnCode == kNothingFollows) return;
    onFollowOn(m_followOnCode);
}

void Dialog::openWith(const char* timeline) {
    m_followOnCode = kNothingFollows;
    runTimeline(timeline);
}

void Dialog::closeWith(const char* timeline, int code) {
    // Stored before the timeline starts, because callBack reads the code when the timeline
    // completes, not when it is started.
    m_followOnCode = code;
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

FrontendManager* Dialog::findMenuScene() {
    engine::Node* node = dialogNode();
    engine::Node* layer = node ? node->getParent() : nullptr;
    return layer ? dynamic_cast<FrontendManager*>(layer->getParent()) : nullptr;
}

FrontendManager* Dialog::currentMenuScene() {
    return dynamic_cast<FrontendManager*>(SceneManager::getInstance()->getCurrentScene());
}

void Dialog::requestState(const char* stateName) {
    FrontendManager* scene = findMenuScene();
    if (!scene) {
        ENGINE_LOGW(kTag, "not on the menu's layer; \"%s\" not requested", stateName);
        return;
    }
    scene->getFSM()->TransitionTo(stateName);
}

void Dialog::requestStateLater(const char* stateName) {
    // When another scene is current the request is dropped without a log line, whereas
    // requestState warns.
    if (FrontendManager* scene = currentMenuScene()) scene->getFSM()->DelayTransitionTo(stateName);
}
