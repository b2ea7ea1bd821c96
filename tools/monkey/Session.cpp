/*
 * Plays one random session against the game from a seed, one text command at a time. A loop in
 * Monkey picks each move by weighted chance, turns it into command lines and hands them to the
 * runner, whose finding ends the session. Ad answers and returns to the foreground are queued
 * against the count of commands so far and take a turn once due. The moves draw from one
 * generator, so adding, dropping or reordering a draw changes the rest of the session for a given
 * seed. The end checks run after the loop, and only if nothing was found.
 */
#include "tools/monkey/Session.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Config.hpp"

using namespace engine;

namespace monkey {

// Depends on the seed alone, so a caller can rebuild a session's start later from its seed. Seeds
// 3 and 7 give "auto", 5 and 13 give "off", and 0, 1, 2, 4 and 6 give "manual".
Start sessionStart(std::uint32_t seed) {
    Start start;
    start.seed = seed;
    start.adsMode = seed % 4 == 3 ? "auto" : seed % 8 == 5 ? "off" : "manual";
    return start;
}

namespace {

/// splitmix64: the session's own choices, apart from the game's random source.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [low, high], both included.
    int range(int low, int high) {
        // Needs high >= low: a high one below low would make the divisor zero. range(10, 12) takes
        // a remainder modulo 3 and gives 10, 11 or 12.
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    /// Uniform in [0, 1).
    double real() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return real() < p; }
    template <class T>
    const T& pick(const std::vector<T>& items) {
        // The list must not be empty, as range(0, -1) would divide by zero; callers pass a fixed
        // list or test for empty first.
        return items[static_cast<std::size_t>(range(0, static_cast<int>(items.size()) - 1))];
    }

private:
    std::uint64_t m_state;
};

// The order here is the order of kBaseWeights. kActs comes last because it is the number of moves
// and sizes the weight arrays, so a new move goes before it, with its weight at the same position.
enum Act {
    kButtonTap,
    kRandomTap,
    kDrag,
    kBackKey,
    kOtherKey,
    kBackground,
    kAdEvent,
    kWait,
    kGoto,
    kSameFrame,
    kActs
};

// Relative weights of the session's moves; each session scales every one by 0.3 to 3.
constexpr double kBaseWeights[kActs] = {30, 10, 4, 7, 0.5, 2, 3, 38, 1, 3};

// Buttons, and the small fish: a cast at one lands it, so levels get played to their end.
bool looksLikeTarget(const Node* node) {
    const std::string type = node->typeName();
    // The cast is valid only because the type name was compared first. A disabled item is no
    // target.
    if (type == "MenuItemImage") return static_cast<const MenuItemImage*>(node)->isEnabled();
    if (type != "Sprite") return false;
    const std::string& name = node->getName();
    // The words match anywhere in the name and case counts, hence both spellings of button.
    for (const char* word : {"Button", "button", "Arrow", "Switch"}) {
        if (name.find(word) != std::string::npos) return true;
    }
    return name.rfind("smallFish.", 0) == 0;
}

// Coordinates are rounded to whole numbers: 12.6 and 40.2 with the verb "tap" give "tap 13 40".
std::string point(const char* verb, float x, float y) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %.0f %.0f", verb, x, y);
    return line;
}

// Keeps references to the options and the runner, so both must outlive it.
class Monkey {
public:
    Monkey(const SessionOptions& options, Runner& runner)
        : m_options(options),
          m_runner(runner),
          m_host(runner.host()),
          m_rng(0x6d6f6e6b6579ull ^ options.seed) {
        // The factor lies in [0.3, 3), so the button weight of 30 becomes 9 to just under 90. The
        // scaled weights are not brought back to a fixed sum, so chooseAct() needs the total.
        for (int i = 0; i < kActs; ++i) {
            m_weights[i] = kBaseWeights[i] * (0.3 + 2.7 * m_rng.real());
            m_totalWeight += m_weights[i];
        }
        const GameConfig& config = GameConfig::current();
        m_rewarded = config.placementRewarded;
        m_banner = config.placementHome;
        m_gameover = config.placementGameover;
        // Answers are made up here only in manual mode; otherwise answerAdRequests() just moves
        // past the requests.
        m_answering = m_host.ads().mode() == SimulatedAdService::Mode::Manual;
        m_nextCheckpoint = nextCheckpointAfter(0);
    }

    long events() const { return m_events; }

    // Each turn sends one queued line or makes one move. A move can be several commands, so the
    // count may pass the limit: a drag begun at 999 of 1000 can add up to 13.
    void play() {
        while (m_events < m_options.events && ok()) {
            // Checkpoints fall between moves, and a failed escape or store check ends the session.
            // The escape does not go through emit(), so m_events stands still meanwhile.
            if (m_events >= m_nextCheckpoint) {
                const Escape by = m_rng.chance(0.5) ? Escape::ByTouch : Escape::ByKeys;
                if (!m_runner.escapeToMain(by) || !m_runner.checkStore()) return;
                m_nextCheckpoint = nextCheckpointAfter(m_events);
            }
            // A due line takes the whole turn; playingOn() is then not called and its countdown
            // does not move.
            if (!emitDuePending()) {
                if (playingOn()) {
                    fish();
                } else {
                    act(chooseAct());
                }
            }
            // Done after the move, so that requests it caused are queued before the next turn.
            answerAdRequests();
        }
    }

private:
    // A command to send once m_events reaches `due`. `order` rises with each call of later() and
    // keeps lines with the same due count in the order they were queued.
    struct Pending {
        long due;
        long order;
        std::string line;
    };

    bool ok() const { return !m_runner.finding().found(); }

    // With checkpointEvery at 1000 the next checkpoint is 500 to 1500 events away, 1000 on
    // average. A setting below 1 counts as 1, which keeps the range valid.
    long nextCheckpointAfter(long events) {
        const int every = std::max(1, m_options.checkpointEvery);
        return events + every / 2 + m_rng.range(0, every);
    }

    // Does nothing once a rule is broken, so a move of several commands need not test after each
    // one.
    void emit(const std::string& line) {
        if (!ok()) return;
        ++m_events;
        m_runner.run(line);
    }

    void later(int inEvents, const std::string& line) {
        m_pending.push_back(Pending{m_events + inEvents, m_order++, line});
    }

    // Sends at most one line per call, the one due first. At event 20, with lines due at 18 and
    // 15, the one for 15 goes now and the other waits for a later turn.
    bool emitDuePending() {
        auto due = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->due > m_events) continue;
            if (due == m_pending.end() || it->due < due->due ||
                (it->due == due->due && it->order < due->order))
                due = it;
        }
        if (due == m_pending.end()) return false;
        // Copied first, because erase() destroys the element `due` points to.
        const std::string line = due->line;
        m_pending.erase(due);
        emit(line);
        return true;
    }

    // Now and then a level is played on for a while, as a player would: casts at the fish, a
    // bomb or the video now and then, and waits; no way out. Levels so reach their end.
    bool playingOn() {
        const bool inLevel = m_host.screenName() == "PlayArea";
        if (!inLevel) {
            m_playLeft = 0;
            m_wasInLevel = false;
            return false;
        }
        // Rolled once per visit, on the first turn seen in the level. Without m_wasInLevel each
        // turn would roll again and nearly every long visit would turn into playing on.
        if (!m_wasInLevel && m_rng.chance(0.3)) m_playLeft = m_rng.range(50, 400);
        m_wasInLevel = true;
        if (m_playLeft <= 0) return false;
        --m_playLeft;
        return true;
    }

    // Out of 100 turns about 45 aim at a small fish, 10 tap at random, 5 go for the bomb or video
    // button and 40 let time pass. With no matching box on screen the turn becomes a random tap.
    void fish() {
        const double r = m_rng.real();
        if (r < 0.45) {
            const std::vector<Rect> fishes = boxesOf("smallFish.");
            emit(fishes.empty() ? randomTap() : tapIn(m_rng.pick(fishes)));
            settle();
        } else if (r < 0.55) {
            emit(randomTap());
            settle();
        } else if (r < 0.6) {
            const std::vector<Rect> buttons = boxesOf(m_rng.chance(0.5) ? "bombButton" : "videoButton");
            emit(buttons.empty() ? randomTap() : tapIn(buttons.front()));
            settle();
        } else {
            emit(m_rng.chance(0.8) ? "frames " + std::to_string(m_rng.range(10, 90)) : waitLine());
        }
    }

    // Takes weights off r until it drops below zero, so a move's chance is its weight over the
    // total. With weights 30, 10, 4 and r at 35, 35 - 30 leaves 5 and 5 - 10 is negative, which
    // picks the second move.
    Act chooseAct() {
        double r = m_rng.real() * m_totalWeight;
        for (int i = 0; i < kActs; ++i) {
            r -= m_weights[i];
            if (r < 0) return static_cast<Act>(i);
        }
        // Reached only when rounding leaves r at zero or just above it after the last weight.
        return kWait;
    }

    void act(Act what) {
        switch (what) {
            case kButtonTap:
                emit(buttonTap());
                settle();
                break;
            case kRandomTap:
                emit(randomTap());
                settle();
                break;
            case kDrag:
                drag();
                break;
            case kBackKey:
                emit("key back");
                settle();
                break;
            case kOtherKey:
                emit("key " + std::to_string(m_rng.range(0, 300)));
                settle();
                break;
            case kBackground:
                emit("background");
                // Queued rather than sent now, so that other moves can reach the game while it is
                // in the background: usually for up to 6 events, one time in ten for 20 to 100.
                later(m_rng.chance(0.1) ? m_rng.range(20, 100) : m_rng.range(0, 6), "foreground");
                break;
            case kAdEvent:
                emit(strayAdEvent());
                settle();
                break;
            case kWait:
                emit(waitLine());
                break;
            case kGoto:
                emit(gotoLine());
                break;
            case kSameFrame:
                sameFrame();
                break;
            case kActs:
                break;
        }
    }

    // Most inputs are followed by a few frames; the rest share a frame with the next one.
    void settle() {
        if (m_rng.chance(0.7)) emit("frames " + std::to_string(m_rng.range(1, 3)));
    }

    // Boxes on screen of the visible targets, or of the visible nodes whose name starts with
    // `prefix`, clipped to the window.
    std::vector<Rect> boxesOf(const char* prefix = nullptr) const {
        std::vector<Rect> boxes;
        const Scene* scene = Director::getInstance()->getCurrentScene();
        // The scene itself is not tested, only the nodes below it. Without a scene the list stays
        // empty and callers fall back to a random tap.
        if (scene) collect(scene, prefix, boxes);
        return boxes;
    }

    // Goes depth first and continues below a match, so nested targets each give a box. An
    // invisible node hides everything under it.
    void collect(const Node* node, const char* prefix, std::vector<Rect>& boxes) const {
        const Size win = Director::getInstance()->getWinSize();
        for (const Node* child : node->getChildren()) {
            if (!child->isVisible()) continue;
            if (prefix ? child->getName().rfind(prefix, 0) == 0 : looksLikeTarget(child)) {
                const Rect box = m_host.worldBox(child);
                const float x0 = std::max(0.f, box.getMinX()), y0 = std::max(0.f, box.getMinY());
                const float x1 = std::min(win.width - 1.f, box.getMaxX());
                const float y1 = std::min(win.height - 1.f, box.getMaxY());
                // A box off screen comes out with a negative size and is dropped here too. In a
                // window 1024 wide, x from 1000 to 1100 is cut to 23 and kept, while 1020 to 1100
                // leaves 3 and is dropped.
                if (x1 - x0 >= 4.f && y1 - y0 >= 4.f) boxes.emplace_back(x0, y0, x1 - x0, y1 - y0);
            }
            collect(child, prefix, boxes);
        }
    }

    std::string buttonTap() {
        const std::vector<Rect> boxes = boxesOf();
        return boxes.empty() ? randomTap() : tapIn(m_rng.pick(boxes));
    }

    // Stays within the middle 70% of the box in both directions, off its edges: a box 100 wide
    // starting at 200 is tapped between 215 and 285.
    std::string tapIn(const Rect& box) {
        const float x = box.getMidX() + static_cast<float>(m_rng.real() - 0.5) * 0.7f * box.size.width;
        const float y = box.getMidY() + static_cast<float>(m_rng.real() - 0.5) * 0.7f * box.size.height;
        return point("tap", x, y);
    }

    Vec2 randomPoint() {
        const Size win = Director::getInstance()->getWinSize();
        const float x = static_cast<float>(m_rng.range(0, static_cast<int>(win.width) - 1));
        // in a level, most taps go into the water, where they cast
        if (m_host.screenName() == "PlayArea" && m_rng.chance(0.6))
            return {x, static_cast<float>(m_rng.range(60, 399))};
        return {x, static_cast<float>(m_rng.range(0, static_cast<int>(win.height) - 1))};
    }

    std::string randomTap() {
        const Vec2 p = randomPoint();
        return point("tap", p.x, p.y);
    }

    // Frames run before each move, so the finger travels over time instead of jumping within one
    // frame.
    void drag() {
        Vec2 p = randomPoint();
        emit(point("down", p.x, p.y));
        const int moves = m_rng.range(1, 5);
        for (int i = 0; i < moves && ok(); ++i) {
            emit("frames " + std::to_string(m_rng.range(1, 3)));
            // Clamped so a long step ends at the edge: 950 + 200 becomes 1023.
            p.x = std::clamp(p.x + static_cast<float>(m_rng.range(-200, 200)), 0.f, 1023.f);
            p.y = std::clamp(p.y + static_cast<float>(m_rng.range(-150, 150)), 0.f, 767.f);
            emit(point("move", p.x, p.y));
        }
        // now and then the finger never comes up
        if (m_rng.chance(0.9)) emit(point("up", p.x, p.y));
        settle();
    }

    // About 45% are 1 to 6 frames, 30% are 7 to 60 frames, 17% are 1 to 5 seconds, 6% are 5 to 20
    // seconds and 2% are 20 to 90 seconds.
    std::string waitLine() {
        const double r = m_rng.real();
        char line[32];
        if (r < 0.45) return "frames " + std::to_string(m_rng.range(1, 6));
        if (r < 0.75) return "frames " + std::to_string(m_rng.range(7, 60));
        if (r < 0.92) {
            std::snprintf(line, sizeof line, "wait %.1f", m_rng.range(10, 50) / 10.0);
        } else if (r < 0.98) {
            std::snprintf(line, sizeof line, "wait %.1f", m_rng.range(50, 200) / 10.0);
        } else {
            // long enough for a level to run out of time
            std::snprintf(line, sizeof line, "wait %.1f", m_rng.range(200, 900) / 10.0);
        }
        return line;
    }

    // Levels 0 to 15 can come from either range, so they get 0.7 + 0.3 * 16 / 50, about 80% of the
    // picks.
    int randomLevel() { return m_rng.chance(0.7) ? m_rng.range(0, 15) : m_rng.range(0, 49); }

    std::string gotoLine() {
        // The limits add up: 15% main, 15% levels, 10% loading, 35% play and 25% complete.
        const double r = m_rng.real();
        if (r < 0.15) return "goto main";
        if (r < 0.3) return "goto levels";
        if (r < 0.4) return "goto loading " + std::to_string(randomLevel());
        if (r < 0.75) return "goto play " + std::to_string(randomLevel());
        return "goto complete " + std::to_string(randomLevel());
    }

    std::string strayAdEvent() {
        static const std::vector<std::string> kEvents = {"received",    "failed",  "willpresent", "dismissed",
                                                         "willdismiss", "leaving", "reward"};
        const double r = m_rng.real();
        // Half of the stray events go to the rewarded placement, 30% to the game-over one and 20%
        // to the banner, whether or not the game asked for an ad.
        const std::string& placement = r < 0.5 ? m_rewarded : r < 0.8 ? m_gameover : m_banner;
        // the video's own outcomes come more often than the rest
        if (placement == m_rewarded && m_rng.chance(0.5)) {
            static const std::vector<std::string> kVideo = {"reward", "dismissed", "failed"};
            return "ad " + m_rng.pick(kVideo) + " " + placement;
        }
        return "ad " + m_rng.pick(kEvents) + " " + placement;
    }

    // Two or three inputs delivered in one frame: a back key with a tap, a reward with a back key...
    void sameFrame() {
        const int count = m_rng.chance(0.8) ? 2 : 3;
        // No frames command comes between the inputs, which keeps them in one frame; the one after
        // the loop lets the game move on. buttonTap() reads the node tree again each time, so it
        // sees what the previous input changed.
        for (int i = 0; i < count && ok(); ++i) {
            const int kind = m_rng.range(0, 9);
            if (kind <= 2) {
                emit("key back");
            } else if (kind <= 5) {
                emit(buttonTap());
            } else if (kind == 6) {
                emit(randomTap());
            } else if (kind == 7) {
                emit("ad reward " + m_rewarded);
            } else if (kind == 8) {
                emit("ad dismissed " + m_rewarded);
            } else {
                emit(strayAdEvent());
            }
        }
        emit("frames " + std::to_string(m_rng.range(1, 3)));
    }

    // The outside ad service's answer to what the game asked for, a few events later (other
    // input may come first: a pause while a video is on screen).
    void answerAdRequests() {
        const std::vector<std::string>& calls = m_host.ads().calls();
        // Starts where the last call stopped, so each request is considered once. Skipped calls
        // move the index on as well.
        for (; m_callsSeen < calls.size(); ++m_callsSeen) {
            const std::string& call = calls[m_callsSeen];
            if (!m_answering || call.rfind("show ", 0) != 0) continue;
            const std::string placement = call.substr(5);
            if (placement == m_banner) continue;
            const double r = m_rng.real();
            int at = m_rng.range(0, 8);
            // Of the requests that get this far, 25% stay unanswered, 15% fail and 60% are shown.
            if (r < 0.25) continue;  // the service never answers
            if (r < 0.4) {
                later(at, "ad failed " + placement);
                continue;
            }
            // At event 100 with `at` 4, the ad opens at 104; with 10 more, the reward is due at
            // 114, and closing 3 later at 117. When the last step is 0, queue order still puts the
            // reward before the closing.
            later(at, "ad willpresent " + placement);
            at += m_rng.range(0, 25);
            if (placement == m_rewarded) {
                // watched to the end (reward, then closed), or closed early
                if (m_rng.chance(0.6)) later(at, "ad reward " + placement);
                at += m_rng.chance(0.3) ? 0 : m_rng.range(1, 10);
                later(at, "ad dismissed " + placement);
            } else {
                later(at, "ad willdismiss " + placement);
                later(at, "ad dismissed " + placement);
            }
        }
    }

    const SessionOptions& m_options;
    Runner& m_runner;
    GameHost& m_host;
    Rng m_rng;
    double m_weights[kActs] = {};
    double m_totalWeight = 0.0;
    std::string m_rewarded, m_banner, m_gameover;
    bool m_answering = false;
    // Commands sent through emit(). It is also the clock for queued lines and checkpoints.
    long m_events = 0;
    long m_order = 0;
    long m_nextCheckpoint = 0;
    int m_playLeft = 0;
    bool m_wasInLevel = false;
    // Index of the first ad call not yet looked at; this relies on the list only growing.
    std::size_t m_callsSeen = 0;
    // Lines still waiting when the session ends are not sent.
    std::vector<Pending> m_pending;
};

}  // namespace

Outcome runSession(const SessionOptions& options, Recorder* recorder) {
    Outcome out;
    Runner runner(sessionStart(options.seed), options.extraRule, recorder);
    Monkey monkey(options, runner);
    monkey.play();
    // Taken before finish(), so it separates the session's own commands from those of the end
    // checks. Shrinking cuts the list at this point.
    out.tail = runner.executed().size();
    if (recorder) recorder->endOfGiven();
    // After a finding the end checks are skipped, so the first fault is the one reported. The
    // results are read only afterwards, because finish() can add a finding and commands.
    if (!runner.finding().found()) runner.finish();
    out.finding = runner.finding();
    out.executed = runner.executed();
    out.events = monkey.events();
    out.frames = runner.frames();
    out.gameSeconds = runner.gameSeconds();
    return out;
}

}  // namespace monkey
