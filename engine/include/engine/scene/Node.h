#pragma once
// The scene graph's node: a transform (position, anchor, scale, rotation), a size, children kept in
// drawing order, visibility and opacity, a tag, a user object, and hooks into the scheduler and the
// action manager. Children are retained by their parent; removing a child releases it.
//
// Drawing order: children with a negative z first, then the node itself, then the rest; among equal z,
// the order of insertion. Opacity and colour cascade: a node is drawn with its own opacity times its
// parent's displayed opacity.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    ~Node() override;

    virtual bool init();

    // --- transform and size -------------------------------------------------------------------------
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }

    // Normalised: (0,0) is the bottom-left corner of the content, (1,1) the top-right.
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    Point getAnchorPointInPoints() const;
    // When ignored (scenes, layers), the node's origin is its corner whatever the anchor says.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchor; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    virtual void setScale(float scale);
    void setScaleX(float scale);
    void setScaleY(float scale);
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    // Parent space from node space.
    AffineTransform nodeToParentTransform() const;
    // World (design) space from node space.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect boundingBox() const;

    // --- appearance ---------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    // Visible, and every ancestor visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }
    Color3B getDisplayedColor() const;

    // --- hierarchy ----------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // `cleanup` stops the child's actions and scheduled functions (recursively) before it goes.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    // The first child with the tag, in drawing order; null if none.
    Node* getChildByTag(int tag) const;
    // Children in drawing order.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    void reorderChild(Node* child, int zOrder);
    void setZOrder(int zOrder);
    int getZOrder() const { return m_zOrder; }

    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // Retained while set.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return m_userObject.get(); }

    // --- stage --------------------------------------------------------------------------------------
    // Called when the node (through its scene) starts running, and when it stops; subclasses call the
    // base. Children get the call after their parent.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    bool isRunning() const { return m_running; }
    // Stops actions and scheduled functions of this node and every descendant.
    virtual void cleanup();

    // --- time ---------------------------------------------------------------------------------------
    // Per-frame update: calls update(dt) every frame while running, lower priority first.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Calls `callback` every `interval` seconds (0 = every frame), `repeat` + 1 times (kRepeatForever:
    // without end) after `delay`. A second schedule under the same key replaces the interval.
    void schedule(const std::function<void(float)>& callback, const std::string& key, float interval = 0,
                  unsigned int repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(const std::function<void(float)>& callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    static constexpr unsigned int kRepeatForever = 0xfffffffe;

    // --- actions ------------------------------------------------------------------------------------
    // Runs `action` on this node; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;
    // Pauses and resumes this node's scheduled functions and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing ------------------------------------------------------------------------------------
    // Nothing marks a change: the director compares what a frame draws with what it last presented
    // (see DrawList), so a node only has to draw what it shows.
    // Draws this node and its children with `parentTransform` (world from parent space).
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    // Draws the node's own content, in world space through `worldTransform`.
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform);

protected:
    Node();
    void sortChildrenIfNeeded() const;
    void setRunningRecursively(bool running);

    Point m_position;
    Point m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_rotation = 0;
    bool m_ignoreAnchor = false;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color;
    int m_zOrder = 0;
    int m_tag = INVALID_TAG;
    std::string m_name;
    RefPtr<Ref> m_userObject;

    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children;  // retained
    mutable bool m_childrenDirty = false;
    unsigned long m_orderOfArrival = 0;
    bool m_running = false;
};

}  // namespace engine
