/*
 * Implements the scene tree: m_owned holds the children's ownership, while m_children lists the
 * same nodes as plain pointers, sorted only when somebody reads them. Each node caches its
 * transform to the parent, and world transforms chain these up to the root. onEnter and onExit
 * carry the running state down the tree, also when a child joins or leaves a running parent.
 * Actions, schedules and touch listeners are registered through the detail functions under the
 * node's address, so the destructor withdraws them.
 */
#include "engine/nodes/Node.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint64_t g_arrival = 0;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

Node::Node() = default;

Node::~Node() {
    detail::removeActionTarget(this);
    m_actions.clear();
    detail::unscheduleAll(this);
    detail::removeTouchListeners(this);
    // The children are destroyed with m_owned after this body, so their link to the dying parent
    // is cut first.
    for (auto& child : m_owned) child->m_parent = nullptr;
}

std::unique_ptr<Node> Node::create() {
    return std::make_unique<Node>();
}

// Hierarchy

void Node::addChildNode(std::unique_ptr<Node> child, int z) {
    if (!child || child.get() == this || child->m_parent) return;
    Node* raw = child.get();
    raw->m_parent = this;
    raw->m_z = z;
    // The counter is shared by the nodes of all parents; only its order matters, as the tie-break
    // between siblings of equal z.
    raw->m_orderOfArrival = ++g_arrival;
    m_owned.push_back(std::move(child));
    m_children.push_back(raw);
    m_childrenDirty = true;
    // Freezing comes before onEnter, which derives m_active from m_frozen; the other way round the
    // child would enter a frozen tree as active.
    if (m_frozen && !raw->m_frozen) raw->freeze();
    if (m_running && !raw->m_running) raw->onEnter();
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
    auto owned = std::find_if(m_owned.begin(), m_owned.end(),
                              [child](const std::unique_ptr<Node>& n) { return n.get() == child; });
    if (owned == m_owned.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*owned);
    m_owned.erase(owned);
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    child->m_parent = nullptr;
    return out;
}

void Node::removeChild(Node* child) {
    if (!child || child->m_parent != this) return;
    // onExit first, while the child still sits in the tree; destruction waits for the frame's end
    if (child->m_running) child->onExit();
    if (child->m_parent != this) return;  // its onExit moved it already
    std::unique_ptr<Node> owned = detachChild(child);
    if (owned) detail::retireNode(std::move(owned));
}

void Node::removeFromParent() {
    if (m_parent) m_parent->removeChild(this);
}

void Node::removeAllChildren() {
    // The children move to a local vector, so an onExit that changes this node's child lists
    // cannot disturb the loop. If a child calls removeFromParent there, detachChild finds nothing
    // and the child is not retired twice.
    std::vector<std::unique_ptr<Node>> gone = std::move(m_owned);
    m_owned.clear();
    m_children.clear();
    m_childrenDirty = false;
    for (auto& child : gone) {
        if (child->m_running) child->onExit();
        child->m_parent = nullptr;
        detail::retireNode(std::move(child));
    }
}

void Node::sortChildren() const {
    // std::sort is not stable, so arrival order must settle equal z. A node that changes z and
    // later returns to it regains its old place among its siblings.
    std::sort(m_children.begin(), m_children.end(), [](const Node* l, const Node* r) {
        return l->m_z != r->m_z ? l->m_z < r->m_z : l->m_orderOfArrival < r->m_orderOfArrival;
    });
    m_childrenDirty = false;
}

const std::vector<Node*>& Node::getChildren() const {
    if (m_childrenDirty) sortChildren();
    return m_children;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren()) {
        if (child->m_name == name) return child;
    }
    return nullptr;
}

Node* Node::findByName(const std::string& name) {
    // Searches depth first, this node before its children, and returns the first match in drawing
    // order of siblings.
    if (m_name == name) return this;
    for (Node* child : getChildren()) {
        if (Node* found = child->findByName(name)) return found;
    }
    return nullptr;
}

// Properties

void Node::setAnchorPoint(Vec2 anchor) {
    m_anchor = anchor;
    m_transformDirty = true;
}

void Node::setContentSize(Size s) {
    m_contentSize = s;
    m_transformDirty = true;
}

void Node::setLocalZOrder(int z) {
    if (z == m_z) return;
    m_z = z;
    if (m_parent) m_parent->m_childrenDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchor = ignore;
    m_transformDirty = true;
}

// Geometry

AffineTransform Node::getNodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    // clockwise rotation with y up: (x, y) -> (x cos + y sin, -x sin + y cos)
    const double radians = static_cast<double>(m_rotation) * kPi / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    AffineTransform t;
    // At 90 degrees and scale 1, a is about 0 and b is -1, so the local x axis points down.
    t.a = c * m_scaleX;
    t.b = -s * m_scaleX;
    t.c = s * m_scaleY;
    t.d = c * m_scaleY;
    const float ax = m_anchor.x * m_contentSize.width;
    const float ay = m_anchor.y * m_contentSize.height;
    // Places the anchor point at m_position. Size 100×50, anchor (0.5, 0.5), position (200, 100)
    // and scale 2 give tx = 200 - 2·50 = 100 and ty = 100 - 2·25 = 50. With the anchor ignored, ax
    // and ay are added back: (150, 75), or exactly the position at scale 1 without rotation.
    t.tx = m_position.x - (t.a * ax + t.c * ay);
    t.ty = m_position.y - (t.b * ax + t.d * ay);
    if (m_ignoreAnchor) {
        t.tx += ax;
        t.ty += ay;
    }
    m_transform = t;
    m_transformDirty = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, because the right-hand transform is applied to a
    // point first.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height));
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return getNodeToWorldTransform().apply(local);
}

// Actions

void Node::runOwnedAction(std::unique_ptr<Action, detail::ActionDelete> action) {
    Action* raw = action.get();
    // The node owns the action from here on; raw stays valid because the vector moves only the
    // owning pointers.
    m_actions.push_back(std::move(action));
    detail::addActionTarget(this);
    // a node that is not running yet starts it with the scene (first step of the manager)
    if (m_running) detail::startAction(*raw, this);
}

void Node::stopAllActions() {
    detail::removeAllActions(this);
}

void Node::stopAction(Action* action) {
    if (action) detail::removeAction(this, action);
}

int Node::getNumberOfRunningActions() const {
    int n = 0;
    for (const auto& a : m_actions) {
        if (detail::isActionRunning(*a)) ++n;
    }
    return n;
}

// Schedules

void Node::scheduleUpdate() {
    detail::scheduleUpdate(this);
    m_updateScheduled = true;
}

void Node::unscheduleUpdate() {
    detail::unscheduleUpdate(this);
    m_updateScheduled = false;
}

void Node::update(float) {}

void Node::schedule(const std::string& key, std::function<void(float)> callback, float interval) {
    detail::schedule(this, key, std::move(callback), interval, false);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay) {
    detail::schedule(this, key, std::move(callback), delay, true);
}

void Node::unschedule(const std::string& key) {
    detail::unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    detail::unscheduleAll(this);
    m_updateScheduled = false;
}

bool Node::isScheduled(const std::string& key) const {
    return detail::isScheduled(this, key);
}

// Life cycle

void Node::onEnter() {
    m_running = true;
    m_active = !m_frozen;
    // a child's onEnter may add children here; those entered already when added
    for (std::size_t i = 0; i < m_owned.size(); ++i) {
        // Fetched by index each pass, since adding a child may reallocate m_owned and invalidate
        // iterators.
        Node* child = m_owned[i].get();
        if (!child->m_running) child->onEnter();
    }
}

void Node::onExit() {
    m_running = false;
    m_active = false;
    for (std::size_t i = 0; i < m_owned.size(); ++i) {
        Node* child = m_owned[i].get();
        if (child->m_running) child->onExit();
    }
}

void Node::freeze() {
    m_frozen = true;
    m_active = false;
    for (auto& child : m_owned) {
        if (!child->m_frozen) child->freeze();
    }
}

void Node::visit(Renderer& renderer, const AffineTransform& parent) {
    if (!m_visible) return;
    const AffineTransform world = parent * getNodeToParentTransform();
    const std::vector<Node*>& children = getChildren();
    std::size_t i = 0;
    // Relies on the sorted order: children with negative z are drawn behind this node, and the
    // second loop continues at the same index with the rest in front. For z values -1, 0, 2 the
    // node draws itself after the first child.
    for (; i < children.size() && children[i]->m_z < 0; ++i) children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children.size(); ++i) children[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
