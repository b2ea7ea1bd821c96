#pragma once

namespace engine {

/// The game's 5:3 picture inside a window of any shape: the largest 5:3 rectangle that fits,
/// centred, in whole pixels, with bars on the two other sides. Window pixels, origin top-left
/// (as window systems give mouse and touch positions).
struct Letterbox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    /// The box for a window of windowWidth x windowHeight pixels and a picture of aspectWidth :
    /// aspectHeight. A window of that shape (within a pixel of rounding) is filled edge to edge;
    /// an empty window gives an empty box.
    static Letterbox fit(int windowWidth, int windowHeight, int aspectWidth = 5, int aspectHeight = 3) {
        Letterbox box;
        if (windowWidth <= 0 || windowHeight <= 0 || aspectWidth <= 0 || aspectHeight <= 0) return box;
        const long long w = windowWidth;
        const long long h = windowHeight;
        // wider than the picture: full height, bars left and right; otherwise bars above and below
        if (w * aspectHeight > h * aspectWidth) {
            box.height = windowHeight;
            box.width = static_cast<int>((h * aspectWidth + aspectHeight / 2) / aspectHeight);
        } else {
            box.width = windowWidth;
            box.height = static_cast<int>((w * aspectHeight + aspectWidth / 2) / aspectWidth);
        }
        // a side one pixel short of the window's is rounding, not a bar
        if (windowWidth - box.width <= 1) box.width = windowWidth;
        if (windowHeight - box.height <= 1) box.height = windowHeight;
        box.x = (windowWidth - box.width) / 2;
        box.y = (windowHeight - box.height) / 2;
        return box;
    }

    /// Whether a window point (pixels, top-left origin) lies on the picture, edges included.
    bool contains(float px, float py) const {
        return px >= static_cast<float>(x) && py >= static_cast<float>(y) &&
               px <= static_cast<float>(x + width) && py <= static_cast<float>(y + height);
    }
    /// A window point in the picture's own pixels (top-left origin); points on the bars map
    /// outside 0..width x 0..height.
    void toPicture(float px, float py, float& outX, float& outY) const {
        outX = px - static_cast<float>(x);
        outY = py - static_cast<float>(y);
    }
};

}  // namespace engine
