#include "engine/runtime/ActionManager.hpp"

#include <algorithm>

#include "engine/actions/Action.hpp"
#include "engine/actions/ActionStepper.hpp"
#include "engine/nodes/Node.hpp"

namespace engine {

void ActionManager::addTarget(Node* node) {
    if (!node) return;
    const int slot = node->m_actionSlot;
    if (slot >= 0 && static_cast<std::size_t>(slot) < m_targets.size() && m_targets[slot] == node) return;
    node->m_actionSlot = static_cast<int>(m_targets.size());
    m_targets.push_back(node);
    m_hot.emplace_back();
}

void ActionManager::removeTarget(Node* node) {
    if (!node) return;
    const int slot = node->m_actionSlot;
    node->m_actionSlot = -1;
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_targets.size() || m_targets[slot] != node) return;
    // left as a hole: compacting at once would make tearing down a big scene quadratic
    m_targets[slot] = nullptr;
    m_needsCompact = true;
}

void ActionManager::removeAllActionsFrom(Node* node) {
    if (!node) return;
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
    auto it = std::find_if(actions.begin(), actions.end(),
                           [action](const std::unique_ptr<Action>& a) { return a.get() == action; });
    if (it == actions.end()) return;
    if (m_ticking) {
        (*it)->markStopped();
        return;
    }
    actions.erase(it);
    if (actions.empty()) removeTarget(node);
}

void ActionManager::dropFinished(Node* node) {
    auto& actions = node->m_actions;
    actions.erase(
        std::remove_if(actions.begin(), actions.end(),
                       [](const std::unique_ptr<Action>& a) { return a->isStopped() || a->isDone(); }),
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

// Stepping a target follows pointers (node, action list, action, inner actions) whose memory
// is scattered on the heap. Each target's addresses are noted when it is stepped, and the frame
// after, the ones of a few targets ahead are prefetched: no pointer is followed, so nothing waits
// for memory here (an address gone stale only loads a line for nothing).
inline void ActionManager::prefetchAhead(std::size_t i, std::size_t count) const {
    constexpr std::size_t kAhead = 8;
    if (i + kAhead >= count) return;
    const std::uintptr_t node = addressOf(m_targets[i + kAhead]);
    const HotMemory& hot = m_hot[i + kAhead];
    // the node's fields a step reads lie in bytes 8-55; an action's start after its vtable pointer
    prefetchAt(node + 8);
    prefetchAt(node + 55);
    prefetchAt(hot.at[0]);
    for (int k = 1; k < 4; ++k) {
        prefetchAt(hot.at[k] + 8);
        prefetchAt(hot.at[k] + 72);
    }
}

inline void ActionManager::noteHotMemory(std::size_t i, const Node* node) {
    const auto& actions = node->m_actions;
    if (actions.empty()) return;
    const Action* first = actions[0].get();
    const Action* inner = first->activeInner();
    HotMemory& hot = m_hot[i];
    hot.at[0] = addressOf(actions.data());
    hot.at[1] = addressOf(first);
    hot.at[2] = addressOf(inner);
    hot.at[3] = addressOf(inner ? inner->activeInner() : nullptr);
}

// Steps one action of a running node; true when it is to be dropped (done or stopped).
inline bool ActionManager::stepActionOf(Node* node, Action* action, float dt) {
    if (action->isStopped()) return true;
    if (!action->getTarget()) action->startWithTarget(node);  // set up before the scene ran
    const bool done = ActionStepper::step(*action, dt);
    return done || action->isStopped();
}

void ActionManager::tick(float dt) {
    m_ticking = true;
    // targets listed during this tick start stepping next frame
    const std::size_t count = m_targets.size();
    for (std::size_t i = 0; i < count; ++i) {
        prefetchAhead(i, count);
        Node* node = m_targets[i];
        if (!node) continue;
        auto& actions = node->m_actions;
        if (node->isActive()) {
            const std::size_t n = actions.size();
            bool finished = false;
            if (n == 1) {
                finished = stepActionOf(node, actions[0].get(), dt);
            } else {
                for (std::size_t j = 0; j < n; ++j) {
                    // indexed afresh: a call-back may run more actions and grow the list
                    if (stepActionOf(node, actions[j].get(), dt)) finished = true;
                    if (!node->isActive()) break;  // removed by a call-back: the rest waits
                }
            }
            if (finished) dropFinished(node);
        } else {
            // stopped while not running (e.g. from another node's call-back)
            if (std::any_of(actions.begin(), actions.end(),
                            [](const std::unique_ptr<Action>& a) { return a->isStopped(); })) {
                dropFinished(node);
            }
        }
        if (m_targets[i] != node) continue;
        if (actions.empty()) {
            m_targets[i] = nullptr;
            node->m_actionSlot = -1;
            m_needsCompact = true;
        } else {
            noteHotMemory(i, node);
        }
    }
    m_ticking = false;
    if (m_needsCompact) compact();
}

void ActionManager::compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        Node* node = m_targets[i];
        if (!node) continue;
        node->m_actionSlot = static_cast<int>(out);
        m_hot[out] = m_hot[i];
        m_targets[out++] = node;
    }
    m_targets.resize(out);
    m_hot.resize(out);
    m_needsCompact = false;
}

void ActionManager::clear() {
    for (Node* node : m_targets) {
        if (node) node->m_actionSlot = -1;
    }
    m_targets.clear();
    m_hot.clear();
    m_ticking = false;
    m_needsCompact = false;
}

std::size_t ActionManager::targetCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_targets.begin(), m_targets.end(), [](const Node* n) { return n != nullptr; }));
}

}  // namespace engine
