#pragma once
// What the device-side test sees of SDL: the test program is linked with --wrap for a few SDL
// functions (tests/android/CMakeLists.txt), and these wrappers, on SDL's thread, keep a copy of
// each frame as it is shown, the textures made and drawn, and stand in for a phone that loses
// its GL context: when the loop receives SDL_RENDER_DEVICE_RESET or SDL_RENDER_TARGETS_RESET,
// every texture alive is emptied first, as the lost context empties them.
#include <cstdint>
#include <vector>

namespace spy {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // ARGB8888, rows top-down
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Reset {
    Frame before;                // the last frame shown before the reset arrived
    Frame after;                 // the first frame shown after it
    int texturesLost = 0;        // textures alive (and emptied) when it arrived
    int staleDraws = 0;          // draws with an emptied texture since then, up to that frame
    int texturesDrawnAfter = 0;  // distinct textures the first frame after it drew
};

/// Frames shown so far.
long framesShown();
/// The last frame shown.
Frame lastFrame();
/// Resets delivered to the loop, and whether the first frame after the last one is in.
int resetsDelivered();
bool resetDone();
Reset lastReset();

/// Textures made through SDL_CreateTextureFromSurface and not destroyed, and the same count
/// and whether SDL_ttf was still up when SDL_DestroyRenderer was last called.
int liveTextures();
int liveTexturesAtRendererEnd();
bool ttfUpAtRendererEnd();

/// Arms a check of the next frame shown: SDL's thread stops inside SDL_RenderPresent until
/// presentReached() has been answered with presentLeave() (or 10 s have passed).
void armPresentHold();
bool waitForPresentHold(double seconds);
void leavePresent();
/// Whether the last held present was let go by leavePresent() rather than by the timeout.
bool presentLeftInTime();

}  // namespace spy
