#pragma once
// Buttons, plates, stars, panels, popups with their texts, titles and the house-ad pictures.
#include "tools/assetgen/Canvas.hpp"

namespace assetgen {

/// The "Brackenwade" logo centred at (cx, cy), about `width` wide.
void drawLogo(cairo_t* cr, double cx, double cy, double width, bool leapingFish);

void pictureBackButton(Canvas& c, int);
void pictureHudButton(Canvas& c, int index);  // btn_0 .. btn_8
/// Power-up buttons 80 × 80, the bomb button 80 × 96, the three plates wide enough for their labels.
void hudButtonSize(int index, int& width, int& height);
void pictureLockButton(Canvas& c, int);
void pictureVideoButton(Canvas& c, int);
void pictureTargetFrame(Canvas& c, int);
void pictureLevelButton(Canvas& c, int);
void pictureArrowButton(Canvas& c, int dir);  // +1 next, -1 previous
void pictureLevelsTitle(Canvas& c, int);
void pictureMenuButton(Canvas& c, int index);      // 0 resume, 1 replay, 2 home
void pictureCompleteButton(Canvas& c, int index);  // 0 home, 1 replay, 2 next
void pictureMainPlayButton(Canvas& c, int);
void pictureMainPlayRing(Canvas& c, int);
void pictureMusicButton(Canvas& c, int on);
void pictureRateUs(Canvas& c, int);
void pictureTitle(Canvas& c, int);
void pictureCompletePanel(Canvas& c, int);
void pictureShade(Canvas& c, int);
void pictureEdgeMark(Canvas& c, int);
void pictureRewardPopup(Canvas& c, int);
void pictureOkButton(Canvas& c, int large);
void picturePowerUpPanel(Canvas& c, int);
/// index 0-3: first-time pictures, 4-7: on-demand, power-up index = index % 4.
void picturePowerUp(Canvas& c, int index);
void pictureVerdict(Canvas& c, int index);  // 0 congratulation, 1 good try, 2 failed
void pictureBombHint(Canvas& c, int);
void pictureHintPointer(Canvas& c, int);
void pictureHintBar(Canvas& c, int);
void pictureHintCard(Canvas& c, int);
void pictureHintZone(Canvas& c, int);
void pictureStar(Canvas& c, int lit);
void pictureMoreGames(Canvas& c, int);
void pictureGameIcon(Canvas& c, int game);
void pictureFullAd(Canvas& c, int);
void pictureAdClose(Canvas& c, int);
void pictureAdDownload(Canvas& c, int);
void pictureParticleStar(Canvas& c, int);
void pictureConfetti(Canvas& c, int);
/// The bomb's blast: one puff of flame that the smoke particles turn grey as they fade.
void pictureParticleFire(Canvas& c, int);

}  // namespace assetgen
