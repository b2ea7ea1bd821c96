#pragma once
// Sound effects and music loops synthesised in code, written as 16-bit PCM WAV or as MP3.
#include <string>
#include <vector>

namespace assetgen {

struct Samples {
    int rate = 44100;
    std::vector<float> data;  // mono, -1 .. 1
};

/// 16-bit PCM mono; false, with errno telling why and no partial file left, when the file
/// cannot be written whole (a full disk included).
bool writeWav(const std::string& path, const Samples& s);
/// LAME, mono, constant bit rate; false when encoding fails or, as for writeWav, writing.
bool writeMp3(const std::string& path, const Samples& s, int kbps);

Samples soundButtonTap(int);
Samples soundWrongTap(int);
Samples soundWaterDrop(int);
Samples soundSparkle(int);
Samples soundBomb(int);
Samples soundTapButton(int);
Samples musicMenu(int);
Samples musicLevel(int);
/// Cheer `index` (1-15): a short fanfare over a cheering crowd, each its own.
Samples soundCheer(int index);

}  // namespace assetgen
