/*
 * Moves the game from screen to screen by a fixed table of exits. follow() takes the exit's row,
 * checks that the scene on show is the screen the exit belongs to, has makeScreen() build the
 * target through its installed factory, and gives the result to the director, wrapped in a
 * transition unless the row is a cut. makeScreen() also notes each new scene's serial in a small
 * ring, which is how follow() later tells what screen a scene is. Factories must therefore be
 * installed before the first exit is followed.
 */
#include "base/SceneFlow.hpp"

#include <array>
#include <cstdio>

#include "engine/runtime/Director.hpp"
#include "engine/runtime/Transition.hpp"

using namespace engine;

namespace {

using S = ScreenId;
using T = ScreenTransition;

// in the order of Exit
constexpr FlowStep kFlow[] = {
    {Exit::SplashDone, S::Splash, S::Main, T::Cut, 0.f, "SplashDone"},
    {Exit::MainPlay, S::Main, S::Levels, T::Fade, 1.f, "MainPlay"},
    {Exit::LevelsBackButton, S::Levels, S::Main, T::ProgressInOut, 1.f, "LevelsBackButton"},
    {Exit::LevelsBackKey, S::Levels, S::Main, T::Cut, 0.f, "LevelsBackKey"},
    {Exit::LevelChosen, S::Levels, S::Loading, T::Cut, 0.f, "LevelChosen"},
    {Exit::LoadingDone, S::Loading, S::Play, T::Cut, 0.f, "LoadingDone"},
    {Exit::LevelEnded, S::Play, S::Complete, T::Fade, 1.f, "LevelEnded"},
    {Exit::PauseReplay, S::Play, S::Play, T::Fade, 1.f, "PauseReplay"},
    {Exit::PauseHome, S::Play, S::Levels, T::Fade, 1.f, "PauseHome"},
    {Exit::PlayBackKey, S::Play, S::Levels, T::Cut, 0.f, "PlayBackKey"},
    {Exit::CompleteHome, S::Complete, S::Levels, T::Cut, 0.f, "CompleteHome"},
    {Exit::CompleteReplay, S::Complete, S::Play, T::Cut, 0.f, "CompleteReplay"},
    {Exit::CompleteNext, S::Complete, S::Play, T::Cut, 0.f, "CompleteNext"},
    {Exit::CompleteLastNext, S::Complete, S::Levels, T::Cut, 0.f, "CompleteLastNext"},
    {Exit::CompleteBackKey, S::Complete, S::Levels, T::Cut, 0.f, "CompleteBackKey"},
};
constexpr int kFlowCount = static_cast<int>(sizeof kFlow / sizeof kFlow[0]);

// flowStep() uses the exit's number as an index, so a row out of place would send a screen the
// wrong way; checked at compile time, it stops the build instead. PauseReplay, for example, has
// the value 7 and must be row 7.
constexpr bool inExitOrder() {
    for (int i = 0; i < kFlowCount; ++i) {
        if (static_cast<int>(kFlow[i].exit) != i) return false;
    }
    return true;
}
static_assert(inExitOrder(), "the flow's rows stand in the order of Exit");

struct Named {
    ScreenId screen;
    const char* name;
    bool reachedByGoto;  // the sim's goto opens it
};
// in the order of ScreenId
constexpr Named kScreens[] = {{S::Splash, "splash", false}, {S::Main, "main", true},
                              {S::Levels, "levels", true},  {S::Loading, "loading", true},
                              {S::Play, "play", true},      {S::Complete, "complete", true}};
static_assert(sizeof kScreens / sizeof kScreens[0] == kScreenCount, "every screen has its row");

constexpr bool inScreenOrder() {
    for (int i = 0; i < kScreenCount; ++i) {
        if (static_cast<int>(kScreens[i].screen) != i) return false;
    }
    return true;
}
static_assert(inScreenOrder(), "the screens' rows stand in the order of ScreenId");

// Rejects Count as well as values cast from outside the enum, which guards the array lookups
// below.
bool isScreen(ScreenId screen) {
    return static_cast<int>(screen) >= 0 && static_cast<int>(screen) < kScreenCount;
}

const char* nameOf(ScreenId screen) {
    return isScreen(screen) ? kScreens[static_cast<int>(screen)].name : "none";
}

std::array<ScreenFactory, kScreenCount>& factories() {
    static std::array<ScreenFactory, kScreenCount> all;
    return all;
}

// The screens of the last scenes makeScreen made, by the scenes' serials: the current scene is
// always one of the last few made, when it is a screen at all.
struct Made {
    // An unfilled entry pairs with Count, so matching one gives the same answer as finding
    // nothing.
    std::uint64_t serial = 0;
    ScreenId screen = ScreenId::Count;
};
std::array<Made, 8>& made() {
    static std::array<Made, 8> ring;
    return ring;
}
std::size_t g_nextMade = 0;

// Count means "not known to be a screen": no scene at all, one made without makeScreen(), or one
// whose entry has been overwritten. follow() lets any exit pass in that case.
ScreenId screenOf(const Scene* scene) {
    if (!scene) return ScreenId::Count;
    for (const Made& m : made()) {
        if (m.serial == scene->creationSerial()) return m.screen;
    }
    return ScreenId::Count;
}

}  // namespace

// The index is not checked, so every exit needs its row in kFlow.
const FlowStep& flowStep(Exit exit) {
    return kFlow[static_cast<int>(exit)];
}

const FlowStep* flowSteps(int& count) {
    count = kFlowCount;
    return kFlow;
}

void installScreen(ScreenId screen, ScreenFactory factory) {
    if (isScreen(screen)) factories()[static_cast<int>(screen)] = std::move(factory);
}

std::unique_ptr<Scene> makeScreen(ScreenId screen) {
    if (!isScreen(screen)) return nullptr;
    const ScreenFactory& factory = factories()[static_cast<int>(screen)];
    std::unique_ptr<Scene> scene = factory ? factory() : nullptr;
    if (scene) {
        made()[g_nextMade] = Made{scene->creationSerial(), screen};
        // After slot 7 the index returns to 0 and the oldest entry is overwritten.
        g_nextMade = (g_nextMade + 1) % made().size();
    }
    return scene;
}

// Both refusals come before the director is touched, so the running scene stays as it was.
// PauseReplay leads from Play to Play: the check compares screens, not scene objects, and a fresh
// scene replaces the old one.
bool follow(Exit exit) {
    const FlowStep& step = flowStep(exit);
    Director* director = Director::getInstance();
    const ScreenId current = screenOf(director->getCurrentScene());
    if (current != ScreenId::Count && current != step.from) {
        std::fprintf(
            stderr,
            "brackenwade: %s leads from the %s screen, not from the %s screen on show: not followed\n",
            step.name, nameOf(step.from), nameOf(current));
        return false;
    }
    // The next screen is built while the old one is still current, so its factory runs before
    // anything of the old scene is replaced.
    std::unique_ptr<Scene> next = makeScreen(step.to);
    if (!next) {
        std::fprintf(stderr, "brackenwade: no %s screen to open for %s (none installed): not followed\n",
                     nameOf(step.to), step.name);
        return false;
    }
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
    return true;
}

// The match is exact, case included, and the output is left unchanged on false. "splash" finds its
// row but is turned down by the flag.
bool screenByName(const std::string& name, ScreenId& screen) {
    for (const Named& n : kScreens) {
        if (n.reachedByGoto && name == n.name) {
            screen = n.screen;
            return true;
        }
    }
    return false;
}
