#pragma once
// The presentation cycle every menu dialog shares. An opening runs the dialog's opening timeline with
// the follow-on code 100 (nothing follows); a closing sets the code of what must follow and runs the
// closing timeline; when a timeline completes, the completion callback acts on the code: it requests
// the next menu state, calls another dialog, or starts a scene switch. The callback never resets the
// code: the next opening does.
//
// The animation manager is the layout reader's; the owner hands it over with setAnimationManager right
// after the read. A dialog whose owner did not falls back to the manager the reader left on its node,
// which plays the timelines but calls no completion.
//
// States and other dialogs that cannot include a dialog's class reach its named operations and flags
// through runOperation and queryFlag. Main thread only.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/layout/LayoutAnimationManager.h"

namespace engine {
class Node;
}
class FrontendManager;
class FSM;

class Dialog {
public:
    static constexpr int kNothingFollows = 100;

    Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    virtual ~Dialog();

    // Releases the manager held before, keeps `manager` and registers the completion callback with it.
    void setAnimationManager(engine::LayoutAnimationManager* manager);
    // The manager handed over, else the one the layout reader left on the node, else null.
    engine::LayoutAnimationManager* getAnimationManager() const;

    int getFollowOnCode() const { return m_followOnCode; }
    void setFollowOnCode(int code) { m_followOnCode = code; }

    // The completion callback: acts on the follow-on code.
    virtual void callBack();

    // The named operation (with its integer argument, if it takes one); false when the dialog has none.
    virtual bool runOperation(const std::string& name, int argument = 0) = 0;
    // The named flag; false when the flag is false or the dialog has no such flag.
    virtual bool queryFlag(const std::string& name) const = 0;

    // The node this dialog is.
    virtual engine::Node* dialogNode() = 0;

    // The menu scene through the dialog's parents (dialog, main menu layer, scene); null when the
    // dialog does not sit there.
    FrontendManager* findMenuScene();
    // The menu scene as the scene registry's current scene; null when another scene is current.
    static FrontendManager* currentMenuScene();
    // TransitionTo through the parents; nothing when the dialog is not on the menu's layer.
    void requestState(const char* stateName);
    // DelayTransitionTo through the scene registry: safe while a state's update runs.
    static void requestStateLater(const char* stateName);

protected:
    // Code 100, then the timeline.
    void openWith(const char* timeline);
    // The code of what follows, then the timeline. A second closing before the first ends replaces
    // the code and restarts the timeline, so one completion acts once, on the later code.
    void closeWith(const char* timeline, int code);
    // Runs a timeline of the dialog's layout; false (logged) without a manager.
    bool runTimeline(const char* timeline);

    // Acts on one follow-on code; codes the class does not know (100 among them) do nothing.
    virtual void onFollowOn(int code) = 0;

private:
    engine::RefPtr<engine::LayoutAnimationManager> m_animationManager;
    // Who registered the callback, for the destructor (the node is no longer ours to ask by then).
    engine::Ref* m_callbackTarget = nullptr;
    int m_followOnCode = kNothingFollows;
};
