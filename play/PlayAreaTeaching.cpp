// What teaches a new player what to do: the first cast's pointer, each level's goal in words,
// a card for the first level of each later mode, the cast zone's outline after a miss, and
// Escape as the pause key. None of it changes a rule, a number, the clock or a stored value
// of the game; each hint that is shown once remembers so under its own stored flag.
#include <functional>

#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/StoredProgress.hpp"
#include "play/LevelRules.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

namespace {

constexpr const char* kFont = "arial.ttf";
// the first cast ever has been made: level 1's pointer is done
constexpr const char* kCastHintDone = "globleFlgCastHint";
// the card of mode %d (viewType 0 two-fish hook, 1 catch count, 2 net) has been shown
constexpr const char* kModeCardDone = "globleFlgMode_%d";

// drawn over the level, under every popup's shade (z 150)
constexpr int kHintZ = 140;
const Color3 kHintInk{13, 59, 102};
const Color3 kHintRuleInk{94, 35, 35};
// how long the goal stays up at the start of a level, in seconds of play
constexpr float kGoalShown = 2.2f;
constexpr float kZoneShown = 1.2f;

// the goal's bar and its pointers, times unit scale
constexpr float kBarScale = 0.9f;
constexpr float kPointerScale = 0.7f;

// A key layer of its own: the play area's key handling is off while a popup is open, and
// Escape must still close the pause menu.
class KeyCatcher : public Layer {
public:
    explicit KeyCatcher(std::function<void(int)> onKey) : m_onKey(std::move(onKey)) {}
    std::string typeName() const override { return "Layer"; }
    void onKeyReleased(int keyCode) override { m_onKey(keyCode); }

private:
    std::function<void(int)> m_onKey;
};

// Words on a panel, kept inside `room` points of the panel's width: a long line is made
// smaller, never cut.
Label* writeOn(Node* parent, const std::string& text, float size, Color3 ink, Vec2 at,
               const std::string& name, float room = 0.f) {
    auto label = Label::createWithTTF(text, kFont, size);
    label->setColor(ink);
    label->setPosition(at);
    label->setName(name);
    const float width = label->getContentSize().width;
    if (room > 0.f && width > room) label->setScale(room / width);
    return parent->addChild(std::move(label));
}

// A sprite child of `parent`, named after its member.
Sprite* addSprite(Node* parent, const std::string& picture, const std::string& name, int z) {
    auto sprite = Sprite::create(picture);
    sprite->setName(name);
    return parent->addChild(std::move(sprite), z);
}

// A pointer at unit scale times `scale` whose tip, its picture's bottom middle, rests at
// `tip` and bobs away from it and back, turned by `rotation` degrees about the tip (180:
// pointing up).
Sprite* addPointer(Node* parent, Vec2 tip, float rotation, float scale, const std::string& name) {
    auto pointer = Sprite::create("hint_pointer.png");
    pointer->setName(name);
    pointer->setAnchorPoint({0.5f, 0.f});
    pointer->setPosition(tip);
    pointer->setRotation(rotation);
    setUnitScale(pointer.get(), scale);
    const float bob = 14.f * unitY();
    const Vec2 away = rotation == 0.f ? Vec2{0.f, bob} : Vec2{0.f, -bob};
    pointer->runAction(RepeatForever::create(
        Sequence::make(MoveBy::create(0.4f, away), MoveBy::create(0.4f, Vec2{-away.x, -away.y}))));
    return parent->addChild(std::move(pointer), kHintZ);
}

// Whether `levelIndex` is the first level of a mode after the plain one (which level 1 teaches).
bool firstOfLaterMode(int levelIndex) {
    const int mode = levelRule(levelIndex).viewType;
    if (mode < 0) return false;
    for (int i = 0; i < levelIndex; ++i) {
        if (levelRule(i).viewType == mode) return false;
    }
    return true;
}

struct ModeCard {
    const char* title;
    const char* lines[3];
};

// by viewType: two-fish hook, catch count, net
const ModeCard kModeCards[3] = {
    {"Two fish on one hook",
     {"Your hook now holds two small fish:", "cast through two of them", "for 20 points."}},
    {"Catch the series",
     {"Catch the fish shown at the top,", "one after another.", "Any other catch ends the cast."}},
    {"Throw the net",
     {"Tap the water: the net sweeps up", "every fish it flies over.", "Big fish and junk cost points."}},
};

}  // namespace

std::pair<std::string, std::string> PlayArea::goalWords(int levelIndex) {
    const LevelRule rule = levelRule(levelIndex);
    switch (rule.viewType) {
        case 0:
            return {fmt("Score %d in %d seconds", rule.scoreTarget, rule.timeLimit),
                    "Two fish on one hook: +10 each"};
        case 1:
            return {fmt("Catch these %d, in order, in %d seconds", rule.targets, rule.timeLimit),
                    "Only the fish shown counts"};
        case 2:
            return {fmt("Score %d in %d seconds with the net", rule.scoreTarget, rule.timeLimit),
                    "Fish +10   big fish -20   junk -10"};
        default:
            return {fmt("Score %d in %d seconds", rule.scoreTarget, rule.timeLimit),
                    "Fish +10   big fish -15   junk -10"};
    }
}

void PlayArea::buildTeaching(const LevelRule& rule) {
    const int L = savedLevel;
    const float ux = unitX();
    const float uy = unitY();

    // the goal, on a bar over the sky, pointing up at the counters it names
    const auto [goal, goalRule] = goalWords(L);
    auto bar = Sprite::create("hint_bar.png");
    bar->setName("goalPanel");
    bar->setPosition(designPos(430.f, 590.f));
    setUnitScale(bar.get(), kBarScale);
    goalPanel = addChild(std::move(bar), kHintZ);
    const Size barSize = goalPanel->getContentSize();
    goalLabel = writeOn(goalPanel, goal, 38.f, kHintInk, {barSize.width / 2.f, barSize.height * 0.62f},
                        "goalLabel", barSize.width - 60.f);
    goalRuleLabel =
        writeOn(goalPanel, goalRule, 28.f, kHintRuleInk, {barSize.width / 2.f, barSize.height * 0.3f},
                "goalRuleLabel", barSize.width - 60.f);
    // the timer plate, and the score plate or the wanted fish
    goalPointers[0] = addPointer(this, designPos(721.f, 690.f), 180.f, kPointerScale, "goalPointers.0");
    goalPointers[1] = rule.viewType == 1
                          ? addPointer(this, designPos(926.f, 640.f), 180.f, kPointerScale, "goalPointers.1")
                          : addPointer(this, designPos(845.f, 706.f), 180.f, kPointerScale, "goalPointers.1");
    for (Node* node : {static_cast<Node*>(goalPanel), static_cast<Node*>(goalPointers[0]),
                       static_cast<Node*>(goalPointers[1])}) {
        // counted in play: a level that opens under a popup says its goal once the popup is gone
        node->runAction(Sequence::make(DelayTime::create(kGoalShown), Hide::create(),
                                       CallFunc::create([node] { node->setPosition(kParked); })));
    }

    // level 1, until the first cast ever: a pointer at the water and what to do
    const bool castHintDue = L == 0 && !storedBool(kCastHintDone);
    auto panel = Sprite::create("hint_bar.png");
    panel->setName("castHintPanel");
    panel->setPosition(castHintDue ? designPos(512.f, 352.f) : kParked);
    setUnitScale(panel.get(), 0.62f);
    panel->setVisible(castHintDue);
    castHintPanel = addChild(std::move(panel), kHintZ);
    const Size panelSize = castHintPanel->getContentSize();
    castHintLabel = writeOn(castHintPanel, "Tap the water to cast", 46.f, kHintInk,
                            {panelSize.width / 2.f, panelSize.height / 2.f + 2.f}, "castHintLabel");
    castHint = addPointer(this, castHintDue ? designPos(512.f, 215.f) : kParked, 0.f, 1.f, "castHint");
    castHint->setVisible(castHintDue);

    // where a cast counts on levels 1 to 3: the tutorial zone's own box, outlined
    zoneOutline = addSprite(this, "hint_zone.png", "zoneOutline", 6);
    zoneOutline->setPosition(L <= 2 ? tapZone->getPosition() : kParked);
    zoneOutline->setScale(ux, uy);
    zoneOutline->setVisible(false);

    auto keys = std::make_unique<KeyCatcher>([this](int keyCode) {
        if (keyCode == kEscapeKey) escapePressed();
    });
    keys->setName("pauseKeys");
    keys->setKeyboardEnabled(true);
    pauseKeys = addChild(std::move(keys));
}

void PlayArea::firstCastMade() {
    if (!castHint->isVisible()) return;
    for (Node* node : {static_cast<Node*>(castHint), static_cast<Node*>(castHintPanel)}) {
        node->stopAllActions();
        node->setVisible(false);
        node->setPosition(kParked);
    }
    storeBool(kCastHintDone, true);
}

void PlayArea::showCastZone() {
    if (savedLevel > 2 || !zoneOutline) return;
    // a second miss while it shows starts it over
    zoneOutline->stopAllActions();
    zoneOutline->runAction(Sequence::make(Show::create(), DelayTime::create(kZoneShown), Hide::create()));
}

void PlayArea::explainNewMode() {
    if (!firstOfLaterMode(savedLevel)) return;
    const std::string shown = fmt(kModeCardDone, viewType);
    if (storedBool(shown)) return;
    storeBool(shown, true);
    // after the power-up popup this level may open with: never two popups at a time
    if (popupMenu) {
        pendingModeCard = viewType;
    } else {
        modeCardPopup(viewType);
    }
}

void PlayArea::modeCardPopup(int mode) {
    // no click: the card comes with the level, not from a press
    const ModeCard& card = kModeCards[mode];
    auto close = [this](Node*) { closeModeCard(); };

    auto shade = pictureItem("black.png", close, "modeCardShade");
    setFullScale(shade.get());
    shade->setPosition(designPos(512, 384));

    auto panel = pictureItem("hint_card.png", nullptr, "modeCardPanel");
    panel->setPosition(designPos(512, 400));
    setUnitScale(panel.get());
    const Size size = panel->getContentSize();
    // the card is drawn at unit scale: its words are squeezed with it, as every popup's are
    writeOn(panel.get(), card.title, 40.f, Color3::white(), {size.width / 2.f, size.height - 63.f},
            "modeCardTitle");
    for (int i = 0; i < 3; ++i) {
        writeOn(panel.get(), card.lines[i], 30.f, kHintInk,
                {size.width / 2.f, size.height - 135.f - 38.f * i}, fmt("modeCardLines.%d", i));
    }
    // the rule's picture: what the counters or the water will show
    const Vec2 pictureAt{size.width / 2.f - 120.f, 95.f};
    if (mode == 0) {
        auto hook = Sprite::create("rod_2_huk.png");
        hook->setPosition(pictureAt + Vec2{0.f, 30.f});
        hook->setScale(2.f);
        hook->setName("modeCardPicture");
        Node* h = panel->addChild(std::move(hook));
        // one small fish on each of the hook's two points
        for (int i = 0; i < 2; ++i) {
            auto fish = Sprite::create(fmt("fish_%d_ani_1.png", i * 3));
            fish->setPosition(h->getContentSize().width / 2.f + (i == 0 ? -14.f : 14.f), -6.f);
            fish->setScale(0.42f);
            fish->setRotation(i == 0 ? -70.f : 70.f);
            fish->setName(fmt("modeCardFish.%d", i));
            h->addChild(std::move(fish));
        }
    } else if (mode == 1) {
        auto frame = Sprite::create("fish_button.png");
        frame->setPosition(pictureAt);
        frame->setName("modeCardPicture");
        Node* f = panel->addChild(std::move(frame));
        auto fish = Sprite::create(fmt("fish_%d.png", targetOrder[0]));
        fish->setPosition(f->getContentSize().width / 2.f, f->getContentSize().height / 2.f);
        fish->setName("modeCardFish.0");
        f->addChild(std::move(fish));
        // the count in the frame's corner, where the level's own counter stands
        writeOn(f, fmt("%d", targetsLeft), 40.f, Color3::white(),
                {f->getContentSize().width / 2.f + 49.5f, f->getContentSize().height / 2.f - 30.f},
                "modeCardCount");
    } else {
        auto net = Sprite::create("zali_1.png");
        net->setPosition(pictureAt);
        net->setScale(0.7f);
        net->setName("modeCardPicture");
        panel->addChild(std::move(net));
    }

    auto ok = pictureItem("ok_button.png", close, "okButton");
    setUnitScale(ok.get());
    ok->setPosition(designPos(512 + 110, 400 - 130));

    // later items lie on top: OK closes, the card holds, the shade closes
    auto menu = menuAtOrigin("popupMenu");
    menu->addItem(std::move(shade));
    popupItem3 = menu->addItem(std::move(panel));
    okButton = menu->addItem(std::move(ok));
    openPopup(std::move(menu));
}

void PlayArea::closeModeCard() {
    closePopup({popupMenu});
}

void PlayArea::escapePressed() {
    if (pauseMenuOpen) {
        ResumeBtnClicked();
    } else if (isKeyboardEnabled()) {
        // the play area's key handling is off while any popup is open: Escape then waits too
        PausePopup();
    }
}
