#pragma once
// The process-wide game state: plain globals through which the screens hand values to each
// other. None of them is saved; only the stored keys survive a restart.
#include <string>

#include "engine/core/Vec2.hpp"

class MoreGame;

extern int whichLevel;        // current level index, 0 to 49
extern int viewType;          // play mode: -1 plain, 0 two-fish hook, 1 catch count, 2 net
extern int SCORE;             // result of the level just played
extern int totalStar;         // rating of the level just completed, while its screen is built
extern engine::Vec2 location; // last touch, in the node space of the layer that got it
extern float Scale_XY;        // extra horizontal factor of the unit scale
extern bool isIphone;         // squeezed layout variant
extern bool MUSIC;            // music and effects switched on
extern int flgAds;            // code of the last ad-service event
extern bool isVideoRunning;   // the rewarded video granted its reward
extern bool isMain_ScreenMG;  // the house-ad overlay being built belongs to the main screen
extern int FullAdsCNT;        // cycle counter of the house-ad overlay
extern int isTotalGames;      // number of promoted games the overlay cycles through
extern MoreGame* LC_moregame; // house-ad overlay of the level-complete screen (non-owning)
extern std::string AppActivityClassName;  // class whose static methods the native part calls

/// Puts every variable back to its initial value (a new process; tests).
void resetGameState();
