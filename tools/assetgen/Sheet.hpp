#pragma once
// Looking at what was made: a contact sheet of every picture, and mock-ups of the screens that
// place the pictures at their design positions, scales and anchors.
#include <string>
#include <vector>

namespace assetgen {

/// A picture's name and how many times wider than its pixels it shows on a 5:3 screen.
struct SheetPicture {
    std::string name;
    double shown = 1.0;
};

/// Every picture of `pictures` found in `folder`, in a labelled grid, each as it shows on a
/// 5:3 screen (widened by its `shown`).
bool writeContactSheet(const std::string& folder, const std::vector<SheetPicture>& pictures,
                       const std::string& out);
/// One PNG per screen mock-up into `outFolder`, as a 1280 x 768 (5:3) screen shows the 1024 x
/// 768 design; returns how many were written.
int writePreviews(const std::string& folder, const std::string& outFolder);

}  // namespace assetgen
