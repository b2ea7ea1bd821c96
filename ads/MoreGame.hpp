#pragma once
#include <memory>
#include <string>

#include "engine/Engine.hpp"

/// The house-ad overlay that the main screen and the level-complete screen put on top of
/// their content: the more-games button whose icon flips between the promoted games every
/// 2 s, and a full-screen house ad that slides up from below the screen. It also decides, at
/// each finished level, whether the player gets the interstitial or the house ad.
/// Node members are non-owning pointers into the overlay's own tree, each named after its
/// member; they are public so that tools can report them.
class MoreGame : public engine::Layer {
public:
    static std::unique_ptr<MoreGame> create();
    std::string typeName() const override { return "MoreGame"; }
    bool init() override;
    void onKeyReleased(int keyCode) override;

    /// The ad rotation: the interstitial for the first three calls of a run, then always the
    /// house ad (`FullAdsCNT` counts 1, 2, 3, 4, then stays 0).
    void Show_LiveAds();
    /// Slides the house ad in over 0.5 s with input off.
    void Click_ShowFullAds();
    /// Slides the house ad out over 0.5 s with input off.
    void Click_FullAdClose();
    /// Opens promoted game 1's store page.
    void Click_FullAdDownload();
    /// Opens the store page of the game the icon shows now.
    void Click_MoreGame();
    /// 1 opens store link 2, 2 opens store link 3; any other index opens nothing.
    void Goto_Game(int index);
    /// Flips the icon round its vertical axis; it shows the next game on its way back.
    void MoreGame_Effect(float dt);
    /// Advances the icon's game index (its tag) and picture: 1, 2, ..., isTotalGames, 1, ...
    void MoreGame_TextureChanage();
    /// Switches the whole app's event dispatch off.
    void Touch_Disable();
    /// Switches it on again.
    void Touch_Enable();
    /// "tap button.mp3", once.
    void Tap_Sound();

    engine::MenuItemImage* moreGamesButton = nullptr;
    engine::Menu* moreGamesMenu = nullptr;
    engine::Sprite* gameIcon = nullptr;
    engine::Layer* adPanel = nullptr;
    engine::MenuItemImage* fullAdPicture = nullptr;
    engine::Menu* fullAdMenu = nullptr;
    engine::MenuItemImage* closeButton = nullptr;
    engine::MenuItemImage* downloadButton = nullptr;
    engine::Menu* adButtonsMenu = nullptr;
};
