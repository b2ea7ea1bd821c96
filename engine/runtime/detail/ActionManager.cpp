#include "engine/runtime/detail/ActionManager.hpp"

#include <algorithm>
#include <cstddef>

#include "engine/actions/Action.hpp"
#include "engine/actions/detail/ActionStepper.hpp"
#include "engine/nodes/Node.hpp"

namespace engine::detail {

void ActionManager::addTarget(Node* node) {
    if (!node) return;
    const int slot = node->m_actionSlot;
    if (slot >= 0 && static_cast<std::size_t>(slot) < m_targets.size() && m_targets[slot].node == node) {
        m_targets[slot].solo = nullptr;  // its list grew
        return;
    }
    node->m_actionSlot = static_cast<int>(m_targets.size());
    Target target;
    target.node = node;
    m_targets.push_back(target);
}

void ActionManager::removeTarget(Node* node) {
    if (!node) return;
    const int slot = node->m_actionSlot;
    node->m_actionSlot = -1;
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_targets.size() || m_targets[slot].node != node)
        return;
    // left as a hole: compacting at once would make tearing down a big scene quadratic
    m_targets[slot] = Target{};
    m_needsCompact = true;
}

void ActionManager::forgetSolo(const Node* node) {
    const int slot = node->m_actionSlot;
    if (slot >= 0 && static_cast<std::size_t>(slot) < m_targets.size() && m_targets[slot].node == node) {
        m_targets[slot].solo = nullptr;
    }
}

void ActionManager::removeAllActionsFrom(Node* node) {
    if (!node) return;
    forgetSolo(node);
    auto& actions = node->m_actions;
    if (m_ticking) {
        // an action of this node may be the one calling us: free them after its step
        for (auto& a : actions) a->markStopped();
        return;
    }
    actions.clear();
    removeTarget(node);
}

void ActionManager::removeAction(Node* node, Action* action) {
    if (!node || !action) return;
    auto& actions = node->m_actions;
    auto it =
        std::find_if(actions.begin(), actions.end(), [action](const auto& a) { return a.get() == action; });
    if (it == actions.end()) return;
    forgetSolo(node);
    if (m_ticking) {
        (*it)->markStopped();
        return;
    }
    actions.erase(it);
    if (actions.empty()) removeTarget(node);
}

void ActionManager::dropFinished(Node* node) {
    auto& actions = node->m_actions;
    actions.erase(std::remove_if(actions.begin(), actions.end(),
                                 [](const auto& a) { return a->isStopped() || a->isDone(); }),
                  actions.end());
}

namespace {
// A prefetch never faults: a stale or null address only costs a wasted load. Always inline, as
// prefetchAhead(): a call to a function that only prefetches is dropped as having no effect.
[[gnu::always_inline]] inline void prefetchAt(std::uintptr_t address) {
    __builtin_prefetch(reinterpret_cast<const void*>(address));
}
std::uintptr_t addressOf(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}
}  // namespace

// Stepping a target reads its node and the actions on the path to the part under way, objects
// scattered on the heap. The entries of a few targets ahead hold those addresses, so they are
// prefetched without following a pointer: nothing waits for memory here. A run of at most a
// cache line's length lies in at most two lines, so a prefetch at each of its ends covers it.
inline void ActionManager::prefetchTarget(const Target& ahead) {
    constexpr std::size_t kLine = 64;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // GCC and clang give the layout they use
    // the node's fields a step reads and writes: m_position to m_actionSlot, declared together
    constexpr std::size_t nodeBegin = offsetof(Node, m_position);
    constexpr std::size_t nodeEnd = offsetof(Node, m_actionSlot) + sizeof(int);
    static_assert(offsetof(Node, m_active) > nodeBegin && offsetof(Node, m_active) < nodeEnd &&
                      offsetof(Node, m_opacity) > nodeBegin && offsetof(Node, m_opacity) < nodeEnd,
                  "the flags a step reads lie in the run that is prefetched");
#pragma GCC diagnostic pop
    static_assert(nodeEnd - nodeBegin <= kLine, "the node's stepped fields fit one line's length");
    static_assert(sizeof(void*) != 8 || (nodeBegin == 32 && nodeEnd == 64),
                  "on 64-bit builds the stepped fields are bytes 32-63, as Node.hpp says");
    static_assert(ActionStepper::kRepeatReadEnd - ActionStepper::kRepeatReadBegin <= kLine &&
                      ActionStepper::kSequenceReadEnd - ActionStepper::kSequenceReadBegin <= kLine,
                  "what a step reads of an action fits one line's length");
    prefetchAt(addressOf(ahead.node) + nodeBegin);
    prefetchAt(addressOf(ahead.node) + nodeEnd - 1);
    prefetchAt(addressOf(ahead.solo) + ActionStepper::kRepeatReadBegin);
    prefetchAt(addressOf(ahead.solo) + ActionStepper::kRepeatReadEnd - 1);
    prefetchAt(ahead.inner + ActionStepper::kSequenceReadBegin);
    prefetchAt(ahead.inner + ActionStepper::kSequenceReadEnd - 1);
    // a leaf (MoveBy the largest): the two lines from its target on
    prefetchAt(ahead.leaf + ActionStepper::kLeafReadBegin);
    prefetchAt(ahead.leaf + ActionStepper::kLeafReadBegin + kLine);
}

// Steps one action of a running node; true when it is to be dropped (done or stopped).
inline bool ActionManager::stepActionOf(Node* node, Action* action, float dt) {
    if (action->isStopped()) return true;
    if (!action->getTarget()) action->startWithTarget(node);  // set up before the scene ran
    const bool done = ActionStepper::step(*action, dt);
    return done || action->isStopped();
}

void ActionManager::stepGeneral(std::size_t i, Node* node, float dt) {
    auto& actions = node->m_actions;
    bool finished = false;
    if (node->isActive()) {
        const std::size_t n = actions.size();
        if (n == 1) {
            finished = stepActionOf(node, actions[0].get(), dt);
        } else {
            for (std::size_t j = 0; j < n; ++j) {
                // indexed afresh: a call-back may run more actions and grow the list
                if (stepActionOf(node, actions[j].get(), dt)) finished = true;
                if (!node->isActive()) break;  // removed by a call-back: the rest waits
            }
        }
    } else {
        // stopped while not running (e.g. from another node's call-back)
        finished = std::any_of(actions.begin(), actions.end(), [](const auto& a) { return a->isStopped(); });
    }
    afterStep(i, node, finished);
}

void ActionManager::afterStep(std::size_t i, Node* node, bool finished) {
    auto& actions = node->m_actions;
    if (finished) dropFinished(node);
    if (m_targets[i].node != node) return;
    Target& target = m_targets[i];
    if (actions.empty()) {
        target = Target{};
        node->m_actionSlot = -1;
        m_needsCompact = true;
        return;
    }
    Action* only = actions.size() == 1 ? actions[0].get() : nullptr;
    target.solo = only && only->getTarget() && !only->isStopped() ? only : nullptr;
    const Action* inner = only ? only->activeInner() : nullptr;
    target.inner = addressOf(inner);
    target.leaf = addressOf(inner ? inner->activeInner() : nullptr);
}

inline bool ActionManager::stepTarget(const Target* at, const Target* list, float dt) {
    Node* node = at->node;
    Action* solo = at->solo;  // null in a hole too
    // the index only on the slow ways: worked out there, not for every target
    if (solo && node->isActive()) {
        if (ActionStepper::stepHot(*solo, dt)) return true;
        afterStep(static_cast<std::size_t>(at - list), node, solo->isDone() || solo->isStopped());
        return false;
    }
    if (!node) return true;
    stepGeneral(static_cast<std::size_t>(at - list), node, dt);
    return false;
}

void ActionManager::tick(float dt) {
    m_ticking = true;
    // targets listed during this tick start stepping next frame
    const std::size_t count = m_targets.size();
    constexpr std::size_t kAhead = 8;
    const std::size_t prefetched = count > kAhead ? count - kAhead : 0;
    // walked by pointer; the list is read again after anything that may have listed more
    const Target* targets = m_targets.data();
    const Target* at = targets;
    for (; at < targets + prefetched; ++at) {
        prefetchTarget(at[kAhead]);
        if (!stepTarget(at, targets, dt)) {
            const std::ptrdiff_t i = at - targets;
            targets = m_targets.data();
            at = targets + i;
        }
    }
    for (; at < targets + count; ++at) {
        if (!stepTarget(at, targets, dt)) {
            const std::ptrdiff_t i = at - targets;
            targets = m_targets.data();
            at = targets + i;
        }
    }
    m_ticking = false;
    if (m_needsCompact) compact();
}

void ActionManager::compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        Node* node = m_targets[i].node;
        if (!node) continue;
        node->m_actionSlot = static_cast<int>(out);
        m_targets[out++] = m_targets[i];
    }
    m_targets.resize(out);
    m_needsCompact = false;
}

void ActionManager::clear() {
    for (const Target& target : m_targets) {
        if (target.node) target.node->m_actionSlot = -1;
    }
    m_targets.clear();
    m_ticking = false;
    m_needsCompact = false;
}

std::size_t ActionManager::targetCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_targets.begin(), m_targets.end(), [](const Target& t) { return t.node != nullptr; }));
}

}  // namespace engine::detail
