#pragma once
#include <string>

#include "ads/Outside.hpp"
#include "engine/runtime/Director.hpp"

// The host seam: every program that runs the game (the desktop, the headless host, Android, and
// the browser through the headless host) sets the configuration (GameConfig::current()), opens
// its own settings store (engine::openSettingsStore for a data folder, the browser's on its page
// storage) and hands it in with the other services, and starts the game with launchGame. The
// desktop, Android and the headless host end it with shutdownGame; the browser never does: its
// page goes without a last call it could trust (and one kept in the back-forward cache comes
// back), so it flushes the store when it is hidden or gives way to another tab instead. What
// stays in a host is only its own: its window or clock, its input, its store, its platform
// calls. The services handed to launchGame are the host's and must outlive shutdownGame.

/// Starts the game the same way on every program: installs the engine's services and the
/// outside components, resets the game variables, installs the screens' factories, sets the
/// view's pixel size, creates the application object and runs its launch sequence. The
/// configuration is the host's to set before.
void launchGame(const engine::Services& services, const OutsideServices& outsideServices,
                float framePixelWidth = 1024.f, float framePixelHeight = 768.f);

/// Undoes launchGame, always in this order: flushes the settings, drops the scenes while the
/// services they may reach are still installed, destroys the application object, empties the
/// screens' factories, then takes the outside components and the engine's services away. Afterwards the host may destroy
/// its services. Harmless when nothing runs (a second call does nothing more).
void shutdownGame();

/// Reads a window size given as "WxH" (1280x768): both sides whole numbers of 1 to 8192
/// points. False, with the outputs unchanged, for anything else.
bool parseWindowSize(const std::string& text, int& width, int& height);
