#include "tools/assetgen/AssetTable.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "tools/assetgen/Creatures.hpp"
#include "tools/assetgen/Interface.hpp"
#include "tools/assetgen/Particles.hpp"
#include "tools/assetgen/Scenery.hpp"

#ifndef BW_FONT_SOURCE
#define BW_FONT_SOURCE "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
#endif

namespace assetgen {

namespace {

constexpr int kEffectKbps = 64;
constexpr int kMusicKbps = 96;

AssetRow picture(const char* pattern, int first, int last, int w, int h, void (*draw)(Canvas&, int),
                 double shown) {
    AssetRow r{pattern, first, last, Kind::Picture};
    r.width = w;
    r.height = h;
    r.draw = draw;
    r.shown = shown;
    return r;
}

AssetRow picture(const char* pattern, int first, int last, void (*size)(int, int&, int&),
                 void (*draw)(Canvas&, int), double shown) {
    AssetRow r{pattern, first, last, Kind::Picture};
    r.sizeOf = size;
    r.draw = draw;
    r.shown = shown;
    return r;
}

AssetRow one(const char* name, int index, int w, int h, void (*draw)(Canvas&, int), double shown) {
    return picture(name, index, index, w, h, draw, shown);
}

// How each picture is scaled where the game shows it (see Canvas.hpp).
constexpr double kUnit = kShownUnit;
constexpr double kFull = kShownFull;
constexpr double kSqueezed = kShownSqueezed;
constexpr double kSqueezedBg = kShownSqueezedBackground;
// Shown two ways: the panel at full scale under the pause menu and in the squeezed
// level-complete layer (1.25 and 0.975 across); drawn for between the two, each 13 % off.
const double kPanelBoth = std::sqrt(kShownFull * kShownSqueezed);
// Turning pictures (spinning particles, the play ring) cannot be squeezed ahead: the screen
// stretches them after they turn. They are drawn true.
constexpr double kTurning = 1.0;

AssetRow sound(const char* pattern, int first, int last, Kind kind, Samples (*synth)(int), int kbps) {
    AssetRow r{pattern, first, last, kind};
    r.synth = synth;
    r.kbps = kbps;
    return r;
}

AssetRow plist(const char* name, std::string (*text)()) {
    AssetRow r{name, 0, 0, Kind::Plist};
    r.text = text;
    return r;
}

AssetRow copy(const char* name, const char* source) {
    AssetRow r{name, 0, 0, Kind::Copy};
    r.source = source;
    return r;
}

std::string format(const char* pattern, int index) {
    const std::string p = pattern;
    const auto at = p.find("%d");
    if (at == std::string::npos) return p;
    return p.substr(0, at) + std::to_string(index) + p.substr(at + 2);
}

}  // namespace

const std::vector<AssetRow>& assetTable() {
    // Sizes are pixels. Each picture is drawn for how it shows on a 5:3 screen (kUnit, kFull,
    // kSqueezed, kSqueezedBg; Canvas.hpp), so that what is round is round there. Round buttons
    // are as wide as tall on screen. The backgrounds of the squeezed screens are 1280 wide:
    // shown 0.78 × 1.285 wide in the centred squeezed layer, they cover the window with room
    // to spare on both sides. The fish and junk keep the sizes the catch rules were balanced on.
    static const std::vector<AssetRow> table = {
        // play area: sceneries, water, creatures
        picture("bg_%d.png", 1, 5, 1024, 768, pictureBackground, kFull),
        one("wave_1.png", 0, 1224, 60, pictureWave, kFull),
        picture("bg_%d_wave.png", 1, 5, 1224, 60, pictureWave, kFull),
        picture("fish_%d_ani_1.png", 0, 7, smallFishSize, pictureFishFrame1, kUnit),
        picture("fish_%d_ani_2.png", 0, 7, smallFishSize, pictureFishFrame2, kUnit),
        picture("fish_%d.png", 0, 7, 100, 60, pictureFishIcon, kUnit),
        picture("big_fish_%d_ani_1.png", 1, 6, bigFishSize, pictureBigFishFrame1, kUnit),
        picture("big_fish_%d_ani_2.png", 1, 6, bigFishSize, pictureBigFishFrame2, kUnit),
        picture("dust_%d.png", 1, 4, 90, 72, pictureJunk, kUnit),
        one("bot.png", 0, 260, 120, pictureBoat, kUnit),
        one("pondle_back.png", 0, 90, 120, pictureHeroBack, kUnit),
        one("pondle_up.png", 0, 90, 120, pictureHeroUp, kUnit),
        picture("rod_%d.png", 1, 2, rodSize, pictureRod, kUnit),
        one("rod_1_huk.png", 1, 30, 45, pictureHook, kUnit),
        one("rod_2_huk.png", 2, 36, 45, pictureHook, kUnit),
        one("rope.png", 0, 3, 1, pictureRope, kUnit),
        one("zali_0.png", 0, 212, 170, pictureThrownNet, kUnit),
        one("zali_1.png", 1, 170, 170, pictureOpenNet, kUnit),
        one("bomb.png", 0, 96, 96, pictureBomb, kUnit),
        one("bubble.png", 0, 16, 16, pictureBubble, kFull),
        picture("water_ani_%d.png", 1, 6, 90, 90, pictureSplash, kUnit),
        one("particle_star.png", 0, 32, 32, pictureParticleStar, kTurning),
        one("particle_confetti.png", 0, 32, 32, pictureConfetti, kTurning),
        one("particle_fire.png", 0, 64, 64, pictureParticleFire, kTurning),
        // play area: head-up display, tutorial marks and popups
        one("back_button.png", 0, 80, 80, pictureBackButton, kUnit),
        picture("btn_%d.png", 0, 8, hudButtonSize, pictureHudButton, kUnit),
        one("lock_button.png", 0, 80, 80, pictureLockButton, kUnit),
        one("video_button.png", 0, 80, 80, pictureVideoButton, kUnit),
        one("fish_button.png", 0, 156, 110, pictureTargetFrame, kUnit),
        one("lineH.png", 0, 20, 300, pictureEdgeMark, kFull),
        one("black.png", 0, 1024, 768, pictureShade, kFull),
        one("level_complete_pop.png", 0, 600, 580, pictureCompletePanel, kPanelBoth),
        one("resume_button.png", 0, 290, 100, pictureMenuButton, kFull),
        one("replay_button.png", 1, 290, 100, pictureMenuButton, kFull),
        one("home_button.png", 2, 290, 100, pictureMenuButton, kFull),
        one("hint_got_pop.png", 0, 520, 380, pictureRewardPopup, kFull),
        one("ok_button_hint.png", 1, 220, 80, pictureOkButton, kUnit),
        one("ok_button.png", 0, 170, 64, pictureOkButton, kUnit),
        one("popup_ui.png", 0, 380, 330, picturePowerUpPanel, kUnit),
        one("1long_thred_1.png", 0, 340, 230, picturePowerUp, kUnit),
        one("1huk_2fish_catch.png", 1, 340, 230, picturePowerUp, kUnit),
        one("1electric_rod.png", 2, 340, 230, picturePowerUp, kUnit),
        one("1zali_catch_fish.png", 3, 340, 230, picturePowerUp, kUnit),
        one("long_thred_1.png", 4, 340, 230, picturePowerUp, kUnit),
        one("huk_2fish_catch.png", 5, 340, 230, picturePowerUp, kUnit),
        one("electric_rod.png", 6, 340, 230, picturePowerUp, kUnit),
        one("zali_catch_fish.png", 7, 340, 230, picturePowerUp, kUnit),
        one("bomb_pop.png", 0, 260, 96, pictureBombHint, kUnit),
        one("bomb_none_pop.png", 1, 340, 96, pictureBombHint, kUnit),
        // teaching: the first cast's pointer, the goal's bar, a new mode's card, the cast zone
        // (the tutorial zone's box: bg_1.png at 0.8 × 0.45 of full scale)
        one("hint_pointer.png", 0, 72, 100, pictureHintPointer, kUnit),
        one("hint_bar.png", 0, 700, 150, pictureHintBar, kUnit),
        one("hint_card.png", 0, 640, 420, pictureHintCard, kUnit),
        one("hint_zone.png", 0, 819, 346, pictureHintZone, kFull),
        // level selection
        picture("level_bg_%d.png", 1, 5, 1024, 768, pictureLevelMap, kFull),
        one("level_button.png", 0, 90, 90, pictureLevelButton, kUnit),
        one("level_star_up.png", 1, 30, 30, pictureStar, kUnit),
        one("level_star_back.png", 0, 30, 30, pictureStar, kUnit),
        one("next_button.png", 1, 80, 80, pictureArrowButton, kUnit),
        one("pre_button.png", -1, 80, 80, pictureArrowButton, kUnit),
        one("levels.png", 0, 380, 96, pictureLevelsTitle, kUnit),
        one("s1_plant_1.png", 0, 60, 110, picturePlant, kFull),
        one("s1_plant_2.png", 1, 80, 70, picturePlant, kFull),
        one("s1_plant_3.png", 2, 140, 150, picturePlant, kFull),
        one("s2_plant_1.png", 3, 110, 136, picturePlant, kFull),
        one("s2_plant_2.png", 4, 60, 100, picturePlant, kFull),
        one("s3_plant_1.png", 5, 90, 80, picturePlant, kFull),
        one("s3_plant_2.png", 6, 60, 80, picturePlant, kFull),
        one("s3_plant_3.png", 7, 90, 90, picturePlant, kFull),
        one("s3_plant_4.png", 8, 120, 160, picturePlant, kFull),
        one("s4_plant_1.png", 9, 90, 120, picturePlant, kFull),
        one("s4_plant_2.png", 10, 90, 80, picturePlant, kFull),
        one("s4_plant_3.png", 11, 90, 100, picturePlant, kFull),
        one("s5_plant_1.png", 12, 120, 180, picturePlant, kFull),
        one("s5_plant_2.png", 13, 80, 70, picturePlant, kFull),
        one("s5_plant_3.png", 14, 60, 90, picturePlant, kFull),
        // level complete (its layer is squeezed to 0.78)
        one("level_complete_bg.png", 0, 1280, 768, pictureLevelCompleteBackground, kSqueezedBg),
        one("star_up.png", 1, 140, 110, pictureStar, kSqueezed),
        one("star_back.png", 0, 140, 110, pictureStar, kSqueezed),
        picture("com_btn_%d.png", 0, 2, 133, 130, pictureCompleteButton, kSqueezed),
        one("congratulation.png", 0, 540, 110, pictureVerdict, kSqueezed),
        one("tex_1.png", 1, 500, 110, pictureVerdict, kSqueezed),
        one("tex_2.png", 2, 500, 130, pictureVerdict, kSqueezed),
        // main (squeezed too), splash and loading screens
        one("main_bg.png", 0, 1280, 768, pictureMainBackground, kSqueezedBg),
        one("title.png", 0, 900, 240, pictureTitle, kSqueezed),
        one("main_play_button.png", 0, 205, 200, pictureMainPlayButton, kSqueezed),
        one("main_play_button_round_ani.png", 0, 260, 260, pictureMainPlayRing, kTurning),
        one("music_on_button.png", 1, 82, 80, pictureMusicButton, kSqueezed),
        one("music_off_button.png", 0, 82, 80, pictureMusicButton, kSqueezed),
        one("QX_rateus_button.png", 0, 72, 70, pictureRateUs, kSqueezed),
        // fitted in the squeezed layer; the same picture, widened, fills the margin beside it
        one("SpaceScreenLandscape.png", 0, 1280, 768, pictureSplashScreen, kSqueezed),
        one("SpaceScreenPortrait.png", 0, 768, 1024, pictureSplashScreen, 1.0),
        one("Loading_BG.png", 0, 1024, 768, pictureLoadingBackground, kFull),
        picture("Loading_%d.png", 1, 3, 440, 170, pictureLoadingFrame, kFull),
        // house ads, on the squeezed screens
        one("CM_MG_Bg.png", 0, 160, 140, pictureMoreGames, kSqueezed),
        picture("CM_HC_Icon_%d.png", 1, 2, 100, 80, pictureGameIcon, kSqueezed),
        picture("MG_HC_FullAds_%d.png", 1, 1, 1280, 768, pictureFullAd, kSqueezedBg),
        one("CM_HC_Close.png", 0, 66, 64, pictureAdClose, kSqueezed),
        // narrow enough that the home button's spot (342, 210) stays on the ad picture, off this button
        one("CM_HC_Download.png", 0, 310, 84, pictureAdDownload, kSqueezed),
        // sounds and music
        sound("Button Tap.wav", 0, 0, Kind::Wav, soundButtonTap, 0),
        sound("Wrong_tap.wav", 0, 0, Kind::Wav, soundWrongTap, 0),
        sound("water_drop.mp3", 0, 0, Kind::Mp3, soundWaterDrop, kEffectKbps),
        sound("particle_SFX.mp3", 0, 0, Kind::Mp3, soundSparkle, kEffectKbps),
        sound("bomb.mp3", 0, 0, Kind::Mp3, soundBomb, kEffectKbps),
        sound("tap button.mp3", 0, 0, Kind::Mp3, soundTapButton, kEffectKbps),
        sound("cheer%d.mp3", 1, 15, Kind::Mp3, soundCheer, kEffectKbps),
        sound("cityscape.mp3", 0, 0, Kind::Mp3, musicMenu, kMusicKbps),
        sound("bg_sound.mp3", 0, 0, Kind::Mp3, musicLevel, kMusicKbps),
        // particle systems and the font
        plist("white_star.plist", particleStarBurst),
        plist("BombSmoke.plist", particleBombSmoke),
        plist("full_screen.plist", particleConfetti),
        copy("arial.ttf", BW_FONT_SOURCE),
    };
    return table;
}

std::vector<Job> expandTable() {
    std::vector<Job> jobs;
    for (const AssetRow& row : assetTable()) {
        for (int i = row.first; i <= row.last; ++i) jobs.push_back({format(row.pattern, i), &row, i});
    }
    return jobs;
}

bool makeAsset(const Job& job, const std::string& folder, std::string& error) {
    const AssetRow& row = *job.row;
    const std::string path = folder + "/" + job.name;
    bool ok = false;
    errno = 0;
    switch (row.kind) {
        case Kind::Picture: {
            int w = row.width, h = row.height;
            if (row.sizeOf) row.sizeOf(job.index, w, h);
            Canvas canvas(w, h, row.shown);
            row.draw(canvas, job.index);
            ok = canvas.savePng(path);
            break;
        }
        case Kind::Wav:
            ok = writeWav(path, row.synth(job.index));
            break;
        case Kind::Mp3:
            ok = writeMp3(path, row.synth(job.index), row.kbps);
            break;
        case Kind::Plist: {
            std::ofstream out(path, std::ios::binary);
            out << row.text();
            out.close();  // the last bytes reach the disk here, or fail to
            ok = !out.fail();
            break;
        }
        case Kind::Copy: {
            std::ifstream in(row.source, std::ios::binary);
            if (!in) {
                error = std::string("cannot read ") + row.source;
                return false;
            }
            std::ofstream out(path, std::ios::binary);
            out << in.rdbuf();
            out.close();
            ok = !out.fail();
            break;
        }
    }
    if (!ok) {
        // a full disk leaves a truncated file that would pass for a made one at the next build
        const int why = errno;
        error = "cannot write " + path + (why ? std::string(": ") + std::strerror(why) : std::string());
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
    }
    return ok;
}

}  // namespace assetgen
