/*
 * Runs per-frame updates and keyed timers for nodes, driven by one tick per frame. Callbacks may
 * schedule and unschedule freely: during a tick, removals only null or mark an entry and additions
 * go to the end of the lists. Compaction then erases the dead entries once both loops are done,
 * which keeps the loops' indices valid.
 */
#include "engine/runtime/Scheduler.hpp"

#include <algorithm>

#include "engine/nodes/Node.hpp"

namespace engine {

namespace {
// Absorbs float rounding: 60 frames of 1/60 s reach a one-second interval.
constexpr float kTimeTolerance = 1e-4f;
}  // namespace

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) return;
    // A target is listed once, so a repeated call neither doubles its updates nor changes its
    // place in the order.
    if (std::find(m_updates.begin(), m_updates.end(), target) != m_updates.end()) return;
    m_updates.push_back(target);
}

void Scheduler::unscheduleUpdate(Node* target) {
    auto it = std::find(m_updates.begin(), m_updates.end(), target);
    if (it == m_updates.end()) return;
    *it = nullptr;
    m_needsCompact = true;
    if (!m_ticking) compact();
}

Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) const {
    for (const auto& t : m_timers) {
        // Skipping marked timers lets a key unscheduled during a tick be scheduled again at once,
        // as a new timer.
        if (!t->removed && t->target == target && t->key == key) return t.get();
    }
    return nullptr;
}

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> fn, float interval,
                         bool once) {
    if (!target) return;
    interval = std::max(0.f, interval);
    // The elapsed time is kept too: a timer at 0.8 s whose interval drops from 1 to 0.5 fires on
    // its next active tick.
    if (Timer* existing = find(target, key)) {
        // one timer per callback: only the interval (and repeat mode) change; the callback may be
        // the one running now, so it is kept
        existing->interval = interval;
        existing->once = once;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->fn = std::move(fn);
    timer->interval = interval;
    timer->once = once;
    m_timers.push_back(std::move(timer));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* t = find(target, key)) {
        t->removed = true;
        m_needsCompact = true;
        if (!m_ticking) compact();
    }
}

void Scheduler::unscheduleAll(Node* target) {
    bool any = false;
    for (auto& t : m_timers) {
        if (t->target == target && !t->removed) {
            t->removed = true;
            any = true;
        }
    }
    for (Node*& n : m_updates) {
        if (n == target) {
            n = nullptr;
            any = true;
        }
    }
    if (!any) return;
    m_needsCompact = true;
    if (!m_ticking) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

std::vector<std::string> Scheduler::keysOf(const Node* target) const {
    std::vector<std::string> keys;
    for (const auto& t : m_timers) {
        if (!t->removed && t->target == target) keys.push_back(t->key);
    }
    return keys;
}

void Scheduler::tick(float dt) {
    m_ticking = true;
    // entries added by a call-back start with the next frame
    const std::size_t updates = m_updates.size();
    for (std::size_t i = 0; i < updates; ++i) {
        // Read by index every time, since a callback may add an entry and reallocate the vector.
        Node* target = m_updates[i];
        if (target && target->isActive()) target->update(dt);
    }
    const std::size_t timers = m_timers.size();
    for (std::size_t i = 0; i < timers; ++i) {
        Timer& t = *m_timers[i];
        // The removed flag is tested first, so the target of an unscheduled timer is not touched.
        // An inactive target's timer gains no time, and resumes where it stood.
        if (t.removed || !t.target->isActive()) continue;
        t.elapsed += dt;
        if (t.interval > 0.f && t.elapsed < t.interval - kTimeTolerance) continue;
        const float since = t.interval > 0.f ? t.elapsed : dt;
        if (t.once) {
            // Marked before the call, so a one-shot callback that schedules its own key again gets
            // a new timer instead of changing this spent one.
            t.removed = true;
            m_needsCompact = true;
        } else if (t.interval > 0.f) {
            // leftover time carries over, but at most one call per frame
            t.elapsed = std::min(std::max(0.f, t.elapsed - t.interval), t.interval);
        } else {
            t.elapsed = 0.f;
        }
        if (t.fn) t.fn(since);  // may unschedule itself or others: they are only marked
    }
    m_ticking = false;
    if (m_needsCompact) compact();
}

void Scheduler::compact() {
    m_updates.erase(std::remove(m_updates.begin(), m_updates.end(), nullptr), m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [](const std::unique_ptr<Timer>& t) { return t->removed; }),
                   m_timers.end());
    m_needsCompact = false;
}

// Not for use inside a callback: tick would go on indexing up to the counts it saved before the
// lists were emptied.
void Scheduler::clear() {
    m_updates.clear();
    m_timers.clear();
    m_ticking = false;
    m_needsCompact = false;
}

}  // namespace engine
