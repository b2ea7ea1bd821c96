#pragma once
// The app's launcher icon: a fish rising to a hook under a low sun, on a rounded square of
// sky and water. Drawn at any size from one drawing, for Android's densities and for any other
// build that wants the icon at its own sizes.
#include <string>

#include "tools/assetgen/Canvas.hpp"

namespace assetgen {

/// Draws the icon over the whole canvas (square, any size; corners left transparent).
void drawLauncherIcon(Canvas& c);
/// Writes the icon as a PNG of `size` x `size` pixels; false (and `error`) when it cannot.
bool writeLauncherIcon(int size, const std::string& path, std::string& error);

/// Android's launcher densities and the icon's size in pixels at each.
struct IconDensity {
    const char* folder;  // the res/ folder: "mipmap-mdpi"
    int size;
};
constexpr IconDensity kAndroidIconDensities[] = {
    {"mipmap-mdpi", 48},    {"mipmap-hdpi", 72},     {"mipmap-xhdpi", 96},
    {"mipmap-xxhdpi", 144}, {"mipmap-xxxhdpi", 192},
};
/// Writes `resDir`/mipmap-<density>/ic_launcher.png at every density (the manifest's
/// "@mipmap/ic_launcher"); false (and `error`) at the first that cannot be written.
bool writeAndroidIcons(const std::string& resDir, std::string& error);

}  // namespace assetgen
