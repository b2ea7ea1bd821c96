/*
 * Defines the globals the screens share and the function that restarts them; a variable added here
 * needs a line in both places.
 */
#include "base/GameState.hpp"

#include "base/Config.hpp"

int whichLevel = 0;
int viewType = 0;
int SCORE = 0;
int totalStar = 0;
engine::Vec2 location;
float Scale_XY = 1.0f;
bool isIphone = false;
bool MUSIC = true;
int flgAds = 0;
bool isVideoRunning = false;
bool isMain_ScreenMG = false;
int FullAdsCNT = 1;
int isTotalGames = 2;
MoreGame* LC_moregame = nullptr;
std::string AppActivityClassName = GameConfig::defaults().hostActivityClass;

void resetGameState() {
    whichLevel = 0;
    viewType = 0;
    SCORE = 0;
    totalStar = 0;
    location = {};
    Scale_XY = 1.0f;
    isIphone = false;
    MUSIC = true;
    flgAds = 0;
    isVideoRunning = false;
    isMain_ScreenMG = false;
    FullAdsCNT = 1;
    isTotalGames = 2;
    LC_moregame = nullptr;
    // Start-up takes the built-in class path, but a reset takes the configuration in use, so the
    // configuration must be installed before the reset.
    AppActivityClassName = GameConfig::current().hostActivityClass;
}
