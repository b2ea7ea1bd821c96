/*
 * Builds the main screen's node tree and routes its touches and keys. init reads the global MUSIC
 * flag for the switch picture and the volumes, starts the looping music and the idle animations,
 * then registers the touch handlers and turns event dispatch back on. Buttons act when a touch
 * begins, not when it ends: play starts the burst and schedules newGame, the music switch flips
 * MUSIC and reapplies the volumes, and rate-us opens the configured store link.
 */
#include "screens/MainScreen.hpp"

#include "ads/MoreGame.hpp"
#include "ads/ObjClass.hpp"
#include "ads/Outside.hpp"
#include "ads/PushService.hpp"
#include "base/Config.hpp"
#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/SceneFlow.hpp"

using namespace engine;

namespace {

// Music and effect volumes follow MUSIC; the music itself never stops.
void applyMusicVolumes() {
    Audio& audio = Director::getInstance()->audio();
    // With MUSIC off the track keeps running at volume 0, so switching it back on picks the track
    // up where it has got to.
    audio.setBackgroundMusicVolume(MUSIC ? 0.5f : 0.f);
    audio.setEffectsVolume(MUSIC ? 1.f : 0.f);
}

}  // namespace

std::unique_ptr<Scene> MainScreen::createScene() {
    return sceneWithLayer<MainScreen>();
}

std::unique_ptr<MainScreen> MainScreen::create() {
    return createInitialised<MainScreen>();
}

bool MainScreen::init() {
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    const float m = uniformScale();

    isMain_ScreenMG = true;
    auto overlay = MoreGame::create();
    overlay->setName("moreGame");
    // At z 150 the overlay covers the nodes added at z 0; the play burst, at 1000, is drawn above
    // it.
    addChild(std::move(overlay), 150);
    setKeyboardEnabled(true);

    background = addChild(
        placedSprite("main_bg.png", Vec2{win.width / 2.f, win.height / 2.f}, unitX(), unitY(), "background"),
        0);

    // Started even when MUSIC is false; applyMusicVolumes then silences it.
    director->audio().playBackgroundMusic("cityscape.mp3", true);

    musicSwitch = addChild(placedSprite(MUSIC ? "music_on_button.png" : "music_off_button.png",
                                        designPos(-30, 710), m, m, "musicSwitch"),
                           0);
    applyMusicVolumes();

    title = addChild(placedSprite("title.png", designPos(512, 550), m, m, "title"), 0);
    // The bounce eases the whole 5.4 s sequence, not each step. Opacity, angle and scale end at
    // 255, 0 and m, so each repeat starts from the same pose.
    title->runAction(RepeatForever::create(EaseBounceInOut::create(
        Sequence::make(FadeTo::create(0.3f, 200), DelayTime::create(1.5f), FadeTo::create(0.3f, 255),
                       RotateTo::create(0.3f, -5.f), RotateTo::create(0.2f, 0.f), RotateTo::create(0.3f, 5.f),
                       RotateTo::create(0.2f, 0.f), ScaleTo::create(1.f, 1.05f * m), ScaleTo::create(1.f, m),
                       DelayTime::create(0.3f)))));

    playRing =
        addChild(placedSprite("main_play_button_round_ani.png", designPos(512, 280), m, m, "playRing"), 0);
    playRing->runAction(RepeatForever::create(RotateBy::create(10.f, 360.f)));

    playButton = addChild(placedSprite("main_play_button.png", designPos(512, 270), m, m, "playButton"), 0);
    playButton->runAction(RepeatForever::create(EaseBounceInOut::create(
        Sequence::make(ScaleTo::create(1.f, 1.05f * m), ScaleTo::create(1.f, m), DelayTime::create(0.3f)))));

    rateUsButton = addChild(
        placedSprite("QX_rateus_button.png", designPos(996, 710), unitX(), unitY(), "rateUsButton"), 0);

    auto burst = ParticleSystem::create("white_star.plist");
    burst->setPosition(playButton->getPosition());
    burst->setScale(m);
    burst->setName("playBurst");
    playBurst = addChild(std::move(burst), 1000);
    // Kept idle until a press on play calls resetSystem.
    playBurst->stopSystem();

    addTouchHandlers(
        this, [this](Touch& t) { return onTouchBegan(t); }, [this](Touch& t) { onTouchMoved(t); },
        [this](Touch& t) { onTouchEnded(t); });
    // the overlay switched input off while it was built
    director->getEventDispatcher().setEnabled(true);

    Call_Notification();
    ObjClass::ShowBannerAds();

    if (isIphone) squeezeLayer(this, background, true);
    return true;
}

void MainScreen::newGame() {
    follow(Exit::MainPlay);
}

void MainScreen::clickedSound() {
    playButtonTap();
}

void MainScreen::Call_Notification() {
    // The push service is optional: when none is set, the whole set-up is skipped.
    PushService* push = outside().push;
    if (!push) return;
    push->init();
    push->setSubscription(true);
    push->idsAvailable();
    push->enableInAppAlertNotification(false);
    push->promptLocation();
}

void MainScreen::pulse(Node* node) {
    const float m = uniformScale();
    node->runAction(pressPulse(m, m));
}

// The buttons' boxes are in layer coordinates, so the touch is converted first. They are tested in
// the order play, music, rate-us, and the first hit wins.
bool MainScreen::onTouchBegan(Touch& touch) {
    location = touchInLayer(touch, this);
    if (playButton->getBoundingBox().containsPoint(location)) {
        isMain_ScreenMG = false;
        clickedSound();
        pulse(playButton);
        // The 0.3 s delay leaves the pulse and the burst time to show before the screen starts to
        // fade.
        scheduleOnce(
            "newGame", [this](float) { newGame(); }, 0.3f);
        playBurst->resetSystem();
        playEffectOnce("particle_SFX.mp3");
    } else if (musicSwitch->getBoundingBox().containsPoint(location)) {
        pulse(musicSwitch);
        if (MUSIC) {
            // switching off plays no click
            musicSwitch->setTexture("music_off_button.png");
            MUSIC = false;
        } else {
            // the click is played before the effects volume comes back
            clickedSound();
            musicSwitch->setTexture("music_on_button.png");
            MUSIC = true;
        }
        // Reads MUSIC, so it must follow the flip: off sets music and effects to 0, on sets them
        // to 0.5 and 1.
        applyMusicVolumes();
    } else if (rateUsButton->getBoundingBox().containsPoint(location)) {
        ObjClass::MoreGameLink(GameConfig::current().storeLink1);
    }
    return true;
}

void MainScreen::onTouchMoved(Touch& touch) {
    location = touchInLayer(touch, this);
}

void MainScreen::onTouchEnded(Touch& touch) {
    location = touchInLayer(touch, this);
}

void MainScreen::onKeyReleased(int keyCode) {
    if (!isBackKey(keyCode)) return;
    // the exit decision belongs to the host activity
    ObjClass::exitGame();
}
