#pragma once
#include <string>

#include "ads/Outside.hpp"
#include "engine/runtime/Director.hpp"

/// Starts the game the same way on every program (desktop, sim, tests): installs the engine's
/// services and the outside components, resets the process-wide state, sets the view's pixel
/// size, creates the application object and runs its launch sequence.
void launchGame(const engine::Services& services, const OutsideServices& outsideServices,
                float framePixelWidth = 1024.f, float framePixelHeight = 768.f);

/// Reads a window size given as "WxH" (1280x768): both sides whole numbers of 1 to 8192
/// points. False, with the outputs unchanged, for anything else.
bool parseWindowSize(const std::string& text, int& width, int& height);
