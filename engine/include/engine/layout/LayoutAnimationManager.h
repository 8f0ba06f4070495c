#pragma once
// Runs the named timelines of one layout. The reader makes one per layout read, fills it with the
// layout's timelines and attaches it to the layout's root as the root's user object; the owner of the
// layout may take it from there (a dialog's setAnimationManager) and retain it.
//
// One timeline runs at a time. Running a timeline stops the one that runs (without its completion),
// puts the keys at time 0 in place at once, and moves every keyed property with actions on its node.
// When the timeline's length has passed — exactly: the frame on which its length is reached, after
// every track has landed on its last key — the manager records the name as the last completed one and
// calls the delegate and then the completion callback. A timeline of length 0 completes on the next
// frame. The callback may run another timeline, or let the layout and this manager go.
//
// Lifetime: the manager keeps every node its timelines move alive, except the root, which holds the
// manager (a reference back would keep both forever). The completion callback's target and the
// delegate are not retained. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/layout/LayoutTimeline.h"

namespace engine {

class LayoutAnimationManagerDelegate;
class Node;

namespace layout {
class TimelineCompletionAction;
class TimelineTrackAction;
}  // namespace layout

class LayoutAnimationManager : public Ref {
public:
    static LayoutAnimationManager* create();
    ~LayoutAnimationManager() override;

    // --- content (the reader fills these) -----------------------------------------------------------
    // Not retained: the root holds the manager.
    void setRootNode(Node* root) { m_root = root; }
    Node* getRootNode() const { return m_root; }
    // A timeline of a name already held replaces it.
    void addTimeline(LayoutTimeline timeline);
    bool hasSequenceNamed(const std::string& name) const;
    std::vector<std::string> getSequenceNames() const;
    // The timeline's length in seconds; −1 for an unknown name.
    float getSequenceDuration(const std::string& name) const;
    // The timeline that starts on the first frame the root is on the stage ("" for none).
    const std::string& getAutoPlaySequenceName() const { return m_autoplayName; }
    // Puts the autoplay timeline's time-0 keys in place and has it start on the root's first frame on
    // the stage, unless another timeline is run before. Nothing happens for a name not held.
    void scheduleAutoPlaySequence(const std::string& name);

    // --- running ------------------------------------------------------------------------------------
    // An unknown name is logged and changes nothing: the running timeline goes on, and no completion
    // follows the call.
    void runAnimationsForSequenceNamed(const std::string& name);
    // The same, but each keyed property first glides from its current value to its first key over
    // `tweenDuration` seconds; the whole timeline, and its completion, come that much later.
    void runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tweenDuration);
    // Stops the running timeline where it is, without completion.
    void stopRunningSequence();
    // "" while none runs.
    const std::string& getRunningSequenceName() const { return m_runningName; }
    const std::string& getLastCompletedSequenceName() const { return m_lastCompletedName; }

    // --- completion ---------------------------------------------------------------------------------
    // `callback` runs each time any timeline of this manager completes; `target` names who set it (not
    // retained). An empty callback clears it.
    void setAnimationCompletedCallback(Ref* target, std::function<void()> callback);
    Ref* getAnimationCompletedCallbackTarget() const { return m_callbackTarget; }
    void setDelegate(LayoutAnimationManagerDelegate* delegate) { m_delegate = delegate; }
    LayoutAnimationManagerDelegate* getDelegate() const { return m_delegate; }

private:
    friend class layout::TimelineCompletionAction;
    struct RunningTrack {
        Node* node;
        RefPtr<layout::TimelineTrackAction> action;
    };

    LayoutAnimationManager();
    const LayoutTimeline* find(const std::string& name) const;
    void cancelAutoPlay();
    void stopTracks();
    void onTimelineLengthReached(layout::TimelineCompletionAction* action);
    void onTimelineStoppedFromOutside(layout::TimelineCompletionAction* action);

    Node* m_root = nullptr;
    std::vector<LayoutTimeline> m_timelines;
    std::vector<RefPtr<Node>> m_heldNodes;
    std::string m_autoplayName;
    bool m_autoplayPending = false;

    std::string m_runningName;
    std::string m_lastCompletedName;
    std::vector<RunningTrack> m_runningTracks;
    RefPtr<layout::TimelineCompletionAction> m_completion;

    Ref* m_callbackTarget = nullptr;
    std::function<void()> m_callback;
    LayoutAnimationManagerDelegate* m_delegate = nullptr;
};

}  // namespace engine
