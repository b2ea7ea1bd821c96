#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Action;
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

    /// Engine internals (Node): removes every action of `node`; while ticking they are only
    /// marked stopped and freed after the step that is under way.
    void removeAllActionsFrom(Node* node);
    /// Engine internals (Node): removes one action of `node`, same rules.
    void removeAction(Node* node, Action* action);
    /// Engine internals (Director::reset): forgets every target.
    void clear();
    /// Number of nodes listed (a node leaves the list once it has no actions).
    std::size_t targetCount() const;

private:
    /// Where the memory that stepping a target reads lay at its last step: addresses only, never
    /// followed (the objects may be gone since).
    struct HotMemory {
        std::uintptr_t at[4] = {};  // action list, first action, its inner action, that one's inner
    };

    void compact();
    // always inline: out of line, the compiler finds it has no effect and drops the call
    [[gnu::always_inline]] void prefetchAhead(std::size_t i, std::size_t count) const;
    void noteHotMemory(std::size_t i, const Node* node);
    [[gnu::always_inline]] static bool stepActionOf(Node* node, Action* action, float dt);
    static void dropFinished(Node* node);

    std::vector<Node*> m_targets;
    std::vector<HotMemory> m_hot;  // beside m_targets, same length
    bool m_ticking = false;
    bool m_needsCompact = false;
};

}  // namespace engine
