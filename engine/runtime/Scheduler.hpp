#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

/// Per-frame updates and timers of nodes. A target's entries run only while the target is
/// running (in the running scene); they are removed with the node. Non-copyable.
/// Per frame: every per-frame update (in the order they were scheduled), then timers.
/// A repeating timer first fires one interval after it is set, then every interval
/// (leftover time carries over; at most one call per frame); interval 0 fires every frame.
/// Durations hold to within one frame (a small tolerance absorbs float rounding).
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    /// Re-scheduling an existing (target, key) only updates its interval (and repeat mode).
    void schedule(Node* target, const std::string& key, std::function<void(float)> fn, float interval,
                  bool once);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    /// Keys scheduled for a target (for tools).
    std::vector<std::string> keysOf(const Node* target) const;

    void tick(float dt);

    /// Engine internals (Director::reset): forgets every entry.
    void clear();

private:
    struct Timer {
        Node* target = nullptr;
        std::string key;
        std::function<void(float)> fn;
        float interval = 0.f;
        float elapsed = 0.f;
        bool once = false;
        bool removed = false;
    };
    Timer* find(const Node* target, const std::string& key) const;
    void compact();

    std::vector<Node*> m_updates;  // null once unscheduled, compacted after the tick
    // Heap cells keep a running callback in place while others are added during the tick.
    std::vector<std::unique_ptr<Timer>> m_timers;
    bool m_ticking = false;
    bool m_needsCompact = false;
};

}  // namespace engine
