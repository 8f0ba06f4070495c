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
#include "Frontend/Dialogs/Dialog.h"
#include "Frontend/Dialogs/LayoutBoundLayer.h"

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

protected:
    DialogLayer() = default;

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
};
