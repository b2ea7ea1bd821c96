#pragma once
// Full-screen pictures: the five play sceneries and their wave strips, the level-map pages and
// their plants, and the menu, loading, splash and level-complete backgrounds.
#include "tools/assetgen/Canvas.hpp"

namespace assetgen {

/// Design y of the drawn water surface: the boat (anchor at design y 490) floats on it and the
/// wave strip (centred at design y 460) hides the seam.
constexpr double kSurfaceDesignY = 482;

void pictureBackground(Canvas& c, int setting);
void pictureWave(Canvas& c, int setting);  // 0 = the all-scenery wave
void pictureLevelMap(Canvas& c, int page);
void picturePlant(Canvas& c, int plant);
void pictureMainBackground(Canvas& c, int);
void pictureLevelCompleteBackground(Canvas& c, int);
void pictureLoadingBackground(Canvas& c, int);
void pictureLoadingFrame(Canvas& c, int frame);
void pictureSplashScreen(Canvas& c, int);

/// Level-button positions on the five-page strip, level n at index n − 1 (design units).
extern const Pt kLevelButtons[50];

/// The level map's plants: picture and the design position of its bottom middle on the strip.
struct PlantSpot {
    const char* picture;
    double x, y;
};
extern const PlantSpot kPlantSpots[15];

}  // namespace assetgen
