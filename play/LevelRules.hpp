#pragma once
#include "engine/core/Vec2.hpp"

/// Everything that differs between levels, derived from the level index alone.
struct LevelRule {
    int viewType;            // -1 plain, 0 two-fish hook, 1 catch count, 2 net
    int setting;             // scenery 1 to 5
    int timeLimit;           // seconds
    int scoreTarget;         // L·20 + 50
    int targets;             // catch-count levels: L / 2 + 5; else 0
    const char* rodPicture;  // nullptr in net levels
    const char* hookPicture;
    engine::Vec2 hookAnchor;
    engine::Vec2 rodHookRaw;      // in the boat
    engine::Vec2 flyingHookHome;  // where the hook rests and comes home to, in design points
    engine::Vec2 hookRelease;     // where a let-go catch is thrown back, in design points
    engine::Vec2 ropeTop;
    int firstPopup;  // power-up index 0 to 3 introduced by this level, or -1
};

/// The rules of level index 0 to 49 (out-of-range indices are clamped).
LevelRule levelRule(int levelIndex);
