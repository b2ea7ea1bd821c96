#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

namespace detail {

/// Engine internals: steps the actions of every node that has some, in the order the nodes got their first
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
    /// One listed node. `solo` is the node's only action while it has exactly one, started and
    /// not stopped; anything that changes the node's list or stops an action clears it, and the
    /// general path of the next step sets it again. `inner` and `leaf` are where the last step of `solo` went
    /// (its inner action and that one's): addresses to prefetch only, never followed.
    struct Target {
        Node* node = nullptr;  // null: a hole left by removeTarget(), until compact()
        Action* solo = nullptr;
        std::uintptr_t inner = 0;
        std::uintptr_t leaf = 0;
    };

    void compact();
    // always inline: out of line, the compiler finds it has no effect and drops the call
    [[gnu::always_inline]] static void prefetchTarget(const Target& ahead);
    /// Steps the target at `at` in `list`; true when it took the common way (one action whose
    /// step ran none but the engine's own bodies), so that the list is as it was.
    [[gnu::always_inline]] bool stepTarget(const Target* at, const Target* list, float dt);
    /// Steps target i the general way (no solo, several actions, not running) and updates its entry.
    void stepGeneral(std::size_t i, Node* node, float dt);
    /// After a step of target i that may have run other code or ended an action.
    void afterStep(std::size_t i, Node* node, bool finished);
    [[gnu::always_inline]] static bool stepActionOf(Node* node, Action* action, float dt);
    static void dropFinished(Node* node);
    /// Clears the solo cache of a listed node (its action list is about to change).
    void forgetSolo(const Node* node);

    std::vector<Target> m_targets;
    bool m_ticking = false;
    bool m_needsCompact = false;
};

}  // namespace detail
}  // namespace engine
