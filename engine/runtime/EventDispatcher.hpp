#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Vec2.hpp"
#include "engine/nodes/TouchListener.hpp"

namespace engine {

class Node;
class Layer;

/// The single dispatcher of touches and keys. While disabled, touches and keys are dropped.
/// Non-copyable.
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    /// The listener lives until removeListenersFor(node) (called when the node is destroyed).
    void addListener(Node* node, std::unique_ptr<TouchListener> listener);
    void removeListenersFor(Node* node);

    enum class Phase { Began, Moved, Ended, Cancelled };
    /// Delivers one touch phase into `scene` (only running, visible-or-not nodes of it).
    void dispatchTouch(Node* scene, Phase phase, Vec2 viewLocation);
    /// Delivers a released key to every key-enabled layer of `scene`, topmost first.
    void dispatchKeyReleased(Node* scene, int keyCode);

    /// Engine internals (Director::reset): drops every listener and claim.
    void clear();
    /// Listeners registered (for tools and tests).
    std::size_t listenerCount() const;

private:
    struct Entry {
        Node* node;  // null once removed during a dispatch; erased afterwards
        std::unique_ptr<TouchListener> listener;
        unsigned long long seq = 0;
        bool claimed = false;
    };
    void rankTree(Node* root);
    void compact();

    std::vector<std::unique_ptr<Entry>> m_entries;
    std::vector<Entry*> m_order;    // scratch: listeners of one dispatch, topmost first
    std::vector<Entry*> m_claimed;  // listeners that claimed the current touch, in claim order
    std::vector<Layer*> m_layers;   // scratch of key dispatch
    unsigned m_stamp = 0;
    int m_rank = 0;
    unsigned long long m_seq = 0;
    int m_dispatching = 0;
    bool m_needsCompact = false;
    bool m_enabled = true;
};

}  // namespace engine
