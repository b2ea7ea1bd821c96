#pragma once
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/nodes/Label.hpp"

namespace engine {
namespace detail {

/// What a renderer's cached picture of a label was drawn from; a renderer keeps one per label
/// beside its own texture and draws the label again when `refresh` says so.
struct LabelRaster {
    bool built = false;
    unsigned revision = 0;
    std::string text;
    std::string font;
    int pixelSize = 0;
    /// The renderer's frame count when the label was last drawn (see dropStaleLabels).
    unsigned long long lastUsed = 0;

    /// The label's font size in output pixels: labels are drawn at the output's resolution, so
    /// stretched outputs keep sharp text. At least 1.
    static int pixelSizeFor(const Label& label, float scaleX, float scaleY) {
        return std::max(1, static_cast<int>(std::lround(label.getFontSize() * std::max(scaleX, scaleY))));
    }

    /// True when the cached picture no longer shows the label at that size; it then records what
    /// the new picture is drawn from. The text is compared too: another label may later live at
    /// the same address.
    bool refresh(const Label& label, int size) {
        if (built && revision == label.getRevision() && pixelSize == size && text == label.getString() &&
            font == label.getFontFile())
            return false;
        built = true;
        revision = label.getRevision();
        text = label.getString();
        font = label.getFontFile();
        pixelSize = size;
        return true;
    }
};

}  // namespace detail

}  // namespace engine
