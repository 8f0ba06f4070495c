#pragma once
// The three layout hooks of a class that a layout builds, written once from the class's LayoutTable:
// members bound by name in table order, button selectors resolved by name, and the node-loaded hook
// left to the class. Also the two-phase create() the class's loader calls.
//
// A class `D` derives from LayoutBoundLayer<D> (or DialogLayer<D> for dialogs), keeps its
// constructor private with `friend Pattern;`, and defines
//     static const LayoutTable<D>& layoutTable();
// Binding only ever happens for the object itself as the target; another target is not ours.
#include <cstring>
#include <new>

#include "Shell/LayoutTable.h"
#include "engine/layout/LayoutMemberAssigner.h"
#include "engine/layout/LayoutNodeLoadedListener.h"
#include "engine/layout/LayoutSelectorResolver.h"
#include "engine/scene/Layer.h"

template <typename D, typename Base = engine::Layer>
class LayoutBoundLayer : public Base,
                         public engine::LayoutMemberAssigner,
                         public engine::LayoutSelectorResolver,
                         public engine::LayoutNodeLoadedListener {
public:
    using Pattern = LayoutBoundLayer<D, Base>;

    // Allocates, initialises and autoreleases; null (and nothing kept) when init fails.
    static D* create() {
        D* made = new (std::nothrow) D();
        if (!made) return nullptr;
        if (!made->init()) {
            delete made;
            return nullptr;
        }
        made->autorelease();
        return made;
    }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override {
        if (target != static_cast<engine::Ref*>(self())) return false;
        for (const MemberBinding<D>& member : table().members) {
            if (memberName != member.name) continue;
            member.bind(*self(), node, member.name);
            return true;
        }
        return false;
    }

    engine::ControlButton::Handler onResolveControlSelector(engine::Ref* target,
                                                            const std::string& selectorName) override {
        if (target != static_cast<engine::Ref*>(self())) return {};
        for (const SelectorBinding<D>& selector : table().selectors) {
            if (selectorName != selector.name) continue;
            D* object = self();
            auto handler = selector.handler;
            // The button is the object's own child, so the object outlives every press of it.
            return
                [object, handler](engine::Ref* sender, engine::ControlEvent) { (object->*handler)(sender); };
        }
        return {};
    }

    void onNodeLoaded(engine::Node*, engine::NodeLoader*) override {}

protected:
    LayoutBoundLayer() = default;

    static const LayoutTable<D>& table() { return D::layoutTable(); }
    D* self() { return static_cast<D*>(this); }
};
