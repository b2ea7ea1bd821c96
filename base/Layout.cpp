/*
 * Converts positions and scales designed for a 1024 × 768 screen to the actual window, and builds
 * the sprites, menus, pulses and touch listeners that screens are made of. The scaling helpers
 * multiply by unitX and unitY, which read the window size at the call, so a node placed earlier
 * keeps its old values after a resize. The builders return ownership to the caller, while
 * addTouchHandlers hands its listener to the director's dispatcher.
 */
#include "base/Layout.hpp"

#include <cstdio>

#include "base/GameState.hpp"

using namespace engine;

// A 1280 × 768 window gives 1280 / 1024 = 1.25 here and 768 / 768 = 1 in unitY. A square window
// divides by 1024 in both, so its axes stay equal.
float unitX() {
    const Size w = Director::getInstance()->getWinSize();
    return w.width / (w.width < w.height ? 768.f : 1024.f);
}

float unitY() {
    const Size w = Director::getInstance()->getWinSize();
    return w.height / (w.width > w.height ? 768.f : 1024.f);
}

float uniformScale() {
    return (unitX() + unitY()) / 2.f;
}

Vec2 designPos(float x, float y) {
    return {x * unitX(), y * unitY()};
}

void park(Node* node) {
    node->setPosition(kParked);
}

// Scale_XY is read now and affects the width alone, so it must be set before the node is scaled.
void setUnitScale(Node* node, float factor) {
    node->setScale(unitX() * Scale_XY * factor, unitY() * factor);
}

void setFullScale(Node* node, float factor) {
    node->setScale(unitX() * factor, unitY() * factor);
}

std::unique_ptr<Sprite> placedSprite(const std::string& picture, Vec2 at, float scaleX, float scaleY,
                                     const std::string& name) {
    auto sprite = Sprite::create(picture);
    sprite->setPosition(at);
    sprite->setScale(scaleX, scaleY);
    sprite->setName(name);
    return sprite;
}

std::unique_ptr<MenuItemImage> pictureItem(const std::string& picture, MenuItemImage::Callback action,
                                           const std::string& name) {
    auto item = MenuItemImage::create(picture, picture, std::move(action));
    item->setName(name);
    return item;
}

std::unique_ptr<Menu> menuAtOrigin(const std::string& name) {
    auto menu = Menu::create();
    menu->setPosition(0.f, 0.f);
    menu->setName(name);
    return menu;
}

// Both targets are absolute, so the caller passes the resting scale: 1.25 shrinks to 1.125 and
// returns to 1.25 even if an earlier pulse was cut short.
std::unique_ptr<Sequence> pressPulse(float baseX, float baseY) {
    return Sequence::make(ScaleTo::create(0.2f, baseX * 0.9f, baseY * 0.9f),
                          ScaleTo::create(0.2f, baseX, baseY));
}

std::unique_ptr<Sequence> pressPulse(float baseX, float baseY, float tailDelay) {
    return Sequence::make(ScaleTo::create(0.2f, baseX * 0.9f, baseY * 0.9f),
                          ScaleTo::create(0.2f, baseX, baseY), DelayTime::create(tailDelay));
}

void playEffectOnce(const std::string& file) {
    Director::getInstance()->audio().playEffect(file, false, 1.f, 0.f, 1.f);
}

void playButtonTap() {
    playEffectOnce("Button Tap.wav");
}

Vec2 touchInLayer(const Touch& touch, const Node* layer) {
    const Vec2 gl = Director::getInstance()->convertToGL(touch.getLocationInView());
    return layer->convertToNodeSpace(gl);
}

void addTouchHandlers(Node* layer, std::function<bool(Touch&)> began, std::function<void(Touch&)> moved,
                      std::function<void(Touch&)> ended) {
    auto listener = std::make_unique<TouchListener>();
    listener->swallow = false;
    listener->onBegan = std::move(began);
    listener->onMoved = std::move(moved);
    listener->onEnded = std::move(ended);
    Director::getInstance()->getEventDispatcher().addListener(layer, std::move(listener));
}

// Text past 127 characters is cut off, and the pattern must take exactly one int.
std::string fmt(const char* pattern, int value) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, value);
    return buf;
}

std::string fmt(const char* pattern, int a, int b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// Works from the nodes' present positions and scales, so it runs once, after both are set. Inside
// the layer the background's factors nearly cancel: 0.78 × 1.285 ≈ 1.002.
void squeezeLayer(Node* layer, Node* background, bool across) {
    // 113 is (1 − 0.78) · 1024 / 2: the move that centres a layer narrowed about its corner.
    // About its middle (the layer's own pivot) the same move would push it off to one side.
    layer->setAnchorPoint(Vec2{0.f, 0.f});
    if (across) {
        layer->setPositionX(layer->getPositionX() + 113.f * unitX());
        layer->setScaleX(layer->getScaleX() * 0.78f);
        background->setScaleX(background->getScaleX() * 1.285f);
    } else {
        layer->setPositionY(layer->getPositionY() + 113.f * unitY());
        layer->setScaleY(layer->getScaleY() * 0.78f);
        background->setScaleY(background->getScaleY() * 1.285f);
    }
}
