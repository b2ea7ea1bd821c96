#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/nodes/Scene.hpp"

// Which screen opens which, and through which transition, in one table. The screens and the
// play area leave by naming one of their exits; they never build another screen themselves.
// Only the start-up knows the screens' classes: it installs a factory for each screen before
// the first scene runs.

/// The game's screens.
enum class ScreenId { Splash, Main, Levels, Loading, Play, Complete, Count };
/// The number of screens (ScreenId::Count is none of them).
constexpr int kScreenCount = static_cast<int>(ScreenId::Count);

/// The ways out of a screen: one row each of the flow.
enum class Exit {
    SplashDone,        ///< the splash has shown long enough
    MainPlay,          ///< the main screen's play button
    LevelsBackButton,  ///< the level map's back arrow
    LevelsBackKey,     ///< the back key on the level map
    LevelChosen,       ///< a level button, once its pulse has run
    LoadingDone,       ///< the loading screen has shown long enough
    LevelEnded,        ///< the level's time ran out or its targets were met
    PauseReplay,       ///< the pause menu's replay
    PauseHome,         ///< the pause menu's home
    PlayBackKey,       ///< the back key in a level
    CompleteHome,      ///< the result screen's home
    CompleteReplay,    ///< the result screen's replay
    CompleteNext,      ///< the result screen's next, to the next level
    CompleteLastNext,  ///< the result screen's next after the last level, to the map
    CompleteBackKey,   ///< the back key on the result screen
};

/// How the next screen comes in.
enum class ScreenTransition { Cut, Fade, ProgressInOut };

/// One row of the flow.
struct FlowStep {
    Exit exit;
    ScreenId from;
    ScreenId to;
    ScreenTransition transition;
    float seconds;     ///< the transition's length; 0 for a cut
    const char* name;  ///< the exit's name, for messages
};

/// The row of an exit.
const FlowStep& flowStep(Exit exit);
/// Every row, in the order of Exit.
const FlowStep* flowSteps(int& count);

/// Builds one screen (its scene, with the screen as the scene's first layer).
using ScreenFactory = std::function<std::unique_ptr<engine::Scene>()>;
/// Installs the factory of a screen (start-up); an empty one takes it away.
void installScreen(ScreenId screen, ScreenFactory factory);
/// A new scene of `screen`, or null when no factory is installed.
std::unique_ptr<engine::Scene> makeScreen(ScreenId screen);

/// Leaves the running scene by `exit`: the screen it leads to, through its transition. Refused,
/// with a message on stderr and false, when the screen it leads to has no factory or the
/// current scene is a screen other than the exit's own (a scene made without makeScreen
/// counts as any screen).
bool follow(Exit exit);

/// The name the sim's goto knows a screen by ("main", "levels", "loading", "play",
/// "complete"); the splash has none. False for any other name.
bool screenByName(const std::string& name, ScreenId& screen);
