/*
 * Builds the concrete actions and moves them through time. The create() functions fix the duration
 * and the tags by which the stepper picks a direct path; startWithTarget() then captures what the
 * node looks like at that moment, and progress from 0 to 1 is applied to it. Containers drive
 * their parts in two ways: by step(), which carries leftover time from part to part, or by
 * update(), which seeks to a progress and is the way easing reaches them. A part has to be started
 * before either is used on it.
 */
#include "engine/actions/Actions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/actions/detail/ActionStepper.hpp"
#include "engine/nodes/Node.hpp"
#include "engine/nodes/Sprite.hpp"

namespace engine {

namespace {

// Absorbs float rounding: 60 frames of 1/60 s finish a one-second action.
constexpr float kTimeTolerance = 1e-4f;

float clamp01(float t) {
    return std::min(1.f, std::max(0.f, t));
}

/// Into [-180, 180).
float normaliseDegrees(float d) {
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough:
    // 270 becomes -90, -270 becomes 90, and 180 becomes -180.
    d = std::fmod(d, 360.f);
    if (d >= 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

std::vector<ActionPtr> cloneAll(const std::vector<ActionPtr>& actions) {
    std::vector<ActionPtr> out;
    out.reserve(actions.size());
    for (const ActionPtr& a : actions) out.push_back(a->cloneFinite());
    return out;
}

}  // namespace

// ActionStepper: the paths that are not inlined

bool detail::ActionStepper::stepOther(Action& a, float dt) {
    // The kind stands in for a type check: the casts below hold because the create() of the
    // matching class sets it. A kind without a case of its own is stepped as a leaf.
    switch (a.m_kind) {
        case Action::StepKind::Virtual:
        case Action::StepKind::RepeatForever:
            a.step(dt);
            return a.isDone();
        case Action::StepKind::Sequence:
            return sequence(static_cast<Sequence&>(a), dt);
        case Action::StepKind::FadeTo:
            return stepOtherPart(static_cast<FiniteTimeAction&>(a), dt);
        default:
            return stepLeaf(static_cast<FiniteTimeAction&>(a), dt) == Stepped::Done;
    }
}

bool detail::ActionStepper::stepOtherPart(FiniteTimeAction& a, float dt) {
    switch (a.m_kind) {
        case Action::StepKind::Sequence:
            return sequence(static_cast<Sequence&>(a), dt);
        case Action::StepKind::FadeTo:
            // the opacity setter is virtual: read the state again afterwards
            a.advanceClockWith(dt, [&a](float t) { fadeTo(static_cast<FadeTo&>(a), t); });
            return a.isDone();
        default:
            // Runs the base clock directly for actions marked m_plainClock and makes the virtual
            // step() call for the others, such as Spawn and Repeat.
            a.stepPart(dt);
            return a.isDone();
    }
}

void detail::ActionStepper::nextParts(Sequence& s) {
    for (;;) {
        // the part's leftover time goes to the next one; zero-length parts take effect here
        const float carry = s.part()->getOvershoot();
        // After the last part the index stays equal to the number of parts, so whoever reads
        // m_current later must allow for that.
        if (++s.m_current >= s.m_actions.size()) {
            s.m_overshoot = carry;
            s.m_elapsed = s.m_duration;
            s.m_finished = true;
            return;
        }
        FiniteTimeAction* part = s.m_actions[s.m_current].get();
        s.m_activeInner = part;
        part->startWithTarget(s.m_target);
        stepPart(*part, carry);
        if (!part->isDone()) return;
    }
}

// Runs as many rounds as the leftover time covers, and ends early when something in a round has
// stopped this action.
void detail::ActionStepper::restart(RepeatForever& r) {
    FiniteTimeAction* inner = r.m_inner.get();
    // restarts in place (no copy), carrying the leftover time; a zero-length inner runs once a frame
    for (int guard = 0; inner->isDone() && !r.m_stopped; ++guard) {
        // Read before the restart, because starting sets the overshoot back to 0.
        const float carry = inner->getOvershoot();
        inner->startWithTarget(r.m_target);
        // A zero-length inner action would be done again at once, so it is only started here and
        // acts on the next step. The guard bounds the rounds of one step, since a timed action
        // shorter than the clock's tolerance finishes even on a step of 0; the time left is then
        // dropped.
        if (inner->getDuration() <= 0.f || guard >= 10000) return;
        stepPart(*inner, carry);
    }
}

// MoveBy / MoveTo

std::unique_ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    auto a = std::make_unique<MoveBy>();
    // Lets containers run the base clock without a virtual call, so it may be set only on a class
    // that keeps the base step().
    a->m_plainClock = true;
    a->m_kind = StepKind::MoveBy;
    // A negative duration counts as 0, which makes the action reach its end on the first step.
    a->m_duration = std::max(0.f, duration);
    a->m_delta = delta;
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_previous = {};
    // The origin is taken anew at each start, so a repeated move sets out from wherever the node
    // is by then.
    m_origin = target->getPosition();
    m_lastSet = m_origin;
}

void MoveBy::update(float t) {
    detail::ActionStepper::moveBy(*this, t);
}

std::unique_ptr<Action> MoveBy::clone() const {
    return create(m_duration, m_delta);
}

std::unique_ptr<MoveTo> MoveTo::create(float duration, Vec2 target) {
    auto a = std::make_unique<MoveTo>();
    a->m_plainClock = true;
    // Steps as a MoveBy, because once started it is a move by a known delta.
    a->m_kind = StepKind::MoveBy;
    a->m_duration = std::max(0.f, duration);
    a->m_end = target;
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The delta can only be worked out now that the node's position is known: from (10, 0) to (40,
    // 0) it is (30, 0). The end is kept beside it because rounding may keep origin plus delta from
    // hitting it exactly.
    m_delta = m_end - target->getPosition();
    m_snapEnd = true;
    m_snapTo = m_end;
}

std::unique_ptr<Action> MoveTo::clone() const {
    // Passes the end point and not the delta, so that the copy measures from the position of its
    // own node.
    return create(m_duration, m_end);
}

// ScaleTo

std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float s) {
    return create(duration, s, s);
}

std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    auto a = std::make_unique<ScaleTo>();
    a->m_plainClock = true;
    a->m_kind = StepKind::ScaleTo;
    a->m_duration = std::max(0.f, duration);
    a->m_endX = sx;
    a->m_endY = sy;
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Taken at the start and not in create(), since earlier parts of a sequence may have changed
    // the scale by then.
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    detail::ActionStepper::scaleTo(*this, t);
}

std::unique_ptr<Action> ScaleTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}

// RotateTo / RotateBy

std::unique_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    auto a = std::make_unique<RotateTo>();
    a->m_plainClock = true;
    a->m_kind = StepKind::RotateTo;
    a->m_duration = std::max(0.f, duration);
    a->m_end = degrees;
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_start = target->getRotation();
    // Takes the shorter way round: from 350 to 10 degrees the difference of -340 becomes 20. An
    // exact half turn goes backwards, as 180 becomes -180.
    m_diff = normaliseDegrees(m_end - m_start);
}

void RotateTo::update(float t) {
    detail::ActionStepper::rotateTo(*this, t);
}

std::unique_ptr<Action> RotateTo::clone() const {
    return create(m_duration, m_end);
}

std::unique_ptr<RotateBy> RotateBy::create(float duration, float deltaDegrees) {
    auto a = std::make_unique<RotateBy>();
    a->m_plainClock = true;
    a->m_kind = StepKind::RotateBy;
    a->m_duration = std::max(0.f, duration);
    // Kept as given and not brought into half a turn, so 720 asks for two full turns.
    a->m_delta = deltaDegrees;
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    detail::ActionStepper::rotateBy(*this, t);
}

std::unique_ptr<Action> RotateBy::clone() const {
    return create(m_duration, m_delta);
}

// FadeTo

std::unique_ptr<FadeTo> FadeTo::create(float duration, int opacity) {
    auto a = std::make_unique<FadeTo>();
    a->m_plainClock = true;
    a->m_kind = StepKind::FadeTo;
    a->m_duration = std::max(0.f, duration);
    // Held to the range 0 to 255, so a request for 300 fades to 255.
    a->m_end = std::min(255, std::max(0, opacity));
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float t) {
    detail::ActionStepper::fadeTo(*this, t);
}

std::unique_ptr<Action> FadeTo::clone() const {
    return create(m_duration, m_end);
}

// DelayTime and the instant actions

std::unique_ptr<DelayTime> DelayTime::create(float duration) {
    auto a = std::make_unique<DelayTime>();
    a->m_plainClock = true;
    a->m_kind = StepKind::Delay;
    a->m_duration = std::max(0.f, duration);
    return a;
}

std::unique_ptr<Action> DelayTime::clone() const {
    return create(m_duration);
}

std::unique_ptr<Show> Show::create() {
    auto a = std::make_unique<Show>();
    // The duration stays 0, so the first step ends the action and calls update(1). The kind stays
    // Virtual, which leaves update() as the way to its effect.
    a->m_plainClock = true;
    return a;
}
void Show::update(float t) {
    // Acts at the end alone. A seek back to progress 0 therefore neither triggers the action nor
    // undoes it.
    if (m_target && t >= 1.f) m_target->setVisible(true);
}
std::unique_ptr<Action> Show::clone() const {
    return create();
}

std::unique_ptr<Hide> Hide::create() {
    auto a = std::make_unique<Hide>();
    a->m_plainClock = true;
    return a;
}
void Hide::update(float t) {
    if (m_target && t >= 1.f) m_target->setVisible(false);
}
std::unique_ptr<Action> Hide::clone() const {
    return create();
}

std::unique_ptr<FlipX> FlipX::create(bool flipped) {
    auto a = std::make_unique<FlipX>();
    a->m_plainClock = true;
    a->m_flip = flipped;
    return a;
}
void FlipX::update(float t) {
    if (t < 1.f) return;
    // On a target that is not a Sprite the cast gives null and the action passes without effect.
    if (auto* sprite = dynamic_cast<Sprite*>(m_target)) sprite->setFlippedX(m_flip);
}
std::unique_ptr<Action> FlipX::clone() const {
    return create(m_flip);
}

std::unique_ptr<Place> Place::create(Vec2 position) {
    auto a = std::make_unique<Place>();
    a->m_plainClock = true;
    a->m_pos = position;
    return a;
}
void Place::update(float t) {
    if (m_target && t >= 1.f) m_target->setPosition(m_pos);
}
std::unique_ptr<Action> Place::clone() const {
    return create(m_pos);
}

std::unique_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    auto a = std::make_unique<CallFunc>();
    a->m_plainClock = true;
    a->m_fn = std::move(fn);
    return a;
}
void CallFunc::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_called = false;
}
void CallFunc::update(float t) {
    // A seek may reach progress 1 more than once; the flag limits the function to one call for
    // each start.
    if (t < 1.f || m_called) return;
    // Set before the call, so that a function which leads back into this update() does not run
    // again.
    m_called = true;
    if (m_fn) m_fn();
}
std::unique_ptr<Action> CallFunc::clone() const {
    // Copies the function object: values it captured are duplicated, while captured pointers still
    // lead to the same objects.
    return create(m_fn);
}

// Sequence

std::unique_ptr<Sequence> Sequence::create(std::vector<ActionPtr> actions) {
    auto a = std::make_unique<Sequence>();
    a->m_kind = StepKind::Sequence;
    // Null parts are dropped here, so the code that walks the parts does not have to test for
    // them.
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    float total = 0.f;
    for (const ActionPtr& part : actions) total += part->getDuration();
    a->m_duration = total;
    a->m_actions = std::move(actions);
    return a;
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_current = 0;
    FiniteTimeAction* first = m_actions.empty() ? nullptr : m_actions[0].get();
    m_activeInner = first;
    if (first) {
        // Only the first part starts now. Each later one starts when its turn comes, so that it
        // captures the state its predecessor left behind.
        first->startWithTarget(target);
    } else {
        // An empty sequence has no part whose end could finish it, so it is done from the start.
        m_finished = true;
    }
}

void Sequence::step(float dt) {
    detail::ActionStepper::sequence(*this, dt);
}

// Seeks to progress t (used under easing, which may move time backwards).
void Sequence::update(float t) {
    if (m_actions.empty()) return;
    const std::size_t last = m_actions.size() - 1;
    // With parts of 1 s and 3 s, t = 0.5 means 2 s: the second part is chosen with begin = 1, and
    // its own progress is (2 - 1) / 3, about 0.33.
    const float when = clamp01(t) * m_duration;
    std::size_t k = last;
    float begin = 0.f;
    for (std::size_t i = 0; i <= last; ++i) {
        const float end = begin + m_actions[i]->getDuration();
        if (when < end || i == last) {
            k = i;
            break;
        }
        begin = end;
    }
    // After the sequence has been stepped to its end the index lies one past the last part.
    std::size_t cur = std::min(m_current, last);
    if (k > cur) {
        // Going forwards, the part being left gets its end value and the skipped ones are started
        // and ended in order, since each builds on the state left by the one before.
        m_actions[cur]->update(1.f);
        for (std::size_t i = cur + 1; i < k; ++i) {
            m_actions[i]->startWithTarget(m_target);
            m_actions[i]->update(1.f);
        }
        m_actions[k]->startWithTarget(m_target);
    } else if (k < cur) {
        // Going backwards, the later parts are rewound first. Part k is not started again, so the
        // start values it captured still hold.
        for (std::size_t i = cur; i > k; --i) m_actions[i]->update(0.f);
    }
    m_current = k;
    m_activeInner = m_actions[k].get();
    const float d = m_actions[k]->getDuration();
    // A zero-length part has no progress to work out and goes straight to its end, which also
    // avoids dividing by 0.
    m_actions[k]->update(d > 0.f ? clamp01((when - begin) / d) : 1.f);
}

std::unique_ptr<Action> Sequence::clone() const {
    return create(cloneAll(m_actions));
}

// Spawn

std::unique_ptr<Spawn> Spawn::create(std::vector<ActionPtr> actions) {
    auto a = std::make_unique<Spawn>();
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    float longest = 0.f;
    for (const ActionPtr& part : actions) longest = std::max(longest, part->getDuration());
    a->m_duration = longest;
    a->m_actions = std::move(actions);
    return a;
}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // All parts start together, so each captures the node as it is before any of them has moved
    // on.
    for (ActionPtr& part : m_actions) part->startWithTarget(target);
}

void Spawn::step(float dt) {
    if (isDone()) {
        // A finished action uses none of the step, so the whole of it is reported as left over.
        m_overshoot = dt;
        return;
    }
    for (ActionPtr& part : m_actions) {
        if (!part->isDone()) detail::ActionStepper::stepPart(*part, dt);
    }
    // own clock: done with the longest part, which then has finished too
    m_elapsed += dt;
    if (m_elapsed >= m_duration - kTimeTolerance) {
        m_overshoot = std::max(0.f, m_elapsed - m_duration);
        m_elapsed = m_duration;
        m_finished = true;
        for (ActionPtr& part : m_actions) {
            // Rounding may leave a part just short of its end although the common clock is
            // through; another full duration carries it over.
            if (!part->isDone()) detail::ActionStepper::stepPart(*part, part->getDuration());
        }
    }
}

// Seeks every part to progress t (used under easing).
void Spawn::update(float t) {
    for (ActionPtr& part : m_actions) {
        const float d = part->getDuration();
        // The parts share one time, not one progress: with parts of 1 s and 2 s, t = 0.75 means
        // 1.5 s, which puts the first at 1 and the second at 0.75.
        part->update(d > 0.f ? clamp01(t * m_duration / d) : 1.f);
    }
}

std::unique_ptr<Action> Spawn::clone() const {
    return create(cloneAll(m_actions));
}

// Repeat

std::unique_ptr<Repeat> Repeat::create(ActionPtr inner, unsigned times) {
    auto a = std::make_unique<Repeat>();
    // Without an inner action the count is forced to 0, and that count is what keeps
    // startWithTarget() and update() away from the null m_inner.
    a->m_times = inner ? times : 0;
    a->m_duration = inner ? inner->getDuration() * static_cast<float>(times) : 0.f;
    // Moved last, because the lines above still read it.
    a->m_inner = std::move(inner);
    return a;
}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = 0;
    m_activeInner = m_inner.get();
    if (m_times > 0) {
        m_inner->startWithTarget(target);
    } else {
        m_finished = true;
    }
}

void Repeat::step(float dt) {
    if (isDone()) {
        m_overshoot = dt;
        return;
    }
    m_elapsed += dt;
    detail::ActionStepper::stepPart(*m_inner, dt);
    // One step may span several rounds: with an inner action of 0.5 s, a first step of 0.75 s ends
    // round one and starts round two 0.25 s in. The count bounds the loop, even for a zero-length
    // inner action.
    while (m_inner->isDone()) {
        const float carry = m_inner->getOvershoot();
        if (++m_done >= m_times) {
            m_overshoot = carry;
            m_elapsed = m_duration;
            m_finished = true;
            return;
        }
        m_inner->startWithTarget(m_target);
        detail::ActionStepper::stepPart(*m_inner, carry);
    }
}

void Repeat::update(float t) {
    if (m_times == 0) return;
    const float total = clamp01(t) * static_cast<float>(m_times);
    // With 4 rounds, t = 0.6 gives 2.4: two rounds are complete and the third stands at 0.4. At t
    // = 1 the cap keeps k at 3, so the last round gets progress 1 and not 0 of a fifth.
    unsigned k = std::min(static_cast<unsigned>(total), m_times - 1);
    while (m_done < k) {
        m_inner->update(1.f);
        ++m_done;
        m_inner->startWithTarget(m_target);
    }
    m_inner->update(clamp01(total - static_cast<float>(k)));
    // Under easing this action's own clock is not stepped, so its end has to be recorded here.
    if (t >= 1.f) {
        m_done = m_times;
        m_finished = true;
    }
}

std::unique_ptr<Action> Repeat::clone() const {
    return create(m_inner ? m_inner->cloneFinite() : nullptr, m_times);
}

// RepeatForever

std::unique_ptr<RepeatForever> RepeatForever::create(ActionPtr inner) {
    auto a = std::make_unique<RepeatForever>();
    // without an inner action it keeps the virtual step, which checks for one
    if (inner) a->m_kind = StepKind::RepeatForever;
    a->m_inner = std::move(inner);
    return a;
}

void RepeatForever::startWithTarget(Node* target) {
    // Uses the plain start of Action, as there is no end time to set up; the inner action keeps
    // the clock.
    Action::startWithTarget(target);
    m_activeInner = m_inner.get();
    if (m_inner) m_inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    detail::ActionStepper::repeatForever(*this, dt);
}

std::unique_ptr<Action> RepeatForever::clone() const {
    return create(m_inner ? m_inner->cloneFinite() : nullptr);
}

// EaseBounceInOut

namespace {
// Four arcs of one parabola, each shifted to its own low point (0, 0.75, 0.9375, 0.984375).
// Neighbouring arcs meet at 1: at t = 2 / 2.75 both the second and the third give 1.
float bounceOut(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float EaseBounceInOut::ease(float t) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    // The first half is the bounce reversed and turned over, squeezed into 0 to 0.5: t = 0.25
    // gives (1 - 0.765625) / 2, about 0.117. The second half runs from 0.5 to 1, and the two meet
    // at 0.5.
    if (t < 0.5f) return (1.f - bounceOut(1.f - t * 2.f)) * 0.5f;
    return bounceOut(t * 2.f - 1.f) * 0.5f + 0.5f;
}

std::unique_ptr<EaseBounceInOut> EaseBounceInOut::create(ActionPtr inner) {
    auto a = std::make_unique<EaseBounceInOut>();
    a->m_plainClock = true;
    a->m_duration = inner ? inner->getDuration() : 0.f;
    a->m_inner = std::move(inner);
    return a;
}

void EaseBounceInOut::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_activeInner = m_inner.get();
    // The inner action must be started although it is never stepped, because its update() relies
    // on the values captured at the start.
    if (m_inner) m_inner->startWithTarget(target);
}

void EaseBounceInOut::update(float t) {
    // Eased progress swings back and forth, which is why the containers' update() has to cope with
    // time running backwards.
    if (m_inner) m_inner->update(ease(t));
}

std::unique_ptr<Action> EaseBounceInOut::clone() const {
    return create(m_inner ? m_inner->cloneFinite() : nullptr);
}

// Animation / Animate

std::shared_ptr<Animation> Animation::create(std::vector<std::string> frames, float delay) {
    auto a = std::make_shared<Animation>();
    a->frames = std::move(frames);
    a->delayPerUnit = std::max(0.f, delay);
    return a;
}

std::unique_ptr<Animate> Animate::create(std::shared_ptr<Animation> animation) {
    auto a = std::make_unique<Animate>();
    a->m_plainClock = true;
    // An empty animation takes the place of a null one, so m_animation can be used without a test;
    // its duration is 0.
    if (!animation) animation = Animation::create({}, 0.f);
    a->m_duration = animation->delayPerUnit * static_cast<float>(animation->frames.size());
    a->m_animation = std::move(animation);
    return a;
}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Null for a target that is not a Sprite; the time then still passes, but no frame is shown.
    m_sprite = dynamic_cast<Sprite*>(target);
    // Matches no frame index, so the first update after a start sets its texture even if it is the
    // frame shown last.
    m_shown = -1;
}

void Animate::update(float t) {
    const int n = static_cast<int>(m_animation->frames.size());
    if (!m_sprite || n == 0) return;
    // frame k shows for t in [k/n, (k+1)/n); the end keeps the last frame
    const int k = std::min(n - 1, std::max(0, static_cast<int>(std::floor(t * static_cast<float>(n)))));
    // Several steps usually fall within one frame of the animation, and the texture is set only
    // when the index changes.
    if (k == m_shown) return;
    m_shown = k;
    m_sprite->setTexture(m_animation->frames[static_cast<std::size_t>(k)]);
}

std::unique_ptr<Action> Animate::clone() const {
    // The copy shares the frame list with this action, so a change to that Animation reaches both.
    return create(m_animation);
}

}  // namespace engine
