#pragma once
// Everything that lives on or in the water: fish, big fish, junk, the boat and its crew, rods,
// hooks, nets, the bomb, bubbles and the landing splash.
#include "tools/assetgen/Canvas.hpp"

namespace assetgen {

constexpr int kSmallFishKinds = 8;
constexpr int kBigFishKinds = 6;

/// Small fish `kind` (0-7) facing left, swim frame 0 or 1, fitted into the box.
void drawSmallFish(cairo_t* cr, int kind, int frame, double x, double y, double w, double h);
/// Big fish `kind` (1-6) facing left, swim frame 0 or 1, fitted into the box.
void drawBigFish(cairo_t* cr, int kind, int frame, double x, double y, double w, double h);
/// Junk object `kind` (1-4: boot, tin can, bottle, tyre) centred in the box.
void drawJunk(cairo_t* cr, int kind, double x, double y, double w, double h);
/// A round black bomb with a lit fuse, centred at (cx, cy), body radius r.
void drawBombShape(cairo_t* cr, double cx, double cy, double r);

// Pictures named by the asset table (index as the table gives it).
void pictureFishFrame1(Canvas& c, int kind);
void pictureFishFrame2(Canvas& c, int kind);
void pictureFishIcon(Canvas& c, int kind);
void pictureBigFishFrame1(Canvas& c, int kind);
void pictureBigFishFrame2(Canvas& c, int kind);
void pictureJunk(Canvas& c, int kind);
void pictureBoat(Canvas& c, int);
void pictureHeroBack(Canvas& c, int);
void pictureHeroUp(Canvas& c, int);
void pictureRod(Canvas& c, int which);
void pictureHook(Canvas& c, int which);
void pictureRope(Canvas& c, int);
void pictureThrownNet(Canvas& c, int);
void pictureOpenNet(Canvas& c, int);
void pictureBomb(Canvas& c, int);
void pictureBubble(Canvas& c, int);
void pictureSplash(Canvas& c, int frame);

/// Where the rod pictures put their tip and their anchor, in picture pixels from the
/// bottom-left corner; shared with the previews so that both use one geometry.
struct RodGeometry {
    int width, height;
    double tipX, tipY;    // the line starts here
    double buttX, buttY;  // the handle end
};
RodGeometry rodGeometry(int which);

// Picture sizes that follow from the drawings (the fish fill their pictures edge to edge so
// that the hook's catch rectangle matches what the player sees).
void smallFishSize(int kind, int& width, int& height);
void bigFishSize(int kind, int& width, int& height);
void rodSize(int which, int& width, int& height);

}  // namespace assetgen
