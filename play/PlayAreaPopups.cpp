// The rewarded video's poll and reward popup, and the power-up explanation popups.
#include "ads/ObjClass.hpp"
#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/StoredProgress.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

namespace {

constexpr const char* kTimerKey = "Timer";
constexpr const char* kPollKey = "funBombGet";
// what a video watched to the end adds to the stored stock
constexpr int kRewardBombs = 2;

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

std::unique_ptr<MenuItemImage> popupItem(const char* picture, MenuItemImage::Callback action,
                                         const char* name) {
    auto item = MenuItemImage::create(picture, picture, std::move(action));
    item->setName(name);
    return item;
}

}  // namespace

void PlayArea::setTouchOn() {
    Director::getInstance()->getEventDispatcher().setEnabled(true);
}

void PlayArea::startRewardedVideo() {
    clickedSound();
    videoButton->runAction(pressPulse(unitX() * Scale_XY, unitY()));
    flgAds = 0;
    isVideoRunning = false;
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
        return;
    }
    // the reward may already be overwritten by the closing event: isVideoRunning keeps it
    if (isVideoRunning || flgAds == 1) {
        videoButton->setOpacity(100);
        isVideoRunning = false;
        flgAds = 0;
        // stored before the popup's OK re-reads the stock
        addToStoredInt("globleBomb", kRewardBombs);
        funHintPopup();
        unschedule(kPollKey);
        schedule(
            kTimerKey, [this](float dt) { Timer(dt); }, 1.0f);
    } else if (flgAds == 2) {
        videoButton->setOpacity(255);
        flgAds = 0;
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

    auto ok = popupItem(
        "ok_button_hint.png", [this](Node*) { ResumeBtnClicked1(); }, "okButton");
    setUnitScale(ok.get());
    ok->setPosition(designPos(512, 220));
    auto menu = Menu::create();
    menu->setPosition(0.f, 0.f);
    menu->setName("popupMenu");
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
    auto shade = popupItem("black.png", close, "popupItem2");
    setFullScale(shade.get());
    shade->setPosition(designPos(512, 384));

    auto panel = popupItem("popup_ui.png", nullptr, "popupItem3");
    auto picture = popupItem(firstTime ? row.firstTime : row.onDemand, close, "popupItem1");
    panel->setPosition(designPos(row.x, 530));
    picture->setPosition(designPos(row.x, 530));
    setUnitScale(panel.get());
    setUnitScale(picture.get());

    auto ok = popupItem("ok_button.png", close, "okButton");
    setUnitScale(ok.get());
    ok->setPosition(picture->getPosition() + Vec2{60.f * unitX(), -110.f * unitY()});

    // later items lie on top: OK and the picture close, the panel holds, the shade closes
    auto menu = Menu::create();
    menu->setPosition(0.f, 0.f);
    menu->setName("popupMenu");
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
}
