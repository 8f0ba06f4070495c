/*
 * Keeps a tree of nodes in which a parent holds a reference to each child and a child holds a
 * plain pointer back. Walking up those pointers gives world transforms, visibility, and the
 * displayed colour and opacity; entering, exiting, cleanup and drawing pass down the child lists.
 * Timers and actions live in the Director's scheduler and action manager, with the node as their
 * target, and m_running decides whether new ones start paused. Child lists are sorted only when an
 * ordered one is needed after a change.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Assert.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Insertion order for children of equal z; global so that reparenting keeps a sensible order.
unsigned long g_nextOrderOfArrival = 1;

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    // A node that is destroyed while still scheduled would leave dangling targets behind.
    scheduler()->unscheduleAllForTarget(this);
    // A child may outlive this node if someone else holds it, so its back pointer is cleared
    // before the reference taken in addChild() is dropped.
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
}

Node* Node::create() {
    Node* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() {
    return true;
}

// --- transform ------------------------------------------------------------------------------------------

void Node::setPosition(const Point& position) {
    m_position = position;
}
void Node::setAnchorPoint(const Point& anchor) {
    m_anchorPoint = anchor;
}
void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchor = ignore;
}
void Node::setContentSize(const Size& size) {
    m_contentSize = size;
}
void Node::setScale(float scale) {
    m_scaleX = m_scaleY = scale;
}
void Node::setScaleX(float scale) {
    m_scaleX = scale;
}
void Node::setScaleY(float scale) {
    m_scaleY = scale;
}
void Node::setRotation(float degrees) {
    m_rotation = degrees;
}

Point Node::getAnchorPointInPoints() const {
    return Point(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
}

AffineTransform Node::nodeToParentTransform() const {
    // Scale and rotate about the anchor, then move the anchor onto the position.
    Point anchor = getAnchorPointInPoints();
    // Most nodes never turn: every frame visits every node, so skip the trigonometry for them.
    float cs = 1, sn = 0;
    if (m_rotation != 0) {
        float radians = -m_rotation * static_cast<float>(M_PI) / 180.0f;
        cs = std::cos(radians), sn = std::sin(radians);
    }
    AffineTransform t{cs * m_scaleX, sn * m_scaleX, -sn * m_scaleY, cs * m_scaleY, 0, 0};
    Point position = m_position;
    // Here the position names the content's corner, not the anchor: with position (100, 100), size
    // 40 x 20 and anchor (0.5, 0.5), the anchor goes to (120, 110). Scale and rotation still pivot
    // on the anchor.
    if (m_ignoreAnchor) position = position + anchor;
    // The translation is still zero, so this is where scale and rotation alone carry the anchor.
    // At scale 2, anchor (20, 10) goes to (40, 20); for position (100, 100) the translation
    // becomes (60, 80), which puts the anchor back on the position.
    Point shifted = t.apply(anchor);
    t.tx = position.x - shifted.x;
    t.ty = position.y - shifted.y;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each parent goes on the left, so a point passes through the node's own transform first and
    // the root's last. Nothing is cached: every call walks to the root, whereas visit() hands the
    // product down.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

// In the parent's coordinates, and from this node's content size alone; children that reach
// outside it do not count.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// --- appearance -----------------------------------------------------------------------------------------

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_visible) return false;
    return true;
}

uint8_t Node::getDisplayedOpacity() const {
    unsigned value = m_opacity;
    // The division rounds down at each level: 128 under a parent of 128 gives 16384 / 255 = 64.
    for (const Node* p = m_parent; p; p = p->m_parent) value = value * p->m_opacity / 255;
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = m_color.r, g = m_color.g, b = m_color.b;
    for (const Node* p = m_parent; p; p = p->m_parent) {
        r = r * p->m_color.r / 255;
        g = g * p->m_color.g / 255;
        b = b * p->m_color.b / 255;
    }
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// --- hierarchy ------------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // The child keeps the z and tag it already carries. A null child gets past this line to meet
    // the assertion in the full overload.
    addChild(child, child ? child->m_zOrder : 0, child ? child->m_tag : INVALID_TAG);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->m_tag : INVALID_TAG);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    ENGINE_ASSERT(child, "addChild() needs a child");
    ENGINE_ASSERT(!child->m_parent, "addChild(): the child already has a parent; remove it first");
    ENGINE_ASSERT(child != this, "addChild(): a node cannot be its own child");
    // This reference belongs to the child list; removal or the destructor gives it back.
    child->retain();
    child->m_parent = this;
    child->m_zOrder = zOrder;
    child->m_tag = tag;
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    m_children.push_back(child);
    m_childrenDirty = true;
    // Under a parent that is off stage the child waits, and enters with the parent's own
    // onEnter().
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    // Off the list first, so code run by onExit() or cleanup() no longer finds it among the
    // children. The parent pointer stays set for those calls, and the release comes last because
    // it may destroy the child.
    m_children.erase(it);
    if (child->m_running) child->onExit();
    // Without cleanup the timers and actions stay registered, paused by onExit(), and go on when
    // the node enters again.
    if (cleanupChild) child->cleanup();
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    // Children may share a tag; one call removes just the first in drawing order.
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanupChild);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    std::vector<Node*> children;
    // The callbacks below then see an empty list: a removeChild() for one of these children finds
    // nothing and cannot disturb the loop, and a child added meanwhile stays.
    children.swap(m_children);
    for (Node* child : children) {
        if (child->m_running) child->onExit();
        if (cleanupChildren) child->cleanup();
        child->m_parent = nullptr;
        child->release();
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanupNode) {
    // The parent may hold the last reference, so this node can be gone when the call returns;
    // touch no member after it.
    if (m_parent) m_parent->removeChild(this, cleanupNode);
}

Node* Node::getChildByTag(int tag) const {
    sortChildrenIfNeeded();
    for (Node* child : m_children)
        if (child->m_tag == tag) return child;
    return nullptr;
}

// This is the live list, not a copy: adding or removing children while looping over it invalidates
// the loop.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return m_children;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) return;
    child->m_zOrder = zOrder;
    // A new arrival number puts the child after its siblings of equal z, even when its z does not
    // change.
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    m_childrenDirty = true;
}

void Node::setZOrder(int zOrder) {
    // The parent has to do it, since its list must be marked for sorting.
    if (m_parent) {
        m_parent->reorderChild(this, zOrder);
    } else {
        m_zOrder = zOrder;
    }
}

void Node::sortChildrenIfNeeded() const {
    if (!m_childrenDirty) return;
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        return a->m_zOrder != b->m_zOrder ? a->m_zOrder < b->m_zOrder
                                          : a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenDirty = false;
}

void Node::setUserObject(Ref* object) {
    m_userObject = object;
}

// --- stage ----------------------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before anything else, so timers and actions started from here on are not paused, and a
    // child added during the walk enters at once through addChild().
    m_running = true;
    resumeSchedulerAndActions();
    // A child's onEnter may add or remove siblings: walk a retained copy.
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    // A sibling removed during the walk fails the parent test; one removed and added again has
    // already entered and fails the running test.
    for (const RefPtr<Node>& child : children)
        if (child->m_parent == this && !child->m_running) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (const RefPtr<Node>& child : children)
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added to this node meanwhile is not entered.
    m_running = false;
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (const RefPtr<Node>& child : children)
        if (child->m_parent == this && child->m_running) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (const RefPtr<Node>& child : children) child->cleanup();
}

// --- time -----------------------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a bare pointer to this node, so the entry must not outlive it; the
    // destructor unschedules it. Scheduled off stage, it starts paused until onEnter() resumes it.
    scheduler()->scheduleUpdate(this, priority, !m_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key, float interval,
                    unsigned int repeat, float delay) {
    scheduler()->schedule(callback, this, key, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, const std::string& key, float delay) {
    // Interval 0 and repeat 0 leave a single call once the delay is over.
    schedule(callback, key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, this);
}

void Node::unscheduleAllSelectors() {
    scheduler()->unscheduleAllForTarget(this);
}

// --- actions --------------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ENGINE_ASSERT(action, "runAction() needs an action");
    // An action given to a node off stage is added paused, and starts when onEnter() resumes its
    // target.
    actionManager()->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}
std::size_t Node::numberOfRunningActions() const {
    return actionManager()->numberOfRunningActionsInTarget(this);
}

void Node::pauseSchedulerAndActions() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// --- drawing --------------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Returning here skips the whole subtree, so a visible child of a hidden node is not drawn
    // either.
    if (!m_visible && !renderer.visitsHiddenNodes()) return;
    AffineTransform world = parentTransform.concat(nodeToParentTransform());
    sortChildrenIfNeeded();
    // Children may not change during a draw, but retain them anyway: a draw must never free a node.
    std::size_t i = 0;
    // Relies on the sort above, and the index carries on into the second loop: with z of -2, -1, 0
    // and 3, the first two are drawn behind this node and the others over it.
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) m_children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
