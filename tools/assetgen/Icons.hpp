#pragma once
// Button bodies, panels and the small white icons drawn on them.
#include "tools/assetgen/Canvas.hpp"

namespace assetgen {

/// A round glossy button: drop shadow, darker rim, gradient face, highlight.
void roundButton(cairo_t* cr, double cx, double cy, double r, const Rgb& base);
/// A rounded-rectangle glossy button.
void pillButton(cairo_t* cr, double x, double y, double w, double h, const Rgb& base);
/// A framed panel: shadow, thick border, light body, inner highlight line.
void panel(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& body,
           const Rgb& border);

// Icons centred at (cx, cy), s = half their size; white (or coloured) with a dark outline.
void iconPause(cairo_t* cr, double cx, double cy, double s, const Rgb& outline);
void iconPlay(cairo_t* cr, double cx, double cy, double s, const Rgb& outline);
void iconHome(cairo_t* cr, double cx, double cy, double s, const Rgb& outline);
void iconReplay(cairo_t* cr, double cx, double cy, double s, const Rgb& outline);
/// The way back: an arrow curling round to point left.
void iconBack(cairo_t* cr, double cx, double cy, double s, const Rgb& outline);
/// dir +1 points right, -1 left.
void iconArrow(cairo_t* cr, double cx, double cy, double s, int dir, const Rgb& outline);
void iconMusic(cairo_t* cr, double cx, double cy, double s, bool off, const Rgb& outline);
void iconLock(cairo_t* cr, double cx, double cy, double s);
void iconSpool(cairo_t* cr, double cx, double cy, double s);
void iconDoubleHook(cairo_t* cr, double cx, double cy, double s);
void iconBolt(cairo_t* cr, double cx, double cy, double s);
void iconNet(cairo_t* cr, double cx, double cy, double s);
void iconHook(cairo_t* cr, double cx, double cy, double s);
void iconClock(cairo_t* cr, double cx, double cy, double s);
void iconTrophy(cairo_t* cr, double cx, double cy, double s);
void iconClose(cairo_t* cr, double cx, double cy, double s, const Rgb& outline);
void iconDownload(cairo_t* cr, double cx, double cy, double s, const Rgb& outline);
void iconVideo(cairo_t* cr, double cx, double cy, double s, const Rgb& outline);
/// A five-pointed star, gold when `lit`, a dark slot otherwise.
void iconStar(cairo_t* cr, double cx, double cy, double r, bool lit);

}  // namespace assetgen
