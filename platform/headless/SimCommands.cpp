/*
 * Answers the sim's line protocol: one text line in, one line of JSON out. runCommand passes the
 * line to answer(), which splits it into words, finds the first word in kCommands, checks the word
 * count against that row and calls the row's handler; toLine then makes text of the result.
 * simCommands and findSimCommand read the same table, so what is listed and what is run stay in
 * step. Handlers work on the GameHost, the Director and the game's process-wide variables, so an
 * answer shows the moment of the call. Touches and keys take effect in the next frame, so a script
 * runs frames before it looks for the result.
 */
#include "platform/headless/SimCommands.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

#include "base/GameState.hpp"
#include "play/PlayArea.hpp"

#ifdef BW_HAVE_SHOT
#include "engine/backends/sdl/Offscreen.hpp"
#endif

using namespace engine;
using nlohmann::json;

namespace {

json error(const std::string& message) {
    return {{"ok", false}, {"error", message}};
}

json ok() {
    return {{"ok", true}};
}

// Finite floats only: positions parked far away stay numbers, NaN becomes null.
json num(float v) {
    // Infinity gives null as well, since JSON has no number for either.
    if (!std::isfinite(v)) return nullptr;
    return v;
}

// The whole word must be a number: for "12px" std::stof reads 2 of 4 characters, so the answer is
// false. std::stof throws when there is no number or it is out of range, and it accepts "nan" and
// "inf", which the finite check refuses. `out` may already be overwritten when this returns false.
bool parseFloat(const std::string& s, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// As parseFloat, the whole word must fit: "3.5" stops after 1 of 3 characters and is refused. A
// number beyond 64 bits throws inside std::stoll and also ends as false.
bool parseInt(const std::string& s, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// Sprites and image menu items both carry a picture but are asked through separate casts; for
// another kind of node the empty result makes describeNode leave "picture" out.
std::string pictureOf(const Node* node) {
    if (auto* s = dynamic_cast<const Sprite*>(node)) return s->getPictureFile();
    if (auto* m = dynamic_cast<const MenuItemImage*>(node)) return m->getPictureFile();
    return {};
}

}  // namespace

std::string toLine(const json& answer) {
    // The indent of -1 puts everything on one line, and line breaks inside strings come out
    // escaped, so one answer is one line for the reader.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// `node` must not be null: it is read at once, and treeOrNode checks it beforehand.
json describeNode(const GameHost& host, const Node* node, bool deep) {
    json j;
    j["name"] = node->getName();
    j["type"] = node->typeName();
    if (auto* label = dynamic_cast<const Label*>(node)) {
        j["text"] = label->getString();
    } else {
        const std::string picture = pictureOf(node);
        if (!picture.empty()) j["picture"] = picture;
    }
    j["x"] = num(node->getPositionX());
    j["y"] = num(node->getPositionY());
    j["scaleX"] = num(node->getScaleX());
    j["scaleY"] = num(node->getScaleY());
    j["rotation"] = num(node->getRotation());
    j["anchorX"] = num(node->getAnchorPoint().x);
    j["anchorY"] = num(node->getAnchorPoint().y);
    j["width"] = num(node->getContentSize().width);
    j["height"] = num(node->getContentSize().height);
    j["visible"] = node->isVisible();
    j["opacity"] = static_cast<int>(node->getOpacity());
    j["z"] = node->getLocalZOrder();
    j["tag"] = node->getTag();
    if (auto* s = dynamic_cast<const Sprite*>(node)) {
        j["flippedX"] = s->isFlippedX();
    } else {
        // Written for other nodes too, so a script can read the key without asking for the type
        // first.
        j["flippedX"] = false;
    }
    j["actions"] = node->getNumberOfRunningActions();
    // The box is in window points, the same space `tap` takes: a box of [100, 50, 40, 20] is hit
    // in its middle by `tap 120 60`.
    const Rect box = host.worldBox(node);
    j["box"] = {num(box.origin.x), num(box.origin.y), num(box.size.width), num(box.size.height)};
    // Without `deep` the key is missing altogether; an empty array means the node was asked and
    // has no children.
    if (deep) {
        json children = json::array();
        for (const Node* child : node->getChildren()) children.push_back(describeNode(host, child, true));
        j["children"] = children;
    }
    return j;
}

json describeState(GameHost& host) {
    json j;
    j["whichLevel"] = whichLevel;
    j["viewType"] = viewType;
    j["SCORE"] = SCORE;
    j["totalStar"] = totalStar;
    j["location"] = {num(location.x), num(location.y)};
    j["Scale_XY"] = Scale_XY;
    j["isIphone"] = isIphone;
    j["MUSIC"] = MUSIC;
    j["flgAds"] = flgAds;
    j["isVideoRunning"] = isVideoRunning;
    j["isMain_ScreenMG"] = isMain_ScreenMG;
    j["FullAdsCNT"] = FullAdsCNT;
    j["isTotalGames"] = isTotalGames;
    j["dispatcherEnabled"] = Director::getInstance()->getEventDispatcher().isEnabled();
    j["screen"] = host.screenName();
    if (auto* play = host.screenAs<PlayArea>()) {
        // `p` is another name for `j`, so these counters sit at the top level of the answer, and
        // they are there only while the running screen is a PlayArea.
        json& p = j;
        p["timeLeft"] = play->timeLeft;
        p["score"] = play->score;
        p["castCatches"] = play->castCatches;
        p["targetsLeft"] = play->targetsLeft;
        p["targetCursor"] = play->targetCursor;
        p["castTarget"] = play->castTarget;
        p["bombArmed"] = play->bombArmed;
        p["savedLevel"] = play->savedLevel;
        p["setting"] = play->setting;
        json order = json::array();
        for (int v : play->targetOrder) order.push_back(v);
        p["targetOrder"] = order;
    }
    j["ads"] = host.ads().calls();
    j["adEvents"] = host.ads().events();
    j["adsMode"] = SimulatedAdService::modeName(host.ads().mode());
    j["bannerVisible"] = host.ads().bannerVisible();
    // a full-screen ad stops the game: a script tells a stopped game from a stuck one by this
    const std::string& fullScreen = host.ads().fullScreenPlacement();
    j["fullScreenAd"] = fullScreen.empty() ? json(nullptr) : json(fullScreen);
    j["push"] = host.push().calls();
    j["host"] = host.host().calls();
    return j;
}

namespace {

// Declared ahead because the types form a ring: Handler takes a Call, Row holds a Handler, and
// Call refers back to its Row.
struct Call;
using Handler = json (*)(Call&);

// Extra words after a command that takes none are passed over (`scene x` is `scene`).
constexpr int kAnyWords = -1;

struct Row {
    SimCommand command;
    // Handlers index `words` without a check of their own, so this must cover each word a handler
    // reads unconditionally; optional words are guarded by `args`.
    int fewest;  // words after the name
    int most;    // or kAnyWords
    Handler handler;
};

// One command's words and what it may reach.
struct Call {
    // Call holds references into answer()'s locals and its caller's, so a handler must not keep it
    // beyond its return.
    GameHost& host;
    const std::vector<std::string>& words;
    std::size_t args;
    bool& quit;
    const Row& row;
    json usage() const { return error(std::string("usage: ") + row.command.usage); }
};

// tap, down, move, up: a point in window points
template <void (GameHost::*touch)(float, float)>
json touchAt(Call& c) {
    float x = 0, y = 0;
    // Both numbers are read before the host is touched, so a bad Y leaves no half-made input
    // behind.
    if (!parseFloat(c.words[1], x) || !parseFloat(c.words[2], y)) return c.usage();
    (c.host.*touch)(x, y);
    return ok();
}

double now() {
    return Director::getInstance()->getTotalTime();
}

json treeOrNode(Call& c, bool deep) {
    // Only `tree` can arrive here with no name, since `node` requires one word; below this block
    // words[1] therefore exists.
    if (deep && c.args == 0) {
        Scene* scene = Director::getInstance()->getCurrentScene();
        if (!scene) return error("no running scene");
        return describeNode(c.host, scene, true);
    }
    Node* node = c.host.find(c.words[1]);
    if (!node) return error("no node named " + c.words[1]);
    return describeNode(c.host, node, deep);
}

// The protocol, in the order the usage lists it: a bad count of words, or words that do not
// parse, answer with the row's usage.
const Row kCommands[] = {
    {{"frames", "N", "frames N (N >= 0)"},
     1,
     1,
     [](Call& c) {
         long long n = 0;
         // The upper limit keeps the cast to int within range; it is about 46 hours of game time
         // at 60 frames a second.
         if (!parseInt(c.words[1], n) || n < 0 || n > 10000000) return c.usage();
         c.host.frames(static_cast<int>(n));
         return json{{"ok", true}, {"time", now()}};
     }},
    {{"wait", "S", "wait SECONDS (>= 0)"},
     1,
     1,
     [](Call& c) {
         float s = 0;
         if (!parseFloat(c.words[1], s) || s < 0 || s > 100000) return c.usage();
         c.host.wait(s);
         return json{{"ok", true}, {"time", now()}};
     }},
    {{"tap", "X Y", "tap X Y"}, 2, 2, touchAt<&GameHost::tap>},
    {{"down", "X Y", "down X Y"}, 2, 2, touchAt<&GameHost::down>},
    {{"move", "X Y", "move X Y"}, 2, 2, touchAt<&GameHost::move>},
    {{"up", "X Y", "up X Y"}, 2, 2, touchAt<&GameHost::up>},
    {{"key", "back|escape|N", "key back | key escape | key N"},
     1,
     1,
     [](Call& c) {
         long long code = 0;
         if (c.words[1] == "back") {
             // The code GameHost::back() sends, so `key back` and `key 6` do the same.
             code = 6;
         } else if (c.words[1] == "escape") {
             code = 7;
         } else if (!parseInt(c.words[1], code) || code < 0 || code > 100000) {
             return c.usage();
         }
         c.host.keyReleased(static_cast<int>(code));
         return ok();
     }},
    {{"background", "", "background"},
     0,
     0,
     [](Call& c) {
         c.host.background();
         return ok();
     }},
    {{"foreground", "", "foreground"},
     0,
     0,
     [](Call& c) {
         c.host.foreground();
         return ok();
     }},
    {{"scene", "", "scene", true},
     0,
     kAnyWords,
     [](Call& c) {
         Director* director = Director::getInstance();
         json j;
         // Questions answer with their data and no "ok" field; a script knows a failed one by "ok"
         // being false.
         j["scene"] = c.host.screenName();
         j["transition"] = director->isInTransition();
         j["paused"] = director->isPaused();
         j["time"] = director->getTotalTime();
         return j;
     }},
    {{"tree", "[NAME]", "tree [NAME]", true}, 0, 1, [](Call& c) { return treeOrNode(c, true); }},
    {{"node", "NAME", "node NAME", true}, 1, 1, [](Call& c) { return treeOrNode(c, false); }},
    {{"state", "", "state", true}, 0, kAnyWords, [](Call& c) { return describeState(c.host); }},
    {{"settings", "", "settings", true},
     0,
     kAnyWords,
     [](Call& c) {
         // An explicit object, so an empty store answers {} and not null.
         json j = json::object();
         for (const auto& [key, value] : c.host.settings().dump()) {
             long long n = 0;
             // The store hands out text, so types are told by looks: "true" becomes a bool, "007"
             // the number 7, and "1.5" stays a string.
             if (value == "true")
                 j[key] = true;
             else if (value == "false")
                 j[key] = false;
             else if (parseInt(value, n))
                 j[key] = n;
             else
                 j[key] = value;
         }
         return j;
     }},
    // debug shortcut into the stored progress: a bool or a 32-bit int under a key
    {{"set", "KEY VALUE", "set KEY true|false|INTEGER"},
     2,
     2,
     [](Call& c) {
         const std::string& key = c.words[1];
         const std::string& value = c.words[2];
         long long n = 0;
         if (value == "true" || value == "false") {
             c.host.settings().setBool(key, value == "true");
         } else if (parseInt(value, n) && n >= INT32_MIN && n <= INT32_MAX) {
             c.host.settings().setInt(key, static_cast<int>(n));
         } else {
             return error("value must be true, false or a 32-bit integer, got " + value);
         }
         // By now the store object has been given the value, so this error tells of the write, not
         // of a refused value.
         if (!c.host.settings().flush()) return error("the store could not be written");
         return ok();
     }},
    {{"sounds", "", "sounds", true},
     0,
     kAnyWords,
     [](Call& c) {
         return json{{"sounds", c.host.audio().takeCalls()}};
     }},
    {{"urls", "", "urls", true},
     0,
     kAnyWords,
     [](Call& c) {
         return json{{"urls", c.host.urls().takeOpened()}};
     }},
    {{"goto", "SCREEN [LEVEL]", "goto main|levels|loading|play|complete [LEVEL]"},
     1,
     2,
     [](Call& c) {
         // -1 is gotoScreen's own default and stands for no level given.
         long long level = -1;
         if (c.args == 2 && (!parseInt(c.words[2], level) || level < 0 || level > 49)) {
             return error("level must be 0 to 49");
         }
         if (!c.host.gotoScreen(c.words[1], static_cast<int>(level)))
             return error("unknown screen " + c.words[1]);
         return json{{"ok", true}, {"scene", c.host.screenName()}};
     }},
    {{"ad", "EVENT PLACEMENT",
      "ad received|failed|willpresent|dismissed|willdismiss|leaving|reward PLACEMENT"},
     2,
     2,
     [](Call& c) {
         if (!c.host.ads().listener()) return error("no ad listener is registered yet");
         if (!c.host.injectAd(c.words[1], c.words[2])) return error("unknown ad event " + c.words[1]);
         // Read after the event was delivered, so the answer shows what the game made of it.
         return json{{"ok", true}, {"flgAds", flgAds}, {"isVideoRunning", isVideoRunning}};
     }},
    {{"shot", "FILE", "shot FILE"},
     1,
     1,
     [](Call& c) {
#ifdef BW_HAVE_SHOT
         if (!engine::renderFrameToPng(c.words[1], c.host.windowWidth(), c.host.windowHeight()))
             return error("could not write " + c.words[1]);
         return json{{"ok", true}, {"file", c.words[1]}};
#else
         (void)c;
         // The row stays in the table in this build too, so the command lists are the same
         // everywhere.
         return error("shot needs the SDL renderer, which this build lacks");
#endif
     }},
    {{"quit", "", "quit"},
     0,
     kAnyWords,
     [](Call& c) {
         c.host.settings().flush();
         // Nothing is ended here: the flag leaves that to the caller. bw_command, for one, flushes
         // the store and carries on.
         c.quit = true;
         return ok();
     }},
};

json answer(GameHost& host, const std::string& line, bool& quit) {
    std::istringstream in(line);
    std::vector<std::string> words;
    // Words split at white space with no quoting, so a node name or file name containing a space
    // cannot be given.
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return error("empty command");
    // `tap 10 20` gives three words and args 2. The empty check above has to come first, as size()
    // - 1 would wrap round on an empty list.
    const std::size_t args = words.size() - 1;
    for (const Row& row : kCommands) {
        if (words[0] != row.command.name) continue;
        Call call{host, words, args, quit, row};
        const bool tooMany = row.most != kAnyWords && args > static_cast<std::size_t>(row.most);
        if (args < static_cast<std::size_t>(row.fewest) || tooMany) return call.usage();
        return row.handler(call);
    }
    return error("unknown command " + words[0]);
}

}  // namespace

// Looks at the first word only and not at the count, so `tree a b` finds `tree` although running
// it answers with the usage. The pointer leads into the static table and stays valid.
const SimCommand* findSimCommand(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    for (const Row& row : kCommands) {
        if (word == row.command.name) return &row.command;
    }
    return nullptr;
}

std::vector<SimCommand> simCommands() {
    std::vector<SimCommand> all;
    for (const Row& row : kCommands) all.push_back(row.command);
    return all;
}

// `quit` is set to true or left alone, so the caller must start it as false.
std::string runCommand(GameHost& host, const std::string& line, bool& quit) {
    return toLine(answer(host, line, quit));
}

bool parseSeed(const std::string& text, std::uint32_t& seed) {
    if (text.empty() || text.size() > 20) return false;
    unsigned long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long long>(c - '0');
        // Checked after each digit, so `value` cannot overflow: it is at most 4294967295 before
        // the next step, and ten times that plus 9 fits in 64 bits. 4294967296 is refused at its
        // tenth digit.
        if (value > std::numeric_limits<std::uint32_t>::max()) return false;
    }
    seed = static_cast<std::uint32_t>(value);
    return true;
}
