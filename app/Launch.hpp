#pragma once
#include <string>

#include "ads/Outside.hpp"
#include "engine/runtime/Director.hpp"

// The host seam: every program that runs the game (the desktop, the headless host, Android, the
// browser) opens its own settings store (engine::openSettingsStore for a data folder, the
// browser's on its page storage) and hands it in with the other services, starts the game with
// launchGame and ends it with shutdownGame. What stays in a host is only its own: its window or
// clock, its input, its store, its platform calls. The services handed to launchGame are the
// host's and must outlive shutdownGame.

/// Starts the game the same way on every program (desktop, sim, tests): installs the engine's
/// services and the outside components, resets the process-wide state, sets the view's pixel
/// size, creates the application object and runs its launch sequence.
void launchGame(const engine::Services& services, const OutsideServices& outsideServices,
                float framePixelWidth = 1024.f, float framePixelHeight = 768.f);

/// Undoes launchGame, always in this order: flushes the settings, drops the scenes while the
/// services they may reach are still installed, destroys the application object, then takes
/// the outside components and the engine's services away. Afterwards the host may destroy
/// its services. Harmless when nothing runs (a second call does nothing more).
void shutdownGame();

/// Reads a window size given as "WxH" (1280x768): both sides whole numbers of 1 to 8192
/// points. False, with the outputs unchanged, for anything else.
bool parseWindowSize(const std::string& text, int& width, int& height);
