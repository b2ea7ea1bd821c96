#pragma once
// Looking at what was made: a contact sheet of every picture, and mock-ups of the screens that
// place the pictures at their design positions, scales and anchors.
#include <string>
#include <vector>

namespace assetgen {

/// Every picture of `names` found in `folder`, in a labelled grid.
bool writeContactSheet(const std::string& folder, const std::vector<std::string>& names,
                       const std::string& out);
/// One PNG per screen mock-up into `outFolder`; returns how many were written.
int writePreviews(const std::string& folder, const std::string& outFolder);

}  // namespace assetgen
