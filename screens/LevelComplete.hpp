#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "engine/Engine.hpp"

/// The screen after every finished level: rates `SCORE` with 0 to 3 stars, keeps the best
/// rating of the level, celebrates with pop-ins, bursts and sounds, and offers home, replay
/// and next. It carries the house-ad overlay and asks it for the next ad after 1 s.
/// Node members are non-owning pointers into the layer's own tree, each named after its
/// member ("buttons.2"); they are public so that tools can report them.
class LevelComplete : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<LevelComplete> create();
    std::string typeName() const override { return "LevelComplete"; }
    ~LevelComplete() override;
    bool init() override;
    void onKeyReleased(int keyCode) override;
    bool onTouchBegan(engine::Touch& touch);
    void onTouchMoved(engine::Touch& touch);
    void onTouchEnded(engine::Touch& touch);

    /// Stars (0 to 3) for result `score` on level index `level` in play mode `mode`; a result
    /// equal to a threshold earns the lower rating.
    static int rating(int level, int mode, int score);
    /// What the result screen says under the level's number: the result against the goal,
    /// then (below three stars) what the next star needed, or by how much a failed level
    /// missed its first star; the second line is empty at three stars.
    static std::pair<std::string, std::string> resultWords(int level, int mode, int score);

    /// Asks the house-ad overlay for the next ad of its rotation.
    void FullAdd_Show();
    /// Star burst 0 at the first earned star, restarted, with "particle_SFX.mp3".
    void particleSnd(float dt);
    /// The same at the second star.
    void particleSnd1(float dt);
    /// The same at the third star.
    void particleSnd2(float dt);
    /// One of "cheer1.mp3" to "cheer15.mp3", drawn at random.
    void cheer(float dt);
    /// The button click ("Button Tap.wav").
    void clickedSound();

    enum Button { kHome = 0, kReplay = 1, kNext = 2 };

    engine::Sprite* background = nullptr;
    engine::Sprite* popup = nullptr;
    std::array<engine::Sprite*, 3> earnedStars{};  // only the first `rating` exist
    std::array<engine::Sprite*, 3> starSlots{};
    std::array<engine::Sprite*, 3> buttons{};  // home, replay, next
    engine::Sprite* verdict = nullptr;
    engine::Label* levelLabel = nullptr;
    engine::Label* resultLabel = nullptr;
    engine::Label* nextStarLabel = nullptr;
    std::array<engine::ParticleSystem*, 3> starBursts{};
    engine::ParticleSystem* fullScreenBurst = nullptr;
    int loopCounter = 0;

private:
    // star burst k at earned star k, restarted, with its sound
    void burstAtStar(int k);
    // home, replay or next: the pulse, the click, input off, then the flow's exit
    void press(int button);
};
