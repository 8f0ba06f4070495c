#include "engine/layout/LayoutAnimationManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/layout/LayoutAnimationManagerDelegate.h"
#include "engine/scene/Node.h"
#include "layout/TimelineCompletionAction.h"
#include "layout/TimelineTrackAction.h"

namespace engine {
namespace {

const char* const kTag = "Layout";
const char* const kAutoplayKey = "LayoutAnimationManager.autoplay";

// How deep we are inside completion callbacks of any manager: a timeline started there is started
// from inside the action walk of a frame.
int g_completionDepth = 0;

}  // namespace

LayoutAnimationManager* LayoutAnimationManager::create() {
    auto* manager = new LayoutAnimationManager();
    manager->autorelease();
    return manager;
}

LayoutAnimationManager::LayoutAnimationManager() = default;

LayoutAnimationManager::~LayoutAnimationManager() {
    // Nodes are not touched here: the manager may be going because its root is being destroyed.
    // Tracks still running finish on their own; the completion action only has to forget us.
    if (m_completion) m_completion->detach();
}

void LayoutAnimationManager::addTimeline(LayoutTimeline timeline) {
    for (const TimelineTrack& track : timeline.tracks) {
        if (track.node && track.node != m_root) m_heldNodes.emplace_back(track.node);
    }
    auto same = std::find_if(m_timelines.begin(), m_timelines.end(),
                             [&](const LayoutTimeline& t) { return t.name == timeline.name; });
    if (same != m_timelines.end()) {
        if (m_runningName == timeline.name) stopRunningSequence();
        *same = std::move(timeline);
    } else {
        m_timelines.push_back(std::move(timeline));
    }
}

const LayoutTimeline* LayoutAnimationManager::find(const std::string& name) const {
    for (const LayoutTimeline& timeline : m_timelines)
        if (timeline.name == name) return &timeline;
    return nullptr;
}

bool LayoutAnimationManager::hasSequenceNamed(const std::string& name) const {
    return find(name) != nullptr;
}

std::vector<std::string> LayoutAnimationManager::getSequenceNames() const {
    std::vector<std::string> names;
    for (const LayoutTimeline& timeline : m_timelines) names.push_back(timeline.name);
    return names;
}

float LayoutAnimationManager::getSequenceDuration(const std::string& name) const {
    const LayoutTimeline* timeline = find(name);
    return timeline ? timeline->length : -1;
}

void LayoutAnimationManager::scheduleAutoPlaySequence(const std::string& name) {
    const LayoutTimeline* timeline = find(name);
    if (!timeline || !m_root) return;
    cancelAutoPlay();
    m_autoplayName = name;
    // The first frame on the stage already shows the opening state, not the layout's resting one.
    for (const TimelineTrack& track : timeline->tracks) {
        if (!track.keys.empty() && track.keys.front().time <= 0) {
            applyTimelineValue(track.property, track.keys.front().value, track.node);
        }
    }
    // A scheduled function holds nothing, so a layout read and thrown away without ever being shown
    // goes away; actions started now would keep their nodes alive, paused, forever.
    RefPtr<LayoutAnimationManager> self(this);
    m_autoplayPending = true;
    m_root->scheduleOnce(
        [self, name](float) {
            self->m_autoplayPending = false;
            self->runAnimationsForSequenceNamed(name);
        },
        kAutoplayKey, 0);
}

void LayoutAnimationManager::cancelAutoPlay() {
    if (!m_autoplayPending) return;
    m_autoplayPending = false;
    // Unscheduling drops the function that holds this manager: keep it for the rest of the call.
    RefPtr<LayoutAnimationManager> keep(this);
    if (m_root) m_root->unschedule(kAutoplayKey);
}

void LayoutAnimationManager::runAnimationsForSequenceNamed(const std::string& name) {
    runAnimationsForSequenceNamedTweenDuration(name, 0);
}

void LayoutAnimationManager::runAnimationsForSequenceNamedTweenDuration(const std::string& name,
                                                                        float tweenDuration) {
    const LayoutTimeline* timeline = find(name);
    if (!timeline) {
        ENGINE_LOGW(kTag, "no timeline named \"%s\" in this layout", name.c_str());
        return;
    }
    if (!m_root) {
        ENGINE_LOGE(kTag, "timeline \"%s\": the manager has no root node", name.c_str());
        return;
    }
    RefPtr<LayoutAnimationManager> keep(this);
    cancelAutoPlay();
    stopRunningSequence();
    float tween = tweenDuration > 0 ? tweenDuration : 0;

    for (const TimelineTrack& track : timeline->tracks) {
        if (!track.node || track.keys.empty()) continue;
        std::vector<TimelineKey> keys = track.keys;
        if (tween > 0) {
            for (TimelineKey& key : keys) key.time += tween;
            TimelineKey start;
            start.value = readTimelineValue(track.property, track.node);
            keys.insert(keys.begin(), start);
        }
        auto* action = layout::TimelineTrackAction::create(track.property, std::move(keys));
        action->applyAt(track.node, 0);
        track.node->runAction(action);
        m_runningTracks.push_back({track.node, action});
    }
    float length = timeline->length + tween;
    bool defer = length <= 0 && g_completionDepth > 0;
    m_completion = layout::TimelineCompletionAction::create(this, length, defer);
    m_runningName = name;
    m_root->runAction(m_completion.get());
}

void LayoutAnimationManager::stopTracks() {
    std::vector<RunningTrack> tracks;
    tracks.swap(m_runningTracks);
    for (RunningTrack& track : tracks) {
        // A stopped action has no target: its node may have been cleaned up already.
        if (track.action->getTarget()) track.node->stopAction(track.action.get());
    }
}

void LayoutAnimationManager::stopRunningSequence() {
    if (m_completion) {
        RefPtr<layout::TimelineCompletionAction> completion = std::move(m_completion);
        completion->detach();
        if (completion->getTarget()) m_root->stopAction(completion.get());
    }
    stopTracks();
    m_runningName.clear();
}

void LayoutAnimationManager::onTimelineLengthReached(layout::TimelineCompletionAction* action) {
    if (action != m_completion.get()) return;
    // The callback may release the owner and, with it, this manager.
    RefPtr<LayoutAnimationManager> keep(this);
    // Tracks and the completion are stepped in whatever order the action manager keeps; whichever
    // came first this frame, every property is on its last key before anyone hears of the end.
    for (RunningTrack& track : m_runningTracks) track.action->finish();
    stopTracks();
    m_completion = nullptr;
    std::string name = std::move(m_runningName);
    m_runningName.clear();
    m_lastCompletedName = name;

    ++g_completionDepth;
    if (LayoutAnimationManagerDelegate* delegate = m_delegate)
        delegate->completedAnimationSequenceNamed(name);
    // Copied: the callback may replace itself while it runs.
    std::function<void()> callback = m_callback;
    if (callback) callback();
    --g_completionDepth;
}

void LayoutAnimationManager::onTimelineStoppedFromOutside(layout::TimelineCompletionAction* action) {
    if (action != m_completion.get()) return;
    RefPtr<LayoutAnimationManager> keep(this);
    m_completion = nullptr;
    stopTracks();
    m_runningName.clear();
}

void LayoutAnimationManager::setAnimationCompletedCallback(Ref* target, std::function<void()> callback) {
    m_callbackTarget = callback ? target : nullptr;
    m_callback = std::move(callback);
}

}  // namespace engine
