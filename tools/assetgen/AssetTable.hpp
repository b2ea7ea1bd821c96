#pragma once
// The one table of every file the game names: its pattern, index range and how it is made.
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Sound.hpp"

namespace assetgen {

enum class Kind { Picture, Wav, Mp3, Plist, Copy };

struct AssetRow {
    /// File name; "%d" is replaced by each index of [first, last]. A name without "%d" with
    /// first = last passes that index to its maker (several files share one maker).
    const char* pattern;
    int first, last;
    Kind kind;
    int width = 0, height = 0;                  // pictures, in pixels
    double shown = kShownUnit;                  // pictures: how much wider than its pixels it shows (kShown*)
    void (*draw)(Canvas&, int) = nullptr;       // pictures
    void (*sizeOf)(int, int&, int&) = nullptr;  // pictures whose size follows the index
    Samples (*synth)(int) = nullptr;            // sounds
    int kbps = 0;                               // mp3
    std::string (*text)() = nullptr;            // property lists
    const char* source = nullptr;               // copied files
};

/// One file to make.
struct Job {
    std::string name;
    const AssetRow* row;
    int index;
};

const std::vector<AssetRow>& assetTable();
/// Every file of the table, in table order.
std::vector<Job> expandTable();
/// Makes one file in `folder`; false (with a message in `error`) when it fails.
bool makeAsset(const Job& job, const std::string& folder, std::string& error);

}  // namespace assetgen
