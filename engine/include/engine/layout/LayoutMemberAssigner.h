#pragma once
// The member hook of a layout's root: the reader hands it each node that the layout names with
// `member`, once the whole layout is built.
#include <string>

namespace engine {

class Node;
class Ref;

class LayoutMemberAssigner {
public:
    virtual ~LayoutMemberAssigner() = default;
    // `target` is the object whose hook this is (the layout's root). The reader hands every named node
    // as a plain Node: checking that it is of the kind the member needs is the hook's job. True when the
    // hook took the name; false is logged by the reader as a member nobody expects.
    virtual bool onAssignMember(Ref* target, const std::string& memberName, Node* node) = 0;
};

}  // namespace engine
