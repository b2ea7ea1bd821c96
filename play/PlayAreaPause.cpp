// The pause menu, its two exits and the back key.
#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/SceneFlow.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

namespace {

// Builds the pause menu as three layers and takes it down again. PausePopup stacks the shade, the
// panel and the button menu, then openPopup stops the director and this layer's key handling.
// Resuming goes through closePopup, which undoes both, while replay and home restart the director
// themselves and leave by follow. The shade, openPopup and closePopup also serve the reward popup,
// and the last two the other popups.
std::unique_ptr<MenuItemImage> pauseItem(const char* picture, Vec2 at, MenuItemImage::Callback action,
                                         const char* name) {
    auto item = pictureItem(picture, std::move(action), name);
    item->setPosition(at);
    setFullScale(item.get());
    return item;
}

}  // namespace

// The shade sits in a menu of its own at z 150, over the hints at 140, so whoever closes the popup
// must also pass popupShadeMenu to closePopup.
void PlayArea::addPopupShade() {
    const Size win = Director::getInstance()->getWinSize();
    auto shade = pauseItem("black.png", Vec2{win.width / 2.f, win.height / 2.f}, nullptr, "popupShade");
    popupShade = shade.get();
    auto shadeMenu = menuAtOrigin("popupShadeMenu");
    shadeMenu->addItem(std::move(shade));
    popupShadeMenu = addChild(std::move(shadeMenu), 150);
}

void PlayArea::openPopup(std::unique_ptr<Menu> menu) {
    popupMenu = addChild(std::move(menu), 250);
    setKeyboardEnabled(false);
    Director::getInstance()->pause();
}

// The caller must list each node it added for the popup, since nothing else is removed here.
void PlayArea::closePopup(std::initializer_list<Node*> nodes) {
    Director::getInstance()->resume();
    clickedSound();
    for (Node* node : nodes) removeChild(node);
    setKeyboardEnabled(true);
}

void PlayArea::PausePopup() {
    clickedSound();
    // escapePressed reads this flag to tell the pause menu, which Escape closes, from other
    // popups, where Escape does nothing.
    pauseMenuOpen = true;
    addPopupShade();

    pausePanel = addChild(
        placedSprite("level_complete_pop.png", designPos(512, 420), unitX(), unitY(), "pausePanel"), 180);
    // the title on the panel's ribbon, 27 pixels below its top edge; the panel is at full
    // scale, so the title takes Scale_XY across to come out as the other labels do
    auto title = Label::createWithTTF("PAUSED", "arial.ttf", 44);
    const Size panel = pausePanel->getContentSize();
    title->setPosition(panel.width / 2.f, panel.height - 27.f);
    title->setScale(Scale_XY, 1.f);
    title->setColor(Color3{0, 102, 204});
    title->setName("pauseTitle");
    pausePanel->addChild(std::move(title));

    auto menu = menuAtOrigin("popupMenu");
    popupItem1 = menu->addItem(pauseItem(
        "resume_button.png", designPos(512, 550), [this](Node*) { ResumeBtnClicked(); }, "popupItem1"));
    popupItem2 = menu->addItem(pauseItem(
        "replay_button.png", designPos(512, 400), [this](Node*) { Restart(); }, "popupItem2"));
    popupItem3 = menu->addItem(pauseItem(
        "home_button.png", designPos(512, 250), [this](Node*) { goHome(); }, "popupItem3"));
    openPopup(std::move(menu));
}

void PlayArea::ResumeBtnClicked() {
    pauseMenuOpen = false;
    closePopup({popupShadeMenu, pausePanel, popupMenu});
}

void PlayArea::Restart() {
    Director* director = Director::getInstance();
    // openPopup paused the director, and this path skips closePopup, so it has to be resumed here
    // before leaving.
    director->resume();
    director->getEventDispatcher().setEnabled(true);
    clickedSound();
    // Replay starts from savedLevel even if whichLevel has changed; goHome leaves whichLevel
    // alone.
    whichLevel = savedLevel;
    follow(Exit::PauseReplay);
}

void PlayArea::goHome() {
    Director* director = Director::getInstance();
    director->resume();
    clickedSound();
    director->getEventDispatcher().setEnabled(true);
    follow(Exit::PauseHome);
}

void PlayArea::onKeyReleased(int keyCode) {
    // Escape is the pause key here (pauseKeys takes it), not the back key
    if (keyCode != kBackKey) return;
    follow(Exit::PlayBackKey);
}
