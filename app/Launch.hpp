#pragma once
#include "ads/Outside.hpp"
#include "engine/runtime/Director.hpp"

/// Starts the game the same way on every program (desktop, sim, tests): installs the engine's
/// services and the outside components, resets the process-wide state, sets the view's pixel
/// size, creates the application object and runs its launch sequence.
void launchGame(const engine::Services& services, const OutsideServices& outsideServices,
                float framePixelWidth = 1024.f, float framePixelHeight = 768.f);
