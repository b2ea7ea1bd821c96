#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Node;
namespace detail {
class ActionStepper;
}

/// Base of every action. An action is owned by the node it runs on, starts when run (or when
/// its node enters the running scene) and is removed when done.
class Action {
public:
    virtual ~Action() = default;
    Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    /// Seconds; 0 for instant actions, and for RepeatForever.
    float getDuration() const { return m_duration; }
    virtual bool isDone() const = 0;
    /// Called once, when the action starts on its target.
    virtual void startWithTarget(Node* target);
    /// Advances by dt seconds.
    virtual void step(float dt) = 0;
    /// A fresh copy that has not started.
    virtual std::unique_ptr<Action> clone() const = 0;
    Node* getTarget() const { return m_target; }

    /// Engine internals: set when stopAction() or stopAllActions() removes it mid-step.
    bool isStopped() const { return m_stopped; }
    void markStopped() { m_stopped = true; }
    /// Engine internals: the inner action the next step goes to (containers), for prefetching.
    const Action* activeInner() const { return m_activeInner; }

protected:
    /// Which of the engine's own steps step() amounts to; set by their create(), so that a
    /// class derived from them (which may override update()) keeps the virtual calls.
    enum class StepKind : std::uint8_t {
        Virtual,
        MoveBy,
        ScaleTo,
        RotateTo,
        RotateBy,
        FadeTo,
        Delay,
        Sequence,
        RepeatForever,
    };

    Node* m_target = nullptr;
    Action* m_activeInner = nullptr;  // a Sequence's part under way: beside the fields a step reads
    float m_duration = 0.f;
    bool m_stopped = false;
    StepKind m_kind = StepKind::Virtual;

private:
    friend class detail::ActionStepper;
};

/// An action with a finite duration that maps elapsed time to progress t in [0, 1].
/// The last step applies exactly t = 1. Leftover time past the end is reported by
/// getOvershoot() so that containers can carry it on.
class FiniteTimeAction : public Action {
public:
    /// Final: containers test their parts on the hot path without a virtual call.
    bool isDone() const final { return m_finished && m_started; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    /// Progress 0 to 1 (may be remapped by easing).
    virtual void update(float t) = 0;
    std::unique_ptr<FiniteTimeAction> cloneFinite() const;
    float getElapsed() const { return m_elapsed; }
    /// Time of the last step that lay beyond the end of the action.
    float getOvershoot() const { return m_overshoot; }
    /// Engine internals: step() for containers; the engine's own leaf actions skip the virtual call.
    void stepPart(float dt) {
        if (m_plainClock) {
            advanceClock(dt);
        } else {
            step(dt);
        }
    }

protected:
    /// The base clock: elapsed time to progress, the last step at exactly t = 1.
    void advanceClock(float dt) {
        advanceClockWith(dt, [this](float t) { update(t); });
    }
    /// The base clock with `apply(t)` in place of update(t); the one clock of every timed
    /// action, the engine's inline steps included. Returns isDone() after the step as long as
    /// `apply` leaves the action's own flags alone.
    template <class Apply>
    [[gnu::always_inline]] bool advanceClockWith(float dt, Apply apply) {
        if (m_finished && m_started) {  // finished first: it is the one that is mostly false
            m_overshoot = dt;
            return true;
        }
        m_elapsed += dt;
        if (m_elapsed >= m_endTime) {
            m_overshoot = m_elapsed > m_duration ? m_elapsed - m_duration : 0.f;
            m_elapsed = m_duration;
            m_finished = true;
            apply(1.f);
            return m_started;
        }
        apply(m_elapsed * m_invDuration);
        return false;  // it was not done, and this step did not finish it
    }

    // read every step: the flags fill the spare bytes at the end of Action, beside the clock
    bool m_started = false;
    bool m_finished = false;  // the step that reached the end has run
    float m_elapsed = 0.f;
    float m_overshoot = 0.f;
    float m_endTime = 0.f;      // duration less the rounding tolerance, set when started
    float m_invDuration = 0.f;  // 1 / duration, set when started
    bool m_plainClock = false;  // set by leaf actions that keep the base step()

private:
    friend class detail::ActionStepper;
};

using ActionPtr = std::unique_ptr<FiniteTimeAction>;

/// The parts of a container, in the order given (Sequence::make, Spawn::make).
template <class... A>
std::vector<ActionPtr> actionList(A&&... actions) {
    std::vector<ActionPtr> v;
    v.reserve(sizeof...(A));
    (v.push_back(std::forward<A>(actions)), ...);
    return v;
}

}  // namespace engine
