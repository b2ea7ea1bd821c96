#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/Action.hpp"
#include "engine/core/Vec2.hpp"

namespace engine {

class Sprite;

/// Relative: each step adds the change of its own interpolated position since its previous
/// step, so a node moved elsewhere mid-move keeps moving by the same amounts.
class MoveBy : public FiniteTimeAction {
public:
    static std::unique_ptr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

protected:
    Vec2 m_delta;
    Vec2 m_previous;  // interpolated offset applied so far
    Vec2 m_origin;    // where the node would have started had nobody else moved it
    Vec2 m_lastSet;   // position this action set last; anything else means the node was moved
    bool m_snapEnd = false;
    Vec2 m_snapTo;

    friend class ActionStepper;
};

/// A MoveBy whose delta (target − position) is fixed when it starts.
class MoveTo : public MoveBy {
public:
    static std::unique_ptr<MoveTo> create(float duration, Vec2 target);
    void startWithTarget(Node* target) override;
    std::unique_ptr<Action> clone() const override;

private:
    Vec2 m_end;
};

/// From the node's scale when it starts to (sx, sy).
class ScaleTo : public FiniteTimeAction {
public:
    static std::unique_ptr<ScaleTo> create(float duration, float s);
    static std::unique_ptr<ScaleTo> create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    float m_endX = 1.f, m_endY = 1.f, m_startX = 1.f, m_startY = 1.f;

    friend class ActionStepper;
};

/// Degrees, clockwise. Turns the shortest way: the difference is normalised into [−180, 180).
class RotateTo : public FiniteTimeAction {
public:
    static std::unique_ptr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    float m_end = 0.f, m_start = 0.f, m_diff = 0.f;

    friend class ActionStepper;
};

/// Degrees, clockwise, added to the rotation the node has when it starts.
class RotateBy : public FiniteTimeAction {
public:
    static std::unique_ptr<RotateBy> create(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    float m_delta = 0.f, m_start = 0.f;

    friend class ActionStepper;
};

/// From the node's opacity when it starts to `opacity` (0-255).
class FadeTo : public FiniteTimeAction {
public:
    static std::unique_ptr<FadeTo> create(float duration, int opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    int m_end = 255, m_start = 255;

    friend class ActionStepper;
};

class DelayTime : public FiniteTimeAction {
public:
    static std::unique_ptr<DelayTime> create(float duration);
    void update(float) override {}
    std::unique_ptr<Action> clone() const override;
};

/// Instant actions: take effect at the step that reaches them.
class Show : public FiniteTimeAction {
public:
    static std::unique_ptr<Show> create();
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
};

class Hide : public FiniteTimeAction {
public:
    static std::unique_ptr<Hide> create();
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
};

/// Sets a sprite's horizontal flip.
class FlipX : public FiniteTimeAction {
public:
    static std::unique_ptr<FlipX> create(bool flipped);
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    bool m_flip = false;
};

/// Sets the node's position.
class Place : public FiniteTimeAction {
public:
    static std::unique_ptr<Place> create(Vec2 position);
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    Vec2 m_pos;
};

/// Calls a function (once, when reached).
class CallFunc : public FiniteTimeAction {
public:
    static std::unique_ptr<CallFunc> create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    std::function<void()> m_fn;
    bool m_called = false;
};

/// Plays its parts in order, sharing time by their durations; zero-duration parts take effect
/// when reached.
class Sequence : public FiniteTimeAction {
public:
    static std::unique_ptr<Sequence> create(std::vector<ActionPtr> actions);
    template <class... A>
    static std::unique_ptr<Sequence> make(A&&... actions) {
        std::vector<ActionPtr> v;
        v.reserve(sizeof...(A));
        (v.push_back(std::forward<A>(actions)), ...);
        return create(std::move(v));
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    /// m_actions[m_current], read without the list each step: the active inner action.
    FiniteTimeAction* part() const { return static_cast<FiniteTimeAction*>(m_activeInner); }

    std::size_t m_current = 0;
    std::vector<ActionPtr> m_actions;

    friend class ActionStepper;
};

/// Plays its parts together; lasts as long as the longest.
class Spawn : public FiniteTimeAction {
public:
    static std::unique_ptr<Spawn> create(std::vector<ActionPtr> actions);
    template <class... A>
    static std::unique_ptr<Spawn> make(A&&... actions) {
        std::vector<ActionPtr> v;
        v.reserve(sizeof...(A));
        (v.push_back(std::forward<A>(actions)), ...);
        return create(std::move(v));
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    std::vector<ActionPtr> m_actions;
};

/// Plays its inner action `times` times in a row.
class Repeat : public FiniteTimeAction {
public:
    static std::unique_ptr<Repeat> create(ActionPtr inner, unsigned times);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    ActionPtr m_inner;
    unsigned m_times = 1, m_done = 0;
};

/// Restarts its inner action at once when it ends, carrying leftover time. Never done.
class RepeatForever : public Action {
public:
    static std::unique_ptr<RepeatForever> create(ActionPtr inner);
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    std::unique_ptr<Action> clone() const override;

private:
    ActionPtr m_inner;

    friend class ActionStepper;
};

/// Remaps the time of its inner action with the bounce in-out curve of the standard easing
/// equations (0 → 0, 0.5 → 0.5, 1 → 1).
class EaseBounceInOut : public FiniteTimeAction {
public:
    static std::unique_ptr<EaseBounceInOut> create(ActionPtr inner);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
    static float ease(float t);

private:
    ActionPtr m_inner;
};

/// A list of pictures shown with a fixed delay each.
struct Animation {
    std::vector<std::string> frames;
    float delayPerUnit = 0.1f;
    static std::shared_ptr<Animation> create(std::vector<std::string> frames, float delay);
};

/// Plays an Animation once on a Sprite (frames × delay seconds), then keeps the last frame.
class Animate : public FiniteTimeAction {
public:
    static std::unique_ptr<Animate> create(std::shared_ptr<Animation> animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
    const Animation& getAnimation() const { return *m_animation; }

private:
    std::shared_ptr<Animation> m_animation;
    Sprite* m_sprite = nullptr;
    int m_shown = -1;
};

}  // namespace engine
