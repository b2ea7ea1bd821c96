#include "ads/MoreGame.hpp"

std::unique_ptr<MoreGame> MoreGame::create() {
    auto layer = std::make_unique<MoreGame>();
    layer->init();
    return layer;
}

bool MoreGame::init() { return true; }

void MoreGame::Show_LiveAds() {}
