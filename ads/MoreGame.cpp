/*
 * Builds the overlay once in init and afterwards runs it from taps, two timers and the host
 * screen's calls to Show_LiveAds. Taps end in Goto_Game, which picks the store link, while the ad
 * panel moves between its place below the screen and the origin. The icon's tag is the shared
 * state: the flip advances it together with the picture, and a tap reads it to choose the game.
 * Each slide switches the app's input off first and on again as its last step, so the two calls
 * must stay paired.
 */
#include "ads/MoreGame.hpp"

#include "ads/ObjClass.hpp"
#include "base/Config.hpp"
#include "base/GameState.hpp"
#include "base/Layout.hpp"

using namespace engine;

namespace {

// the panel waits this far below the screen (layer points) until the house ad slides in
constexpr float kPanelBelow = -2000.f;

// Ownership passes to the caller, who moves the item into a menu. A null action makes an item that
// does nothing when tapped, as the full-screen picture needs.
std::unique_ptr<MenuItemImage> overlayItem(const char* picture, MenuItemImage::Callback action,
                                           const char* name) {
    auto item = pictureItem(picture, std::move(action), name);
    setFullScale(item.get());
    return item;
}

}  // namespace

std::unique_ptr<MoreGame> MoreGame::create() {
    return createInitialised<MoreGame>();
}

bool MoreGame::init() {
    const Size win = Director::getInstance()->getWinSize();

    auto button = overlayItem(
        "CM_MG_Bg.png", [this](Node*) { Click_MoreGame(); }, "moreGamesButton");
    button->setPosition(designPos(90, 211));
    auto buttonMenu = menuAtOrigin("moreGamesMenu");
    // The raw pointer comes from addItem because the move empties the local one. The icon below
    // needs it, for its centre and as its parent.
    moreGamesButton = buttonMenu->addItem(std::move(button));
    moreGamesMenu = addChild(std::move(buttonMenu), 0);

    auto icon = Sprite::create(fmt("CM_HC_Icon_%d.png", 1));
    const Size buttonSize = moreGamesButton->getContentSize();
    // The icon is the button's child, so this is in the button's own coordinates: half its width
    // and height is the centre.
    icon->setPosition(buttonSize.width / 2.f, buttonSize.height / 2.f);
    icon->setName("gameIcon");
    gameIcon = moreGamesButton->addChild(std::move(icon));
    // the icon itself tells which game it shows
    gameIcon->setTag(1);

    // only the main screen shows the button; elsewhere it is invisible and takes no touches
    if (!isMain_ScreenMG) moreGamesMenu->setVisible(false);

    auto panel = Layer::create();
    panel->setName("adPanel");
    adPanel = addChild(std::move(panel), 10);
    adPanel->setPositionY(kPanelBelow);

    auto picture = overlayItem(fmt("MG_HC_FullAds_%d.png", 1).c_str(), nullptr, "fullAdPicture");
    picture->setPosition(win.width / 2.f, win.height / 2.f);
    auto pictureMenu = menuAtOrigin("fullAdMenu");
    fullAdPicture = pictureMenu->addItem(std::move(picture));
    fullAdMenu = adPanel->addChild(std::move(pictureMenu), 0);

    auto close = overlayItem(
        "CM_HC_Close.png", [this](Node*) { Click_FullAdClose(); }, "closeButton");
    close->setPosition(designPos(979, 725));
    auto download = overlayItem(
        "CM_HC_Download.png", [this](Node*) { Click_FullAdDownload(); }, "downloadButton");
    download->setPosition(win.width / 2.f, 178.f * unitY());
    auto buttonsMenu = menuAtOrigin("adButtonsMenu");
    closeButton = buttonsMenu->addItem(std::move(close));
    downloadButton = buttonsMenu->addItem(std::move(download));
    adButtonsMenu = adPanel->addChild(std::move(buttonsMenu), 0);

    // One flip takes 0.1 + 0.1 = 0.2 s, so it is over well before the next one starts.
    schedule(
        "MoreGame_Effect", [this](float dt) { MoreGame_Effect(dt); }, 2.0f);

    // Multiplies the scale that overlayItem has set instead of replacing it, and widens the
    // picture only.
    if (isIphone) fullAdPicture->setScaleX(fullAdPicture->getScaleX() * 1.285f);

    // the hosting screen switches input on again later in its own construction
    Touch_Disable();
    // The name is the key by which Click_ShowFullAds cancels this timer, so both strings must
    // match.
    scheduleOnce(
        "Touch_Enable", [this](float) { Touch_Enable(); }, 1.0f);
    return true;
}

// The first back key press also switches off this layer's key input; other keys leave it on.
void MoreGame::onKeyReleased(int keyCode) {
    if (!isBackKey(keyCode)) return;
    setKeyboardEnabled(false);
}

void MoreGame::Show_LiveAds() {
    // Starting from 1, the calls see 1, 2 and 3 and show the interstitial; the fourth sees 4, and
    // 4 % 4 is 0.
    if (FullAdsCNT % 4 != 0) {
        ++FullAdsCNT;
        ObjClass::ShowadmobFullAd();
    } else {
        // 0, not 1: from now on every call shows the house ad
        FullAdsCNT = 0;
        Click_ShowFullAds();
    }
}

void MoreGame::Click_ShowFullAds() {
    // the level-complete screen asks at 1 s, the same frame in which the construction's
    // switch-on falls due: the slide switches input on itself when it ends
    unschedule("Touch_Enable");
    Touch_Disable();
    // The sequence runs in order, so input returns only when the panel has reached the origin.
    adPanel->runAction(
        Sequence::make(MoveTo::create(0.5f, Vec2{0.f, 0.f}), CallFunc::create([this] { Touch_Enable(); })));
}

void MoreGame::Click_FullAdClose() {
    Tap_Sound();
    Touch_Disable();
    adPanel->runAction(Sequence::make(MoveTo::create(0.5f, Vec2{0.f, kPanelBelow * unitY()}),
                                      CallFunc::create([this] { Touch_Enable(); })));
}

void MoreGame::Click_FullAdDownload() {
    Tap_Sound();
    Goto_Game(1);
}

void MoreGame::Click_MoreGame() {
    Tap_Sound();
    Goto_Game(gameIcon->getTag());
}

void MoreGame::Goto_Game(int index) {
    const GameConfig& config = GameConfig::current();
    if (index == 1) {
        ObjClass::MoreGameLink(config.storeLink2);
    } else if (index == 2) {
        ObjClass::MoreGameLink(config.storeLink3);
    }
}

void MoreGame::MoreGame_Effect(float) {
    gameIcon->runAction(Sequence::make(ScaleTo::create(0.1f, 0.f, 1.f),
                                       CallFunc::create([this] { MoreGame_TextureChanage(); }),
                                       ScaleTo::create(0.1f, 1.f, 1.f)));
}

// Runs while the icon is scaled to zero width, which hides the change. With isTotalGames at 2, tag
// 1 becomes 2 and 2 goes back to 1. Each index needs its own icon picture, and a branch in
// Goto_Game to open a store page.
void MoreGame::MoreGame_TextureChanage() {
    const int shown = gameIcon->getTag();
    const int next = shown < isTotalGames ? shown + 1 : 1;
    gameIcon->setTag(next);
    gameIcon->setTexture(fmt("CM_HC_Icon_%d.png", next));
}

void MoreGame::Touch_Disable() {
    Director::getInstance()->getEventDispatcher().setEnabled(false);
}

void MoreGame::Touch_Enable() {
    Director::getInstance()->getEventDispatcher().setEnabled(true);
}

void MoreGame::Tap_Sound() {
    playEffectOnce("tap button.mp3");
}
