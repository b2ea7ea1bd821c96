#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/actions/Action.hpp"
#include "engine/actions/Actions.hpp"
#include "engine/nodes/Node.hpp"

namespace engine::detail {

/// Engine internals: steps the engine's own actions without virtual calls. A container switches
/// on the step kind of its part and runs the part's clock and update inline; an action of any
/// other kind (or of a class derived from one of ours) goes through its virtual step(). Each
/// body here is also the class's own update() or step(), so both ways give the same result.
///
/// The stepping functions return isDone() of what they stepped. Where only our own inline bodies
/// ran (they touch the node's fields and the part, nothing else) it follows from the path taken;
/// after anything that may call out (virtual setters, call-backs) it is read again.
class ActionStepper {
public:
    /// a.step(dt), then a.isDone().
    [[gnu::always_inline]] static bool step(Action& a, float dt) {
        if (a.m_kind == Action::StepKind::RepeatForever) {
            repeatForever(static_cast<RepeatForever&>(a), dt);
            return false;
        }
        return stepOther(a, dt);
    }

    /// a.step(dt) for an action that has started and is not stopped; true when it is not done
    /// and nothing but the engine's own inline bodies ran (no call-back, no virtual call, no
    /// part started): then the node's action list and the path to the inner actions are as
    /// they were. False: anything may have changed; ask isDone() again.
    [[gnu::always_inline]] static bool stepHot(Action& a, float dt) {
        if (a.m_kind == Action::StepKind::RepeatForever) {
            auto& r = static_cast<RepeatForever&>(a);
            FiniteTimeAction& inner = *r.m_inner;  // that kind has an inner action
            const Stepped s = inner.m_kind == Action::StepKind::Sequence
                                  ? sequenceHot(static_cast<Sequence&>(inner), dt)
                                  : stepLeaf(inner, dt);
            if (s == Stepped::Running) return true;
            if (s == Stepped::Done) restart(r);
            return false;
        }
        switch (a.m_kind) {
            case Action::StepKind::Sequence:
                return sequenceHot(static_cast<Sequence&>(a), dt) == Stepped::Running;
            case Action::StepKind::MoveBy:
            case Action::StepKind::ScaleTo:
            case Action::StepKind::RotateBy:
            case Action::StepKind::RotateTo:
            case Action::StepKind::Delay:
                return stepLeaf(static_cast<FiniteTimeAction&>(a), dt) == Stepped::Running;
            default:
                step(a, dt);
                return false;
        }
    }

    /// a.stepPart(dt), then a.isDone().
    [[gnu::always_inline]] static bool stepPart(FiniteTimeAction& a, float dt) {
        if (a.m_kind == Action::StepKind::Sequence) return sequence(static_cast<Sequence&>(a), dt);
        return stepLeaf(a, dt) == Stepped::Done;
    }

    /// Sequence::step(dt), then isDone().
    [[gnu::always_inline]] static bool sequence(Sequence& s, float dt) {
        if (s.isDone()) {
            s.m_overshoot = dt;
            return true;
        }
        s.m_elapsed += dt;
        switch (stepLeaf(*s.part(), dt)) {
            case Stepped::Running:
                return false;  // nothing but the part and the node changed: still not done
            case Stepped::Called:
                return s.isDone();
            case Stepped::Done:
                break;
        }
        nextParts(s);
        return s.isDone();
    }

    /// RepeatForever::step(dt).
    [[gnu::always_inline]] static void repeatForever(RepeatForever& r, float dt) {
        FiniteTimeAction* inner = r.m_inner.get();
        if (!inner) return;  // only a RepeatForever made without one, of the Virtual kind
        if (stepPart(*inner, dt)) restart(r);
    }

    static void moveBy(MoveBy& a, float t) {
        Node* target = a.m_target;
        if (!target) return;
        const Vec2 now = target->getPosition();
        // moves are relative: a node placed elsewhere keeps moving from there by the same amounts
        // per axis, so that each compare is one branch (the same test as now != m_lastSet)
        if (now.x != a.m_lastSet.x || now.y != a.m_lastSet.y) {
            a.m_origin = now - a.m_previous;
            a.m_snapEnd = false;  // the end point no longer applies, only the amounts
        }
        const Vec2 offset = a.m_delta * t;
        Vec2 next = a.m_origin + offset;
        if (t >= 1.f && a.m_snapEnd) next = a.m_snapTo;
        a.m_previous = offset;
        a.m_lastSet = next;
        target->setPosition(next);
    }

    static void scaleTo(ScaleTo& a, float t) {
        Node* target = a.m_target;
        if (!target) return;
        if (t >= 1.f) {
            target->setScale(a.m_endX, a.m_endY);
            return;
        }
        target->setScale(a.m_startX + (a.m_endX - a.m_startX) * t, a.m_startY + (a.m_endY - a.m_startY) * t);
    }

    static void rotateTo(RotateTo& a, float t) {
        Node* target = a.m_target;
        if (!target) return;
        if (t >= 1.f) {
            // the end value itself when no turn over ±180 was needed, else the same angle unwrapped
            const float raw = a.m_end - a.m_start;
            target->setRotation(raw == a.m_diff ? a.m_end : a.m_start + a.m_diff);
            return;
        }
        target->setRotation(a.m_start + a.m_diff * t);
    }

    static void rotateBy(RotateBy& a, float t) {
        Node* target = a.m_target;
        if (!target) return;
        target->setRotation(a.m_start + a.m_delta * std::min(t, 1.f));
    }

// Where a step reads an action, for the action manager's prefetches, which touch the two ends
// of each run: a RepeatForever from its target to its inner action; a Sequence from its part
// under way to its clock. offsetof on classes with virtual functions: GCC and clang, which
// build the engine, give the layout they use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static constexpr std::size_t kRepeatReadBegin = offsetof(Action, m_target);
    static constexpr std::size_t kRepeatReadEnd = offsetof(RepeatForever, m_inner) + sizeof(ActionPtr);
    static constexpr std::size_t kSequenceReadBegin = offsetof(Action, m_activeInner);
    static constexpr std::size_t kSequenceReadEnd = offsetof(FiniteTimeAction, m_elapsed) + sizeof(float);
    // a leaf's fields start at its target; the manager prefetches two lines from there
    static constexpr std::size_t kLeafReadBegin = offsetof(Action, m_target);
    // a timed action's flags fill the spare bytes at the end of Action, beside its clock
    static_assert(offsetof(FiniteTimeAction, m_started) >= offsetof(Action, m_kind) + 1 &&
                      offsetof(FiniteTimeAction, m_finished) < sizeof(Action) &&
                      offsetof(FiniteTimeAction, m_elapsed) == sizeof(Action),
                  "the clock's flags sit in Action's tail, right before the clock");
#pragma GCC diagnostic pop

    static void fadeTo(FadeTo& a, float t) {
        Node* target = a.m_target;
        if (!target) return;
        if (t >= 1.f) {
            target->setOpacity(static_cast<std::uint8_t>(a.m_end));
            return;
        }
        const long v = std::lround(a.m_start + (a.m_end - a.m_start) * std::min(1.f, std::max(0.f, t)));
        target->setOpacity(static_cast<std::uint8_t>(std::min(255L, std::max(0L, v))));
    }

private:
    /// What a part's step left behind.
    enum class Stepped : std::uint8_t {
        Running,  // not done, and only the part and its node's fields changed
        Done,     // done
        Called,   // not done, and other code ran (a virtual setter or call-back)
    };

    /// The action's own clock with `apply` for update; `apply` touches only the part and its
    /// node's fields, so the clock's answer is the part's isDone().
    template <class Apply>
    [[gnu::always_inline]] static Stepped clock(FiniteTimeAction& a, float dt, Apply apply) {
        return a.advanceClockWith(dt, apply) ? Stepped::Done : Stepped::Running;
    }

    /// sequence() telling what ran: Running only when its part went on running inline.
    [[gnu::always_inline]] static Stepped sequenceHot(Sequence& s, float dt) {
        if (s.isDone()) {
            s.m_overshoot = dt;
            return Stepped::Done;
        }
        s.m_elapsed += dt;
        const Stepped part = stepLeaf(*s.part(), dt);
        if (part == Stepped::Running) return Stepped::Running;
        if (part == Stepped::Done) nextParts(s);  // starts the next part: other code may run
        return s.isDone() ? Stepped::Done : Stepped::Called;
    }

    /// a.stepPart(dt): the leaf kinds inline, anything else out of line.
    [[gnu::always_inline]] static Stepped stepLeaf(FiniteTimeAction& a, float dt) {
        switch (a.m_kind) {
            case Action::StepKind::MoveBy:
                return clock(a, dt, [&a](float t) { moveBy(static_cast<MoveBy&>(a), t); });
            case Action::StepKind::ScaleTo:
                return clock(a, dt, [&a](float t) { scaleTo(static_cast<ScaleTo&>(a), t); });
            case Action::StepKind::RotateBy:
                return clock(a, dt, [&a](float t) { rotateBy(static_cast<RotateBy&>(a), t); });
            case Action::StepKind::RotateTo:
                return clock(a, dt, [&a](float t) { rotateTo(static_cast<RotateTo&>(a), t); });
            case Action::StepKind::Delay:
                return clock(a, dt, [](float) {});
            // every kind is listed, so that the jump needs no range check
            case Action::StepKind::Virtual:
            case Action::StepKind::FadeTo:
            case Action::StepKind::Sequence:
            case Action::StepKind::RepeatForever:
                return stepOtherPart(a, dt) ? Stepped::Done : Stepped::Called;
        }
        __builtin_unreachable();  // m_kind only ever holds a StepKind
    }

    // Out of line: the other kinds, and what happens once per part or per round.
    /// a.step(dt), then a.isDone(), for anything but a RepeatForever.
    static bool stepOther(Action& a, float dt);
    /// a.stepPart(dt), then a.isDone(), for the kinds stepLeaf() does not inline.
    static bool stepOtherPart(FiniteTimeAction& a, float dt);
    /// After the current part of `s` ended: starts and steps the next ones.
    static void nextParts(Sequence& s);
    /// After the inner action of `r` ended: restarts it, carrying the leftover time.
    static void restart(RepeatForever& r);
};

// The inline steps above call these members of the node and count on their running no code but
// the engine's (so that nothing can have changed the node's list of actions). A deleted function
// may not override one that is not: this class stops the build the moment one becomes virtual.
struct PlainNodeMembers final : Node {
    void setPosition(Vec2) = delete;
    Vec2 getPosition() const = delete;
    void setScale(float, float) = delete;
    void setRotation(float) = delete;
    bool isActive() const = delete;
};

}  // namespace engine::detail
