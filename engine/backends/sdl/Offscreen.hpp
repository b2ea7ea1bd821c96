#pragma once
#include <string>

#include "engine/backends/sdl/OffscreenCanvas.hpp"

namespace engine {

/// Draws the director's current frame at width × height pixels with SDL's software renderer
/// and the director's asset source, and saves it as a PNG at `path` (opaque RGBA). Advances
/// no time, delivers no input and needs no display: call it between frames, any number of
/// times. Returns false (and leaves no file) when the canvas cannot be made or the file
/// cannot be written.
bool renderFrameToPng(const std::string& path, int width, int height);

}  // namespace engine
