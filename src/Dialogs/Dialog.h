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
//
// Touches: a dialog is drawn over the menu layer's own controls and over the dialogs built before it,
// so it must also answer touches before them. Whatever it draws on screen takes the touches that land
// on it (its buttons first), sliding in and out included; nothing beneath gets them, but for the top
// bar's shop buttons where the current state sends them into a shop: the player is meant to go
// shopping from that dialog, so a resting dialog does not stand in the way. While it slides,
// its own buttons take no press either: the shop's start passes over the menu's play as it comes in,
// and a quick tap meant for one would otherwise press the other passing under it.
#include <string>

#include "Frontend/FrontendManager.h"
#include "Frontend/MenuDialog.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/layout/LayoutAnimationManager.h"

namespace engine {
class Node;
}
class FrontendManager;
class FSM;

class Dialog : public MenuDialog {
public:
    static constexpr int kNothingFollows = 100;
    // The dialog and the buttons inside it, ahead of the menu layer's own buttons (0). Among dialogs
    // the one built later, drawn on top, answers first; a dialog answers after its own buttons.
    static constexpr int kTouchPriority = -1;
    // A dialog that slides in or out answers ahead of every dialog's buttons, its own included.
    static constexpr int kSlidingTouchPriority = -2;

    // Where the dialog stands in its presentation cycle: Away before its first opening and once a
    // closing has ended, Opening and Closing while that timeline runs.
    enum class Presence { Away, Opening, Shown, Closing };

    Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    virtual ~Dialog();

    // Releases the manager held before, keeps `manager` and registers the completion callback with it.
    void setAnimationManager(engine::LayoutAnimationManager* manager) override;
    // The manager handed over, else the one the layout reader left on the node, else null.
    engine::LayoutAnimationManager* getAnimationManager() const;

    Presence getPresence() const { return m_presence; }
    bool isSliding() const { return m_presence == Presence::Opening || m_presence == Presence::Closing; }

    int getFollowOnCode() const { return m_followOnCode; }
    void setFollowOnCode(int code) { m_followOnCode = code; }

    // The completion callback: acts on the follow-on code.
    virtual void callBack();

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
    static void requestStateLater(const char* stateName) { FrontendManager::requestStateLater(stateName); }

    // Whether something `node` or a node under it draws lies at `worldPoint`. Only what is shown
    // counts: an invisible node covers nothing, nor does a container (a plain node or layer) by its
    // own size.
    static bool drawsAt(const engine::Node* node, const engine::Point& worldPoint);
    // Whether a touch at `worldPoint` belongs to a shop button of the main menu's top bar that the
    // current state routes into a shop, whatever a dialog draws over the bar.
    static bool leavesToTopBar(const engine::Point& worldPoint);

protected:
    // Code 100 (or the code of what the opening's own end must do), then the timeline.
    void openWith(const char* timeline, int code = kNothingFollows);
    // The code of what follows, then the timeline. A second closing before the first ends replaces
    // the code and restarts the timeline, so one completion acts once, on the later code.
    void closeWith(const char* timeline, int code);
    // Runs a timeline of the dialog's layout; false (logged) without a manager.
    bool runTimeline(const char* timeline);

    // Acts on one follow-on code; codes the class does not know (100 among them) do nothing.
    virtual void onFollowOn(int code) = 0;
    // After each change of presence: what answers touches first follows it.
    virtual void onPresenceChanged() {}

private:
    void setPresence(Presence presence);
    // A timeline of ours has completed: the slide it was has ended, then the callback acts.
    void timelineCompleted();
    // Whether `timeline` will run and report its end to us; a slide that cannot is over at once, or
    // the dialog would never take a press again.
    bool reportsEndOf(const char* timeline) const;

    engine::RefPtr<engine::LayoutAnimationManager> m_animationManager;
    // Who registered the callback, for the destructor (the node is no longer ours to ask by then).
    engine::Ref* m_callbackTarget = nullptr;
    int m_followOnCode = kNothingFollows;
    Presence m_presence = Presence::Away;
};
