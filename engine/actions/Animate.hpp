#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.hpp"

namespace engine {

class Sprite;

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
