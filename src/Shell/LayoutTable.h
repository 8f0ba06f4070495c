#pragma once
// What a layout-bound class declares instead of writing its hooks: the named nodes it binds, the
// button selectors it answers, and — for dialogs — the operations that states and other dialogs call
// by name, the flags they read, and what each follow-on code does when a timeline completes.
//
//   const LayoutTable<RankDialog>& RankDialog::layoutTable() {
//       static const LayoutTable<RankDialog> table{
//           {bindMember<&RankDialog::m_topScore>("myTopScoreLabel")},
//           {bindSelector("BtnPalyGame", &RankDialog::onPressPlay)},
//           {bindOperation<&RankDialog::thisRankLayerUp>("thisRankLayerUp")},
//           {bindQuery("getIsPlayButtonPressed", &RankDialog::getIsPlayButtonPressed)},
//           {toState(1, SettingsState::sName), callOnCode(2, &RankDialog::startRound)},
//       };
//       return table;
//   }
//
// Members are RefPtr fields: retained while bound, released with the object. A node of another kind
// than its field is reported as a failed check and leaves the field null.
#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

template <typename D>
struct MemberBinding {
    const char* name;
    // Stores the node in its field; false when the node is not of the field's kind (the field is null).
    bool (*bind)(D& object, engine::Node* node, const char* name);
};

template <typename D>
struct SelectorBinding {
    const char* name;
    void (D::*handler)(engine::Ref* sender);
};

template <typename D>
struct OperationBinding {
    const char* name;
    // Operations take one integer; those that need none ignore it.
    void (*run)(D& object, int argument);
};

template <typename D>
struct QueryBinding {
    const char* name;
    bool (D::*query)() const;
};

template <typename D>
struct FollowOn {
    int code;
    // Either a state to request by its sName (at once, or at the machine's next update) or a member
    // to call.
    const char* state;
    bool deferred;
    void (D::*call)();
};

template <typename D>
struct LayoutTable {
    std::vector<MemberBinding<D>> members;
    std::vector<SelectorBinding<D>> selectors;
    std::vector<OperationBinding<D>> operations;
    std::vector<QueryBinding<D>> queries;
    std::vector<FollowOn<D>> followOns;
};

namespace layout_binding {

// The failed kind check of a binding, logged at error level with where it was made.
void reportWrongKind(const char* file, const char* function, int line, const char* member,
                     const std::type_info& expected);

template <typename N>
bool store(engine::RefPtr<N>& field, engine::Node* node, const char* name) {
    N* typed = dynamic_cast<N*>(node);
    if (node && !typed) {
        reportWrongKind(__FILE__, __func__, __LINE__, name, typeid(N));
        field = nullptr;
        return false;
    }
    // RefPtr releases the old reference and retains the new one only when they differ.
    if (field.get() != typed) field = typed;
    return true;
}

template <typename F>
struct FieldOf;
template <typename C, typename N>
struct FieldOf<engine::RefPtr<N> C::*> {
    using Owner = C;
};
template <typename C, typename N, std::size_t Count>
struct FieldOf<engine::RefPtr<N> (C::*)[Count]> {
    using Owner = C;
};

template <typename F>
struct FunctionOf;
template <typename C>
struct FunctionOf<void (C::*)()> {
    using Owner = C;
    template <void (C::*Function)()>
    static void run(C& object, int) {
        (object.*Function)();
    }
};
template <typename C>
struct FunctionOf<void (C::*)(int)> {
    using Owner = C;
    template <void (C::*Function)(int)>
    static void run(C& object, int argument) {
        (object.*Function)(argument);
    }
};

}  // namespace layout_binding

// A member bound to the RefPtr field `Field`.
template <auto Field>
auto bindMember(const char* name) {
    using Owner = typename layout_binding::FieldOf<decltype(Field)>::Owner;
    return MemberBinding<Owner>{name, [](Owner& object, engine::Node* node, const char* member) {
                                    return layout_binding::store(object.*Field, node, member);
                                }};
}

// A member bound to element `Index` of the RefPtr array field `Field`.
template <auto Field, std::size_t Index>
auto bindMemberAt(const char* name) {
    using Owner = typename layout_binding::FieldOf<decltype(Field)>::Owner;
    return MemberBinding<Owner>{name, [](Owner& object, engine::Node* node, const char* member) {
                                    return layout_binding::store((object.*Field)[Index], node, member);
                                }};
}

template <typename D>
SelectorBinding<D> bindSelector(const char* name, void (D::*handler)(engine::Ref*)) {
    return {name, handler};
}

// An operation reachable by name: a member `void f()` or `void f(int)`.
template <auto Function>
auto bindOperation(const char* name) {
    using Traits = layout_binding::FunctionOf<decltype(Function)>;
    return OperationBinding<typename Traits::Owner>{name, &Traits::template run<Function>};
}

template <typename D>
QueryBinding<D> bindQuery(const char* name, bool (D::*query)() const) {
    return {name, query};
}
