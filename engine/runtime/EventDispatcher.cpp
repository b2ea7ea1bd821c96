/*
 * Routes touches and released keys to the nodes of one scene, topmost first. A Began phase ranks
 * the tree, sorts the listeners by that rank and records the ones that claim the touch; later
 * phases go through that claimed list instead of the tree. Both working lists hold raw pointers
 * into m_entries, so a removal made while callbacks run only nulls the entry's node, and the entry
 * is erased when the outermost dispatch ends.
 */
#include "engine/runtime/EventDispatcher.hpp"

#include <algorithm>

#include "engine/nodes/Layer.hpp"
#include "engine/nodes/Node.hpp"
#include "engine/runtime/Director.hpp"

namespace engine {

Vec2 Touch::getLocation() const {
    return Director::getInstance()->convertToGL(viewLocation);
}

// A null node or listener is ignored. An entry added from an onBegan callback misses the touch
// being delivered, because m_order was filled before the callbacks started.
void EventDispatcher::addListener(Node* node, std::unique_ptr<TouchListener> listener) {
    if (!node || !listener) return;
    auto entry = std::make_unique<Entry>();
    entry->node = node;
    entry->listener = std::move(listener);
    entry->seq = ++m_seq;
    m_entries.push_back(std::move(entry));
}

void EventDispatcher::removeListenersFor(Node* node) {
    if (!node) return;
    bool any = false;
    for (auto& e : m_entries) {
        if (e->node == node) {
            e->node = nullptr;  // its callback may be running: erased after the dispatch
            any = true;
        }
    }
    if (!any) return;
    m_needsCompact = true;
    if (m_dispatching == 0) compact();
}

void EventDispatcher::compact() {
    // Must come before the erase from m_entries: the predicate reads entries that the later erase
    // frees.
    m_claimed.erase(
        std::remove_if(m_claimed.begin(), m_claimed.end(), [](const Entry* e) { return !e->node; }),
        m_claimed.end());
    m_order.clear();
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const std::unique_ptr<Entry>& e) { return !e->node; }),
                    m_entries.end());
    m_needsCompact = false;
}

// Ranks every node of the tree in draw order: negative z children, the node, the others.
void EventDispatcher::rankTree(Node* node) {
    const std::vector<Node*>& children = node->getChildren();
    std::size_t i = 0;
    // Stops at the first child with z >= 0, so it relies on the children being sorted by z. With
    // children at z -1 and 2, the ranks are 0 for the first child, 1 for the node and 2 for the
    // last child.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) rankTree(children[i]);
    node->m_dispatchStamp = m_stamp;
    node->m_dispatchRank = m_rank++;
    for (; i < children.size(); ++i) rankTree(children[i]);
}

void EventDispatcher::dispatchTouch(Node* scene, Phase phase, Vec2 viewLocation) {
    if (!m_enabled || !scene) return;
    // A count rather than a flag, so that a dispatch started from a callback does not compact
    // entries the outer loop still points to.
    ++m_dispatching;
    Touch touch{viewLocation};
    if (phase == Phase::Began) {
        // Drops claims left over from a touch that got neither Ended nor Cancelled.
        for (Entry* e : m_claimed) e->claimed = false;
        m_claimed.clear();
        ++m_stamp;
        m_rank = 0;
        rankTree(scene);
        m_order.clear();
        for (auto& e : m_entries) {
            Node* n = e->node;
            // A node outside this scene's tree still carries an older stamp, which keeps its
            // listeners out without a search.
            if (n && n->m_dispatchStamp == m_stamp && n->isActive()) m_order.push_back(e.get());
        }
        // topmost node first; listeners of one node in the order they were added
        std::sort(m_order.begin(), m_order.end(), [](const Entry* l, const Entry* r) {
            return l->node->m_dispatchRank != r->node->m_dispatchRank
                       ? l->node->m_dispatchRank > r->node->m_dispatchRank
                       : l->seq < r->seq;
        });
        for (std::size_t i = 0; i < m_order.size(); ++i) {
            Entry* e = m_order[i];
            // Checked again here because an earlier callback in this loop may have removed or
            // deactivated the node.
            if (!e->node || !e->node->isActive() || !e->listener->onBegan) continue;
            if (!e->listener->onBegan(touch)) continue;
            if (e->node) {  // else removed while claiming: it gets no more phases
                e->claimed = true;
                m_claimed.push_back(e);
            }
            // Applies even when the listener removed itself while claiming; its entry is still
            // allocated until compaction.
            if (e->listener->swallow) break;
        }
        m_order.clear();
    } else {
        for (std::size_t i = 0; i < m_claimed.size(); ++i) {
            Entry* e = m_claimed[i];
            if (!e->node || !e->node->isActive()) continue;
            // Cancelled matches neither test: claimers get no callback for it, and their claims
            // are simply dropped below.
            if (phase == Phase::Moved && e->listener->onMoved) e->listener->onMoved(touch);
            if (phase == Phase::Ended && e->listener->onEnded) e->listener->onEnded(touch);
        }
        if (phase != Phase::Moved) {
            for (Entry* e : m_claimed) e->claimed = false;
            m_claimed.clear();
        }
    }
    if (--m_dispatching == 0 && m_needsCompact) compact();
}

void EventDispatcher::dispatchKeyReleased(Node* scene, int keyCode) {
    if (!m_enabled || !scene) return;
    ++m_dispatching;
    // collect first (in draw order), then call topmost first: a handler may change the tree
    m_layers.clear();
    struct Walk {
        static void collect(Node* n, std::vector<Layer*>& out) {
            const std::vector<Node*>& children = n->getChildren();
            std::size_t i = 0;
            for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i], out);
            if (auto* layer = dynamic_cast<Layer*>(n)) out.push_back(layer);
            for (; i < children.size(); ++i) collect(children[i], out);
        }
    };
    Walk::collect(scene, m_layers);
    std::vector<Layer*> layers;
    // The walk runs on a local vector, so a key dispatch started by a handler can refill m_layers
    // without disturbing it.
    layers.swap(m_layers);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        Layer* layer = *it;
        // a handler before this one may have removed it (it is then not running)
        if (layer->isActive() && layer->isKeyboardEnabled() && m_enabled) layer->onKeyReleased(keyCode);
    }
    layers.clear();
    // Hands the larger buffer back so that later key dispatches can reuse its capacity.
    if (m_layers.capacity() < layers.capacity()) m_layers.swap(layers);
    if (--m_dispatching == 0 && m_needsCompact) compact();
}

// Call between dispatches: zeroing the depth inside one would take its closing decrement to -1.
// m_stamp and m_seq keep counting, so stamps left on nodes stay out of date.
void EventDispatcher::clear() {
    m_entries.clear();
    m_order.clear();
    m_claimed.clear();
    m_layers.clear();
    m_dispatching = 0;
    m_needsCompact = false;
    m_enabled = true;
}

std::size_t EventDispatcher::listenerCount() const {
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                  [](const std::unique_ptr<Entry>& e) { return e->node; }));
}

}  // namespace engine
