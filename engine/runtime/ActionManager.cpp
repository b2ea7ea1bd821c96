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

// The targets are scattered on the heap: start loading the ones a few steps ahead (node, then
// its action list, then its first action) so that their memory arrives before it is needed.
void ActionManager::prefetchAhead(std::size_t i, std::size_t count) const {
    // each stage reads a pointer from memory that the stage before asked for two targets ago
    if (i + 10 < count) __builtin_prefetch(m_targets[i + 10]);
    if (i + 8 < count) {
        if (const Node* n = m_targets[i + 8]; n && !n->m_actions.empty())
            __builtin_prefetch(n->m_actions.data());
    }
    if (i + 6 < count) {
        if (const Node* n = m_targets[i + 6]; n && !n->m_actions.empty())
            __builtin_prefetch(n->m_actions[0].get());
    }
    if (i + 4 < count) {
        if (const Node* n = m_targets[i + 4]; n && !n->m_actions.empty()) {
            if (const Action* inner = n->m_actions[0]->activeInner()) __builtin_prefetch(inner);
        }
    }
    if (i + 2 < count) {
        if (const Node* n = m_targets[i + 2]; n && !n->m_actions.empty()) {
            const Action* inner = n->m_actions[0]->activeInner();
            if (inner && inner->activeInner()) __builtin_prefetch(inner->activeInner());
        }
    }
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
        if (node->isRunning()) {
            bool finished = false;
            const std::size_t n = actions.size();
            for (std::size_t j = 0; j < n; ++j) {
                // indexed afresh: a call-back may run more actions and grow the list
                Action* a = actions[j].get();
                if (a->isStopped()) {
                    finished = true;
                    continue;
                }
                if (!a->getTarget()) a->startWithTarget(node);  // set up before the scene ran
                const bool done = ActionStepper::step(*a, dt);
                if (done || a->isStopped()) finished = true;
                if (!node->isRunning()) break;  // removed by a call-back: the rest waits
            }
            if (finished) dropFinished(node);
        } else {
            // stopped while not running (e.g. from another node's call-back)
            if (std::any_of(actions.begin(), actions.end(),
                            [](const std::unique_ptr<Action>& a) { return a->isStopped(); })) {
                dropFinished(node);
            }
        }
        if (actions.empty() && m_targets[i] == node) {
            m_targets[i] = nullptr;
            node->m_actionSlot = -1;
            m_needsCompact = true;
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
        m_targets[out++] = node;
    }
    m_targets.resize(out);
    m_needsCompact = false;
}

void ActionManager::clear() {
    for (Node* node : m_targets) {
        if (node) node->m_actionSlot = -1;
    }
    m_targets.clear();
    m_ticking = false;
    m_needsCompact = false;
}

std::size_t ActionManager::targetCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_targets.begin(), m_targets.end(), [](const Node* n) { return n != nullptr; }));
}

}  // namespace engine
