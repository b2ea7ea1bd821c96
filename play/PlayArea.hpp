#pragma once
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/Engine.hpp"

struct LevelRule;

/// The layer of one fishing level. Its construction reads `whichLevel` and builds every node
/// the level will ever use; the rest of the play area only moves, shows, hides, re-texts and
/// animates them. Node members are non-owning pointers into the layer's own tree (directly,
/// or through the boat, the open net or the flying hook); each node is named after its member
/// ("smallFish.3" for arrays). Members are public so that tools can report them.
class PlayArea : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<PlayArea> create();
    std::string typeName() const override { return "PlayArea"; }

    ~PlayArea() override;
    void update(float dt) override;
    bool init() override;
    void onKeyReleased(int keyCode) override;
    bool onTouchBegan(engine::Touch& touch);
    void onTouchMoved(engine::Touch& touch);
    void onTouchEnded(engine::Touch& touch);

    /// Uniform integer in [low, high], both included, from the engine's random source.
    int randrange(int low, int high);
    /// Fills laneOrder[0 .. laneCount − 1] with a random permutation (drawing with rejection).
    void generateRand();
    /// The same for the 8 entries of targetOrder.
    void generateRand1();
    /// The countdown's tick, every second: one second off the timer label, or the level's end
    /// once the time is out or the goal is met.
    void Timer(float dt);
    /// Two seconds after the end: the result into SCORE and "globleScore", then the result
    /// screen.
    void lvlComplete(float dt);
    /// Every frame: the bomb label shows the stored stock.
    void Update_Bomb(float dt);
    /// The water drop heard a while after a fish lands.
    void particleSnd(float dt);
    /// The button click ("Button Tap.wav").
    void clickedSound();
    /// Opens the pause menu (resume, replay, home) over a shade, and pauses.
    void PausePopup();
    /// The pause menu's resume: closes it and goes on.
    void ResumeBtnClicked();
    /// Closes a power-up explanation and shows every lock at full opacity again.
    void ResumeBtnClicked2();
    /// The pause menu's home: back to the level map through a fade.
    void goHome();
    /// The pause menu's replay: the same level again through a fade.
    void Restart();
    /// The reward popup's OK: closes it, input on, the bomb label re-read from the store.
    void ResumeBtnClicked1();
    /// Input on again for the whole app (the event dispatcher's flag).
    void setTouchOn();
    /// Opens the reward popup (two bombs won) over a shade, and pauses.
    void funHintPopup();
    /// Every frame while a rewarded video is asked for: polls the ad flags; a reward (stored
    /// by the listener as it came) opens the reward popup, a failure gives the offer back, a
    /// video on screen stops the countdown. Ends itself with the level.
    void funBombGet(float dt);
    /// The explanation of the power-up whose lock is marked, asked for by its button.
    void informativePopup();
    /// The same explanation the first time a level brings its power-up.
    void informativePopup1();
    /// Casts the line: shown, turned towards `point`, stretched to `location` and back.
    void rotateNodeToPoint(engine::Node* node, engine::Vec2 point);
    /// Casts the hook: shown, turned and flown to `location`, then home.
    void rotateNodeToPoint1(engine::Node* node, engine::Vec2 point);
    /// The node's rotation, a turn added or taken off to bring it into [−180, 180) degrees.
    float getCurrentAngle(engine::Node* node);
    /// angle1 − angle2, a turn added or taken off to bring it into [−180, 180): the shorter way.
    float getAngleDifference(float angle1, float angle2);
    /// Degrees, clockwise from the x axis, of the line from `from` to `to`.
    float getAngleOfTwoVectors(engine::Vec2 from, engine::Vec2 to);

    /// Opens a popup: its menu on top (z 250, kept in popupMenu), the back key off, the
    /// director paused. Every popup of the play area opens so.
    void openPopup(std::unique_ptr<engine::Menu> menu);
    /// Closes a popup: resumes the director, clicks, removes `nodes` (those of the popup), and
    /// turns the back key on again.
    void closePopup(std::initializer_list<engine::Node*> nodes);

    // Behaviours reached from the touch chain and the frame update.
    void cast();
    void wrongTapFeedback();
    void startRewardedVideo();
    void bombButtonTouched();
    void throwBomb();
    void bombBlastTest();
    void throwNet();
    void hookRules(int smallFishLimit);
    void catchCountRules();
    void netRules();
    void reelIn();
    void landFish(int i);
    void releaseObject(engine::Sprite* object, engine::Label* label, engine::Sprite* icon, int scoreChange,
                       const char* labelText);
    void scoreChange(int change);
    void labelPop(engine::Label* label, engine::Vec2 at);
    void reenterSmallFish(int i);
    void endLevel();
    engine::Vec2 hookHome() const;
    engine::Vec2 releasePoint() const;
    int scoreTarget() const;

    // Members, in declaration order.
    int timeLeft = 0;
    int score = 0;
    int castCatches = 0;
    int setting = 0;
    int savedLevel = 0;
    int laneCount = 0;
    engine::Sprite* background = nullptr;
    engine::Sprite* rope = nullptr;
    engine::Sprite* rod = nullptr;
    engine::Sprite* flyingHook = nullptr;
    engine::Sprite* backButton = nullptr;
    engine::Sprite* wave = nullptr;
    engine::Sprite* boat = nullptr;
    engine::Sprite* splash = nullptr;
    std::array<engine::Sprite*, 20> bubbles{};
    std::array<engine::Sprite*, 4> junk{};
    std::array<engine::Sprite*, 4> netJunkIcons{};
    std::array<engine::Sprite*, 4> junkIcons{};
    std::array<engine::Sprite*, 8> smallFish{};
    std::array<engine::Sprite*, 6> bigFish{};
    std::array<engine::Sprite*, 8> netFishIcons{};
    std::array<engine::Sprite*, 6> netBigFishIcons{};
    std::array<engine::Sprite*, 9> hudButtons{};  // [4] is the bomb button
    engine::Sprite* targetFrame = nullptr;
    engine::Sprite* targetIcon = nullptr;
    engine::Sprite* thrownNet = nullptr;
    engine::Sprite* openNet = nullptr;
    engine::Sprite* bombBlast = nullptr;
    engine::Sprite* rodHook = nullptr;
    std::array<engine::Sprite*, 8> fishIcons{};
    std::array<engine::Sprite*, 6> bigFishIcons{};
    std::array<engine::Sprite*, 2> edgeMarks{};
    engine::Sprite* heroBack = nullptr;
    engine::Sprite* heroUp = nullptr;
    engine::Sprite* bombSprite = nullptr;
    engine::Sprite* tapZone = nullptr;
    engine::Sprite* bombHint = nullptr;
    engine::Sprite* videoButton = nullptr;
    std::shared_ptr<engine::Animation> splashAnimation;
    std::array<std::shared_ptr<engine::Animation>, 8> fishAnimations{};
    std::array<std::shared_ptr<engine::Animation>, 3> bigFishAnimations{};
    engine::Action* splashAnimate = nullptr;
    std::array<engine::Action*, 8> fishAnimates{};
    std::array<engine::Action*, 3> bigFishAnimates{};
    engine::Label* bombLabel = nullptr;
    engine::Label* timerLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* totalScoreLabel = nullptr;
    std::array<engine::Label*, 8> fishLabels{};
    std::array<engine::Label*, 6> bigFishLabels{};
    std::array<engine::Label*, 4> junkLabels{};
    engine::Label* targetLabel = nullptr;
    std::array<engine::Vec2, 20> lanePoints{};
    std::array<engine::Vec2, 4> leftSpawns{};
    std::array<engine::Vec2, 4> rightSpawns{};
    engine::ParticleSystem* starBurst = nullptr;
    engine::ParticleSystem* bombSmoke = nullptr;
    engine::ParticleSystem* rain = nullptr;
    engine::MenuItemImage* okButton = nullptr;
    std::array<engine::Sprite*, 4> lockButtons{};
    bool bombArmed = false;
    std::array<int, 20> laneOrder{};
    std::array<int, 8> targetOrder{};
    int loopIndex = 0;
    int innerIndex = 0;
    int targetCursor = 0;
    int castTarget = 0;
    int frameIndex = 0;
    int targetsLeft = 0;
    bool redraw = false;
    engine::Node* rewardPanel = nullptr;
    engine::Node* pausePanel = nullptr;
    engine::MenuItemImage* popupShade = nullptr;
    engine::MenuItemImage* popupItem1 = nullptr;
    engine::MenuItemImage* popupItem2 = nullptr;
    engine::MenuItemImage* popupItem3 = nullptr;
    engine::Menu* popupMenu = nullptr;
    engine::Menu* popupShadeMenu = nullptr;
    float angleToPoint = 0.f;
    float currentAngle = 0.f;
    float angleDelta = 0.f;
    float aimAngle = 0.f;
    float normalizedRotation = 0.f;
    float aimDeltaX = 0.f;
    float aimDeltaY = 0.f;
    // the hint by the bomb button when the stock is empty; parked and hidden when not shown
    engine::Sprite* noBombHint = nullptr;

    // What teaches a new player; none of it changes a rule, a number or the clock. The first
    // cast's pointer and its words (level 1 until the first cast ever), the goal said for about
    // two seconds at the start with pointers at the counters it names, the cast zone's outline
    // shown a moment after a tap outside it (levels 1 to 3), and Escape's own key layer.
    engine::Sprite* castHint = nullptr;
    engine::Sprite* castHintPanel = nullptr;
    engine::Label* castHintLabel = nullptr;
    engine::Sprite* goalPanel = nullptr;
    engine::Label* goalLabel = nullptr;
    engine::Label* goalRuleLabel = nullptr;
    std::array<engine::Sprite*, 2> goalPointers{};
    engine::Sprite* zoneOutline = nullptr;
    engine::Layer* pauseKeys = nullptr;
    // the new mode's card, waiting for the power-up popup it follows (-1: none)
    int pendingModeCard = -1;
    bool pauseMenuOpen = false;

    /// Builds the teaching nodes: the cast hint, the goal, the zone outline, Escape's layer.
    void buildTeaching(const LevelRule& rule);
    /// The goal of the level in words and numbers, shaped by its mode: two lines.
    static std::pair<std::string, std::string> goalWords(int levelIndex);
    /// The first cast of all: the cast hint goes, for good.
    void firstCastMade();
    /// A tap outside the cast zone of levels 1 to 3: its outline shows for a moment.
    void showCastZone();
    /// The first level of a mode after the first explains the mode once, on a card that holds
    /// the clock as every popup does.
    void explainNewMode();
    /// Opens the card of mode `mode` (viewType 0, 1 or 2).
    void modeCardPopup(int mode);
    /// Closes the mode's card.
    void closeModeCard();
    /// Escape in a level: the pause menu opens, or closes when it is open.
    void escapePressed();

    engine::Sprite* bombButton() const { return hudButtons[4]; }
    /// Whether `object`'s catch rectangle (its picture's own size around its position, not the
    /// scaled box) meets the flying hook's box; false when either is missing.
    bool touchesHook(const engine::Sprite* object) const;

private:
    // The build steps of init(), in the order it runs them: each reads what the steps before
    // it set (the level, the mode, the nodes), and the random draws come in this order.
    void startLevel(const LevelRule& rule);
    void buildScenery();
    void buildWantedFish();
    void buildCreaturesAndPlates(const LevelRule& rule);
    void buildNetContents();
    void placeEverything();
    void startSwims();
    void buildBomb();
    void startCountdown(const LevelRule& rule);
    void buildParticles();
    void buildRodAndHooks(const LevelRule& rule);
    void buildHookCargoAndLocks();
    void explainFirstPowerUp(const LevelRule& rule);
    void startInput();
    // Construction helpers: the endless swims (legs drawn once) and the power-up bar.
    void swimToAndFro(engine::Sprite* object, int i, int shortest, int longest);
    void crossForever(engine::Sprite* object, int i);
    void layOutPowerUpBar();
    // The empty-stock hint: a blank bubble with two lines of text, parked until shown.
    void addNoBombHint();
    // Catch steps shared by the rules: a landed small fish hangs on the hook, is pulled to
    // `intoBoat` and comes back in at the edge; a let-go catch hangs a second and is thrown back.
    void hangAndLand(int i, engine::Vec2 intoBoat);
    void throwBack(engine::Sprite* object, engine::Sprite* icon);
    // The full-window shade of the pause and reward popups (popupShade in popupShadeMenu, z 150):
    // it swallows every touch that misses the popup's buttons.
    void addPopupShade();
    // Fills order[0 .. count − 1] with a random permutation of 0 .. count − 1, drawing with
    // rejection through loopIndex, innerIndex and redraw.
    void drawPermutation(int* order, int count);
};
