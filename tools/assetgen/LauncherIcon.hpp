#pragma once
// The game's launcher icon, for every host that puts the game on a home screen or in a list of
// apps (the installable web app; the Android app's launcher).
#include <string>

#include "tools/assetgen/Canvas.hpp"

namespace assetgen {

/// Draws the icon into the square (0, 0)-(size, size): a fish leaping over the water above a
/// hook. `fullBleed` paints the whole square (for launchers that cut their own shape: the
/// fish and the hook keep inside the middle 80 % circle); otherwise the corners are rounded
/// and transparent.
void drawLauncherIcon(cairo_t* cr, double size, bool fullBleed);

/// Writes the icon as a square PNG of `pixels` pixels; false when it cannot be written.
bool writeLauncherIcon(const std::string& path, int pixels, bool fullBleed);

}  // namespace assetgen
