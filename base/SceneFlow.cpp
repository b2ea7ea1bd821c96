/*
 * Turns a named exit into a scene change. follow() reads the exit's row in a constant table, has
 * the target screen's factory build a new scene, and hands that scene to the Director, wrapped in
 * a transition unless the row is a cut. The factories are the only mutable state here, and each
 * has to be installed before an exit leads to its screen.
 */
#include "base/SceneFlow.hpp"

#include <array>

#include "engine/runtime/Director.hpp"
#include "engine/runtime/Transition.hpp"

using namespace engine;

namespace {

using S = ScreenId;
using T = ScreenTransition;

// in the order of Exit
constexpr FlowStep kFlow[] = {
    {Exit::SplashDone, S::Splash, S::Main, T::Cut, 0.f},
    {Exit::MainPlay, S::Main, S::Levels, T::Fade, 1.f},
    {Exit::LevelsBackButton, S::Levels, S::Main, T::ProgressInOut, 1.f},
    {Exit::LevelsBackKey, S::Levels, S::Main, T::Cut, 0.f},
    {Exit::LevelChosen, S::Levels, S::Loading, T::Cut, 0.f},
    {Exit::LoadingDone, S::Loading, S::Play, T::Cut, 0.f},
    {Exit::LevelEnded, S::Play, S::Complete, T::Fade, 1.f},
    {Exit::PauseReplay, S::Play, S::Play, T::Fade, 1.f},
    {Exit::PauseHome, S::Play, S::Levels, T::Fade, 1.f},
    {Exit::PlayBackKey, S::Play, S::Levels, T::Cut, 0.f},
    {Exit::CompleteHome, S::Complete, S::Levels, T::Cut, 0.f},
    {Exit::CompleteReplay, S::Complete, S::Play, T::Cut, 0.f},
    {Exit::CompleteNext, S::Complete, S::Play, T::Cut, 0.f},
    {Exit::CompleteLastNext, S::Complete, S::Levels, T::Cut, 0.f},
    {Exit::CompleteBackKey, S::Complete, S::Levels, T::Cut, 0.f},
};
constexpr int kFlowCount = static_cast<int>(sizeof kFlow / sizeof kFlow[0]);

// flowStep() indexes the table by the exit's number, so row i must hold exit i. With the rows of
// LevelsBackButton (2) and LevelsBackKey (3) swapped, row 2 would hold 3 and the build would stop.
constexpr bool inExitOrder() {
    for (int i = 0; i < kFlowCount; ++i) {
        if (static_cast<int>(kFlow[i].exit) != i) return false;
    }
    return true;
}
static_assert(inExitOrder(), "the flow's rows stand in the order of Exit");

struct Named {
    const char* name;
    ScreenId screen;
};
constexpr Named kGotoNames[] = {{"main", S::Main},
                                {"levels", S::Levels},
                                {"loading", S::Loading},
                                {"play", S::Play},
                                {"complete", S::Complete}};

// Built on the first call, so a factory can be installed even during static initialisation; each
// slot starts empty.
std::array<ScreenFactory, kScreenCount>& factories() {
    static std::array<ScreenFactory, kScreenCount> all;
    return all;
}

}  // namespace

const FlowStep& flowStep(Exit exit) {
    return kFlow[static_cast<int>(exit)];
}

const FlowStep* flowSteps(int& count) {
    count = kFlowCount;
    return kFlow;
}

void installScreen(ScreenId screen, ScreenFactory factory) {
    factories()[static_cast<int>(screen)] = std::move(factory);
}

std::unique_ptr<Scene> makeScreen(ScreenId screen) {
    const ScreenFactory& factory = factories()[static_cast<int>(screen)];
    return factory ? factory() : nullptr;
}

void follow(Exit exit) {
    const FlowStep& step = flowStep(exit);
    // The new scene is built before the old one is replaced, so on PauseReplay two play scenes
    // exist for a time.
    std::unique_ptr<Scene> next = makeScreen(step.to);
    // Without a factory the running scene simply stays.
    if (!next) return;
    Director* director = Director::getInstance();
    switch (step.transition) {
        case T::Cut:
            director->replaceScene(std::move(next));
            break;
        case T::Fade:
            director->replaceScene(TransitionFade::create(step.seconds, std::move(next)));
            break;
        case T::ProgressInOut:
            director->replaceScene(TransitionProgressInOut::create(step.seconds, std::move(next)));
            break;
    }
}

// Names match exactly, case included; `screen` is left untouched when none does.
bool screenByName(const std::string& name, ScreenId& screen) {
    for (const Named& n : kGotoNames) {
        if (name == n.name) {
            screen = n.screen;
            return true;
        }
    }
    return false;
}
