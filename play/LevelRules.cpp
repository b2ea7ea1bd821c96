#include "play/LevelRules.hpp"

#include <algorithm>

namespace {

int playMode(int L) {
    if (L <= 3 || L == 5) return -1;
    if (L == 4 || L == 6 || L == 12 || L == 14) return 1;
    if (L <= 13) return 0;  // 7 to 11 and 13
    if (L <= 18) return 2;
    // from level 19 on: two-fish hook, catch count, net, over and over
    return (L - 19) % 3;
}

int scenery(int L) {
    if (L <= 2) return L + 1;
    if (L == 49) return 4;
    return (L + 1) % 5 + 1;
}

}  // namespace

LevelRule levelRule(int levelIndex) {
    const int L = std::clamp(levelIndex, 0, 49);
    LevelRule rule{};
    rule.viewType = playMode(L);
    rule.setting = scenery(L);
    rule.timeLimit = 80 + 20 * (L / 10);
    rule.scoreTarget = L * 20 + 50;
    rule.targets = rule.viewType == 1 ? L / 2 + 5 : 0;
    rule.rodPicture = rule.viewType == 2 ? nullptr : (L <= 10 ? "rod_1.png" : "rod_2.png");
    const bool twoFishHook = rule.viewType == 0;
    rule.hookPicture = twoFishHook ? "rod_2_huk.png" : "rod_1_huk.png";
    rule.hookAnchor = twoFishHook ? engine::Vec2{0.5f, 1.f} : engine::Vec2{0.15f, 1.f};
    // the longer rod of the later levels holds its hook higher and further out
    if (L <= 10) {
        rule.rodHookRaw = {-66.f, 148.f};
        rule.flyingHookHome = {310.f, 605.f};
        rule.hookRelease = {296.f, 300.f};
        rule.ropeTop = {310.f, 608.f};
    } else {
        rule.rodHookRaw = {-55.f, 210.f};
        rule.flyingHookHome = {323.f, 668.f};
        rule.hookRelease = {308.f, 300.f};
        rule.ropeTop = {322.f, 667.f};
    }
    // the levels that introduce long thread, two-fish hook, electric rod and net
    constexpr int kIntroducedAt[4] = {3, 7, 11, 15};
    rule.firstPopup = -1;
    for (int p = 0; p < 4; ++p) {
        if (L == kIntroducedAt[p]) rule.firstPopup = p;
    }
    return rule;
}
