#pragma once
// A menu dialog: a layout-bound layer with the presentation cycle. Its follow-on codes, named
// operations and flags come from the class's LayoutTable, so a dialog declares them and writes only
// what its buttons and operations do.
//
//   class SettingsDialog : public DialogLayer<SettingsDialog> {
//   public:
//       static const LayoutTable<SettingsDialog>& layoutTable();
//       void thisLayerUpformRank() { openWith("settingLayerUp"); }
//   private:
//       friend Pattern;
//       SettingsDialog() = default;
//       void onPressClose(engine::Ref*) { closeWith("settingLayerDown", kBackToRank); }
//   };
//   class SettingsDialogLoader : public VelLayerLoader<SettingsDialog, SettingsDialogLoader> {};
#include "Dialogs/Dialog.h"
#include "Shell/LayoutBoundLayer.h"
#include "engine/app/Touch.h"

template <typename D, typename Base = engine::Layer>
class DialogLayer : public LayoutBoundLayer<D, Base>, public Dialog {
public:
    bool runOperation(const std::string& name, int argument = 0) override {
        for (const OperationBinding<D>& operation : this->table().operations) {
            if (name != operation.name) continue;
            operation.run(*this->self(), argument);
            return true;
        }
        return false;
    }

    bool queryFlag(const std::string& name) const override {
        const D* object = static_cast<const D*>(this);
        for (const QueryBinding<D>& query : this->table().queries)
            if (name == query.name) return (object->*query.query)();
        return false;
    }

    engine::Node* dialogNode() override { return this; }

    // Before the dialog and its children register for touches: they register with the dialog's
    // priorities, the dialog first, so that at one priority its buttons are asked before it.
    void onEnter() override {
        raiseTouchPriorities(this);
        this->setTouchPriority(touchPriority());
        this->setTouchEnabled(true);
        this->setSwallowsTouches(true);
        LayoutBoundLayer<D, Base>::onEnter();
    }

    // Takes every touch that lands on what the dialog shows and that no button of it took; while it
    // slides it is asked before its buttons and takes the touches on them too. At rest it leaves the
    // top bar's shop buttons the touches the current state routes.
    bool ccTouchBegan(engine::Touch* touch) override {
        if (!touch) return false;
        engine::Point spot = touch->getLocation();
        if (!isSliding() && leavesToTopBar(spot)) return false;
        return drawsAt(this, spot);
    }

protected:
    DialogLayer() = default;

    void onPresenceChanged() override { this->setTouchPriority(touchPriority()); }

    // Follow-on table entries.
    static FollowOn<D> toState(int code, const char* stateName) { return {code, stateName, false, nullptr}; }
    static FollowOn<D> toStateLater(int code, const char* stateName) {
        return {code, stateName, true, nullptr};
    }
    static FollowOn<D> callOnCode(int code, void (D::*call)()) { return {code, nullptr, false, call}; }

    void onFollowOn(int code) override {
        for (const FollowOn<D>& entry : this->table().followOns) {
            if (entry.code != code) continue;
            if (entry.call) {
                (this->self()->*entry.call)();
            } else if (entry.state && entry.deferred) {
                requestStateLater(entry.state);
            } else if (entry.state) {
                requestState(entry.state);
            }
            return;
        }
    }

private:
    int touchPriority() const { return isSliding() ? kSlidingTouchPriority : kTouchPriority; }

    // A layer inside the dialog (a button) answers no later than the dialog; one that must answer
    // sooner keeps its priority.
    static void raiseTouchPriorities(engine::Node* node) {
        for (engine::Node* child : node->getChildren()) {
            if (auto* layer = dynamic_cast<engine::Layer*>(child);
                layer && layer->getTouchPriority() > kTouchPriority)
                layer->setTouchPriority(kTouchPriority);
            raiseTouchPriorities(child);
        }
    }
};
