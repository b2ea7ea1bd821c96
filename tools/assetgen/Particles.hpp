#pragma once
// Particle emitters as XML property lists with the engine's documented keys.
#include <string>

namespace assetgen {

/// A short additive burst of white and yellow stars.
std::string particleStarBurst();
/// An orange flash turning into a grey puff of smoke.
std::string particleBombSmoke();
/// Confetti falling over the whole 1024 × 768 screen for a few seconds.
std::string particleConfetti();

}  // namespace assetgen
