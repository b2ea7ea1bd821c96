// The rewarded video's poll and reward popup, and the power-up explanation popups.
#include "ads/ObjClass.hpp"
#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/RewardedVideo.hpp"
#include "base/StoredProgress.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

namespace {

constexpr const char* kTimerKey = "Timer";
constexpr const char* kPollKey = "funBombGet";

struct PowerUpPicture {
    const char* firstTime;
    const char* onDemand;
    float x;
};

// by lock index: long thread, two-fish hook, electric rod, net
constexpr PowerUpPicture kPowerUps[4] = {
    {"1long_thred_1.png", "long_thred_1.png", 210.f},
    {"1huk_2fish_catch.png", "huk_2fish_catch.png", 300.f},
    {"1electric_rod.png", "electric_rod.png", 390.f},
    {"1zali_catch_fish.png", "zali_catch_fish.png", 480.f},
};

}  // namespace

void PlayArea::setTouchOn() {
    Director::getInstance()->getEventDispatcher().setEnabled(true);
}

void PlayArea::startRewardedVideo() {
    clickedSound();
    videoButton->runAction(pressPulse(unitX() * Scale_XY, unitY()));
    flgAds = 0;
    isVideoRunning = false;
    // the reward is stored by the listener when it comes; this level shows it while it polls
    RewardedVideo::requested(this, [this] { return !isFrozen() && isScheduled(kPollKey); });
    // a second touch while waiting only re-sets the same schedule
    schedule(
        kPollKey, [this](float dt) { funBombGet(dt); }, 0.f);
    ObjClass::rewardAd();
}

void PlayArea::funBombGet(float) {
    // A level that has ended or is fading out keeps no video offer: a popup would pause the
    // director under a hand-over that no touch can reach, and a restarted countdown would end
    // the level again over the next screen.
    if (isScheduled("lvlComplete") || getParent() != Director::getInstance()->getCurrentScene()) {
        unschedule(kPollKey);
        RewardedVideo::stopWatching(this);
        return;
    }
    // the reward may already be overwritten by the closing event: isVideoRunning keeps it
    if (isVideoRunning || flgAds == 1) {
        videoButton->setOpacity(100);
        isVideoRunning = false;
        flgAds = 0;
        // the listener stored the bombs as the reward came, before the popup's OK re-reads them
        funHintPopup();
        unschedule(kPollKey);
        schedule(
            kTimerKey, [this](float dt) { Timer(dt); }, 1.0f);
    } else if (flgAds == 2) {
        videoButton->setOpacity(255);
        flgAds = 0;
        RewardedVideo::refused();
        unschedule(kPollKey);
        schedule(
            kTimerKey, [this](float dt) { Timer(dt); }, 1.0f);
    } else if (flgAds == 3) {
        // the countdown stands still while the video covers the game
        unschedule(kTimerKey);
    }
}

void PlayArea::funHintPopup() {
    addPopupShade();
    const Size win = Director::getInstance()->getWinSize();

    rewardPanel = addChild(placedSprite("hint_got_pop.png", Vec2{win.width / 2.f, 410.f * unitY()}, unitX(),
                                        unitY(), "rewardPanel"),
                           150);

    auto ok = pictureItem(
        "ok_button_hint.png", [this](Node*) { ResumeBtnClicked1(); }, "okButton");
    setUnitScale(ok.get());
    ok->setPosition(designPos(512, 220));
    auto menu = menuAtOrigin("popupMenu");
    okButton = menu->addItem(std::move(ok));
    openPopup(std::move(menu));
}

void PlayArea::ResumeBtnClicked1() {
    closePopup({popupShadeMenu, rewardPanel, popupMenu});
    setTouchOn();
    bombLabel->setString(fmt("%d", storedInt("globleBomb")));
}

namespace {

// The first lock marked 254, or -1.
int markedLock(const std::array<Sprite*, 4>& locks) {
    for (int i = 0; i < 4; ++i) {
        if (locks[i] && locks[i]->getOpacity() == 254) return i;
    }
    return -1;
}

// Shared by both power-up popups; they differ only in the picture.
void openPowerUpPopup(PlayArea& area, bool firstTime) {
    const int index = markedLock(area.lockButtons);
    if (index < 0) return;  // nothing marked: no explanation to show
    const PowerUpPicture& row = kPowerUps[index];
    area.clickedSound();

    auto close = [&area](Node*) { area.ResumeBtnClicked2(); };
    auto shade = pictureItem("black.png", close, "popupItem2");
    setFullScale(shade.get());
    shade->setPosition(designPos(512, 384));

    auto panel = pictureItem("popup_ui.png", nullptr, "popupItem3");
    auto picture = pictureItem(firstTime ? row.firstTime : row.onDemand, close, "popupItem1");
    panel->setPosition(designPos(row.x, 530));
    picture->setPosition(designPos(row.x, 530));
    setUnitScale(panel.get());
    setUnitScale(picture.get());

    auto ok = pictureItem("ok_button.png", close, "okButton");
    setUnitScale(ok.get());
    ok->setPosition(picture->getPosition() + Vec2{60.f * unitX(), -110.f * unitY()});

    // later items lie on top: OK and the picture close, the panel holds, the shade closes
    auto menu = menuAtOrigin("popupMenu");
    area.popupItem2 = menu->addItem(std::move(shade));
    area.popupItem3 = menu->addItem(std::move(panel));
    area.popupItem1 = menu->addItem(std::move(picture));
    area.okButton = menu->addItem(std::move(ok));
    area.openPopup(std::move(menu));
}

}  // namespace

void PlayArea::informativePopup1() {
    openPowerUpPopup(*this, true);
}

void PlayArea::informativePopup() {
    openPowerUpPopup(*this, false);
}

void PlayArea::ResumeBtnClicked2() {
    closePopup({popupMenu});
    for (Sprite* lock : lockButtons) {
        if (lock) lock->setOpacity(255);
    }
    // a level that brings a power-up and a new mode explains the mode next
    if (pendingModeCard >= 0) {
        const int mode = pendingModeCard;
        pendingModeCard = -1;
        modeCardPopup(mode);
    }
}
