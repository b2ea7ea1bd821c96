#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AffineTransform.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Rect.hpp"
#include "engine/core/Size.hpp"
#include "engine/core/Vec2.hpp"
#include "engine/nodes/detail/NodeRuntime.hpp"

namespace engine {

class Action;
class Renderer;

/// A scene-graph node. The parent owns its children; every pointer handed out by the tree is
/// non-owning and stays valid until the node is removed. A removed node lives on until the
/// frame's input, actions and timers are done (it is destroyed before the frame is drawn), so a
/// call-back may remove its own node or any other: nothing it still runs is freed under it.
/// Non-copyable.
///
/// Local transform: parent = position + R·S·(p − a), a = anchor × content size, rotation in
/// degrees clockwise. Nodes that ignore the anchor for their position (layers, scenes, menus)
/// use parent = position + a + R·S·(p − a).
class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::unique_ptr<Node> create();

    /// Type name reported by tree dumps ("Node", "Sprite", "PlayArea", ...).
    virtual std::string typeName() const { return "Node"; }

    // Hierarchy.
    /// Takes ownership; returns the child. Equal z keeps the order of adding.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        addChildNode(std::unique_ptr<Node>(std::move(child)), z);
        return raw;
    }
    void addChildNode(std::unique_ptr<Node> child, int z);
    /// Detaches at once (no more drawing, input, actions or schedules); destroyed once the
    /// frame's updates are done.
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* getParent() const { return m_parent; }
    /// Children in draw order: ascending z, equal z in the order they were added.
    const std::vector<Node*>& getChildren() const;
    /// Direct child by name, or null.
    Node* getChildByName(const std::string& name) const;
    /// Depth-first search of this subtree (this node included) by name, or null.
    Node* findByName(const std::string& name);

    // Properties.
    void setPosition(Vec2 p) {
        m_position = p;
        m_transformDirty = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    void setPositionX(float x) { setPosition(Vec2{x, m_position.y}); }
    void setPositionY(float y) { setPosition(Vec2{m_position.x, y}); }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        m_scaleX = sx;
        m_scaleY = sy;
        m_transformDirty = true;
    }
    void setScaleX(float sx) { setScale(sx, m_scaleY); }
    void setScaleY(float sy) { setScale(m_scaleX, sy); }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    /// Degrees, clockwise.
    void setRotation(float degrees) {
        m_rotation = degrees;
        m_transformDirty = true;
    }
    float getRotation() const { return m_rotation; }

    /// (0,0) bottom-left, (1,1) top-right of the content.
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return m_anchor; }

    void setContentSize(Size s);
    Size getContentSize() const { return m_contentSize; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_z; }

    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

    void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }

    /// 0-255. Not cascaded to children.
    virtual void setOpacity(std::uint8_t o) { m_opacity = o; }
    std::uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(Color3 c) { m_color = c; }
    Color3 getColor() const { return m_color; }

    // Geometry.
    /// Maps this node's space to its parent's space.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    /// Axis-aligned box, in the parent's space, of (0,0)-(w,h) through the local transform.
    Rect getBoundingBox() const;
    /// World (scene) point to this node's space.
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;

    // Actions. An action set up before the node is in the running scene starts with the scene.
    /// Takes ownership and starts the action on this node; returns it (non-owning).
    template <class A>
    A* runAction(std::unique_ptr<A> action) {
        A* raw = action.get();
        if (raw) runOwnedAction(std::unique_ptr<Action, detail::ActionDelete>(action.release()));
        return raw;
    }
    /// Removes every action at once.
    void stopAllActions();
    void stopAction(Action* action);
    /// Actions that are not done: a node with one or more is busy.
    int getNumberOfRunningActions() const;

    // Schedules. Keys are callback names; scheduling a key that is already scheduled only
    // updates its interval. All schedules of a node go away with the node.
    /// Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    /// First call one interval after it is set; interval 0 means every frame.
    void schedule(const std::string& key, std::function<void(float)> callback, float interval);
    void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Life cycle.
    /// True while the node is in the running scene (or a scene of a running transition).
    bool isRunning() const { return m_running; }
    /// True once the scene this node belongs to is being left (its replacement was asked for):
    /// its schedules, actions and input listeners never run again; it is still drawn.
    bool isFrozen() const { return m_frozen; }
    /// Running and not frozen: schedules, actions and listeners run only then.
    bool isActive() const { return m_active; }
    /// Engine internals (director): freezes this node and its subtree for good; children
    /// added later are frozen too.
    void freeze();
    virtual void onEnter();
    virtual void onExit();

    /// Draws this subtree; `parent` maps the parent's space to the window.
    virtual void visit(Renderer& renderer, const AffineTransform& parent);
    /// Draws this node alone, `world` mapping its space to the window.
    virtual void draw(Renderer& renderer, const AffineTransform& world);

    /// Engine internals: called by the owning transition when its scene is drawn offset.
    bool ignoresAnchorForPosition() const { return m_ignoreAnchor; }

protected:
    void setIgnoreAnchorPointForPosition(bool ignore);

private:
    friend class detail::ActionManager;
    friend class EventDispatcher;

    void runOwnedAction(std::unique_ptr<Action, detail::ActionDelete> action);
    void sortChildren() const;
    std::unique_ptr<Node> detachChild(Node* child);

    // Changed only through the action manager, which caches a node's only action. The fields
    // after it, m_position to m_actionSlot, are stepped every frame: kept together (bytes 32-63
    // on 64-bit builds), and the manager prefetches that run (static_asserts in
    // runtime/detail/ActionManager.cpp hold the layout to it).
    std::vector<std::unique_ptr<Action, detail::ActionDelete>> m_actions;
    Vec2 m_position;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    float m_rotation = 0.f;
    bool m_running = false;
    bool m_frozen = false;
    mutable bool m_transformDirty = true;
    std::uint8_t m_opacity = 255;
    bool m_visible = true;
    bool m_active = false;  // m_running && !m_frozen, read by every action step
    int m_actionSlot = -1;  // index in the action manager's target list, -1 when not listed

    Node* m_parent = nullptr;
    std::vector<std::unique_ptr<Node>> m_owned;
    mutable std::vector<Node*> m_children;
    mutable bool m_childrenDirty = false;
    std::uint64_t m_orderOfArrival = 0;

    Vec2 m_anchor;
    Size m_contentSize;
    int m_z = 0;
    int m_tag = -1;
    std::string m_name;
    Color3 m_color;
    bool m_ignoreAnchor = false;
    bool m_updateScheduled = false;

    mutable AffineTransform m_transform;

    // Scratch of the event dispatcher: draw-order rank, valid when the stamp matches.
    unsigned m_dispatchStamp = 0;
    int m_dispatchRank = 0;
};

}  // namespace engine
