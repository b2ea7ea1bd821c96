#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Color.hpp"

namespace engine {

/// How a decoded picture is kept on the GPU. A picture of one colour needs no texture: it is
/// drawn as a quad of that colour, which blends to the same pixels. An opaque picture goes up in
/// 16-bit colour (RGB565, half the bytes); the rest stays RGBA, 8 bits a channel.
struct PictureForm {
    enum class Kind { Flat, Opaque565, Rgba };
    Kind kind = Kind::Rgba;
    Color4 color;  // Flat: the picture's one colour, alpha included

    /// Texture bytes of a width x height picture in this form (none for a flat one).
    std::size_t bytes(int width, int height) const;
};

/// Reads an RGBA picture (4 bytes a pixel, rows top-down) once and picks its form: Flat when
/// every pixel is the same, Opaque565 when every alpha is 255, else Rgba. An empty picture is
/// Rgba.
PictureForm choosePictureForm(const std::uint8_t* rgba, int width, int height);

/// The RGB565 texels (red in the top 5 bits) of an RGBA picture, alpha ignored, through a 4x4
/// ordered dither: each 4x4 block keeps the 8-bit picture's mean colour within a level, so a
/// smooth sky does not turn into bands. Black and white stay exact.
std::vector<std::uint16_t> packRgb565(const std::uint8_t* rgba, int width, int height);

}  // namespace engine
