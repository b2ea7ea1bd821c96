#pragma once
#include <vector>

namespace engine {

class Node;

/// Steps the actions of every node that has some, in the order the nodes got their first
/// action. Actions of a node run only while it is running. Safe against actions being added,
/// stopped or their nodes removed from within an action's call-back. Non-copyable.
class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addTarget(Node* node);
    void removeTarget(Node* node);
    void tick(float dt);

private:
    std::vector<Node*> m_targets;
    bool m_ticking = false;
    bool m_needsCompact = false;
};

}  // namespace engine
