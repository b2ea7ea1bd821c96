/*
 * Turns one line of text into an action or a query on a GameHost and answers with one line of
 * JSON. runCommand hands the line to answer, which splits it at white space, picks a branch by the
 * first word, checks the arguments and only then drives the host; toLine writes the result out.
 * The reports read the host, the Director and the process-wide game variables, and no state is
 * kept between commands. Touch input reaches the game at the start of its next frame, so a script
 * has to send frames or wait before it looks for the effect.
 */
#include "tools/sim/SimCommands.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

#include "app/GameState.hpp"
#include "play/PlayArea.hpp"

#ifdef BW_HAVE_SHOT
#include "engine/backends/sdl/Offscreen.hpp"
#endif

using namespace engine;
using nlohmann::json;

namespace {

json error(const std::string& message) { return {{"ok", false}, {"error", message}}; }

// The inner braces hold a string and a value, which the JSON library reads as a key with its
// value, so this is an object and not an array.
json ok() { return {{"ok", true}}; }

// Finite floats only: positions parked far away stay numbers, NaN becomes null.
json num(float v) {
    // Infinities become null as well, since JSON has no way to write either.
    if (!std::isfinite(v)) return nullptr;
    return v;
}

// Succeeds only when the whole word is a finite number: "1.5x" stops after 3 of 4 characters and
// is refused, "inf" parses but fails the finite test, and "1e50" makes stof throw. A refused word
// may still have changed out, so callers use it only after true.
bool parseFloat(const std::string& s, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Same whole-word rule as parseFloat: "1.5" stops at the point and is refused, and a number too
// big for long long throws and gives false. The narrower range that a command needs is checked by
// its branch before the cast to int.
bool parseInt(const std::string& s, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// Sprites and image menu items carry a picture; other nodes give an empty string, which makes
// describeNode leave the "picture" key out.
std::string pictureOf(const Node* node) {
    if (auto* s = dynamic_cast<const Sprite*>(node)) return s->getPictureFile();
    if (auto* m = dynamic_cast<const MenuItemImage*>(node)) return m->getPictureFile();
    return {};
}

}  // namespace

// Indent -1 keeps the answer on one line, and line breaks inside strings are escaped. The replace
// handler swaps invalid UTF-8 for a replacement character, where the default would throw on a
// label or name with bad bytes.
std::string toLine(const json& answer) {
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The node must not be null; answer checks that before calling. Position, scale and rotation are
// the node's own values, while "box" comes from worldBox in window points, so the box is the one
// to aim taps at.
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
        j["flippedX"] = false;
    }
    j["actions"] = node->getNumberOfRunningActions();
    const Rect box = host.worldBox(node);
    j["box"] = {num(box.origin.x), num(box.origin.y), num(box.size.width), num(box.size.height)};
    // A shallow report has no "children" key at all, while a deep one of a leaf has an empty
    // array. The recursion goes as deep as the node tree.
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
        // A reference to the same object, so the play counters sit at the top level beside the
        // globals. On other screens these keys are absent, not null.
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
    // Both branches are wrapped in json because the conditional operator needs one common type.
    j["fullScreenAd"] = fullScreen.empty() ? json(nullptr) : json(fullScreen);
    j["push"] = host.push().calls();
    j["host"] = host.host().calls();
    return j;
}

namespace {

// A successful query returns just its data, without "ok", so a client recognises failure by "ok"
// being false. Words are cut at white space with no quoting, so a name or path containing a space
// can't be passed.
json answer(GameHost& host, const std::string& line, bool& quit) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return error("empty command");
    const std::string& cmd = words[0];
    const std::size_t args = words.size() - 1;
    Director* director = Director::getInstance();

    // The count is tested first, so words[1] and words[2] are read only when they exist.
    auto point = [&](float& x, float& y) {
        return args == 2 && parseFloat(words[1], x) && parseFloat(words[2], y);
    };

    if (cmd == "frames") {
        long long n = 0;
        // The upper limit keeps the cast to int in range; at 60 frames a second, 10000000 frames
        // are about 46 hours of game time.
        if (args != 1 || !parseInt(words[1], n) || n < 0 || n > 10000000)
            return error("usage: frames N (N >= 0)");
        host.frames(static_cast<int>(n));
        return json{{"ok", true}, {"time", director->getTotalTime()}};
    }
    if (cmd == "wait") {
        float s = 0;
        // At 1/60 s a frame, the limit of 100000 seconds comes to about 6000000 frames.
        if (args != 1 || !parseFloat(words[1], s) || s < 0 || s > 100000)
            return error("usage: wait SECONDS (>= 0)");
        host.wait(s);
        return json{{"ok", true}, {"time", director->getTotalTime()}};
    }
    if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
        float x = 0, y = 0;
        if (!point(x, y)) return error("usage: " + cmd + " X Y");
        if (cmd == "tap") host.tap(x, y);
        if (cmd == "down") host.down(x, y);
        if (cmd == "move") host.move(x, y);
        if (cmd == "up") host.up(x, y);
        return ok();
    }
    if (cmd == "key") {
        if (args != 1) return error("usage: key back | key N");
        long long code = 0;
        // "key back" sends code 6, the same one GameHost::back uses.
        if (words[1] == "back") {
            code = 6;
        } else if (!parseInt(words[1], code) || code < 0 || code > 100000) {
            return error("usage: key back | key N");
        }
        host.keyReleased(static_cast<int>(code));
        return ok();
    }
    if (cmd == "background" || cmd == "foreground") {
        if (args != 0) return error("usage: " + cmd);
        if (cmd == "background") host.background(); else host.foreground();
        return ok();
    }
    if (cmd == "scene") {
        json j;
        j["scene"] = host.screenName();
        j["transition"] = director->isInTransition();
        j["paused"] = director->isPaused();
        j["time"] = director->getTotalTime();
        return j;
    }
    if (cmd == "tree" || cmd == "node") {
        // Without a name, tree describes the whole current scene. With one, tree and node share
        // the lookup below and differ only in whether children are included.
        if (cmd == "tree" && args == 0) {
            Scene* scene = director->getCurrentScene();
            if (!scene) return error("no running scene");
            return describeNode(host, scene, true);
        }
        if (args != 1) return error("usage: " + cmd + (cmd == "tree" ? " [NAME]" : " NAME"));
        Node* node = host.find(words[1]);
        if (!node) return error("no node named " + words[1]);
        return describeNode(host, node, cmd == "tree");
    }
    if (cmd == "state") return describeState(host);
    if (cmd == "settings") {
        json j = json::object();
        for (const auto& [key, value] : host.settings().dump()) {
            long long n = 0;
            // The text of each value decides its JSON type: "true" becomes a bool, "12" a number,
            // and "1.5" stays a string because parseInt wants the whole word.
            if (value == "true") j[key] = true;
            else if (value == "false") j[key] = false;
            else if (parseInt(value, n)) j[key] = n;
            else j[key] = value;
        }
        return j;
    }
    if (cmd == "set") {
        // debug shortcut into the stored progress: a bool or a 32-bit int under a key
        if (args != 2) return error("usage: set KEY true|false|INTEGER");
        const std::string& key = words[1];
        const std::string& value = words[2];
        long long n = 0;
        if (value == "true" || value == "false") {
            host.settings().setBool(key, value == "true");
        } else if (parseInt(value, n) && n >= INT32_MIN && n <= INT32_MAX) {
            host.settings().setInt(key, static_cast<int>(n));
        } else {
            return error("value must be true, false or a 32-bit integer, got " + value);
        }
        // Flushing before the answer means "ok" is given only after the store has reported a
        // successful write.
        if (!host.settings().flush()) return error("the store could not be written");
        return ok();
    }
    if (cmd == "sounds") return json{{"sounds", host.audio().takeCalls()}};
    if (cmd == "urls") return json{{"urls", host.urls().takeOpened()}};
    if (cmd == "goto") {
        if (args < 1 || args > 2) return error("usage: goto main|levels|loading|play|complete [LEVEL]");
        long long level = -1;
        // A level of -1 means none was given; typing -1 is refused, so the two can't be confused.
        if (args == 2 && (!parseInt(words[2], level) || level < 0 || level > 49)) {
            return error("level must be 0 to 49");
        }
        if (!host.gotoScreen(words[1], static_cast<int>(level))) return error("unknown screen " + words[1]);
        return json{{"ok", true}, {"scene", host.screenName()}};
    }
    if (cmd == "ad") {
        if (args != 2)
            return error(
                "usage: ad received|failed|willpresent|dismissed|willdismiss|leaving|reward PLACEMENT");
        if (!host.ads().listener()) return error("no ad listener is registered yet");
        if (!host.injectAd(words[1], words[2])) return error("unknown ad event " + words[1]);
        // Both flags are read after the event was injected, so the script sees their new values
        // without a separate state command.
        return json{{"ok", true}, {"flgAds", flgAds}, {"isVideoRunning", isVideoRunning}};
    }
    if (cmd == "shot") {
        if (args != 1) return error("usage: shot FILE");
#ifdef BW_HAVE_SHOT
        if (!engine::renderFrameToPng(words[1], host.windowWidth(), host.windowHeight())) return error("could not write " + words[1]);
        return json{{"ok", true}, {"file", words[1]}};
#else
        return error("shot needs the SDL renderer, which this build lacks");
#endif
    }
    if (cmd == "quit") {
        host.settings().flush();
        quit = true;
        return ok();
    }
    return error("unknown command " + cmd);
}

}  // namespace

std::string runCommand(GameHost& host, const std::string& line, bool& quit) {
    return toLine(answer(host, line, quit));
}

// Accepts digits only, so signs, spaces and an empty text fail, and seed is written only on
// success. Testing the limit after each digit keeps value small enough that the next
// multiplication by 10 can't overflow: "4294967296" passes nine digits as 429496729 and is refused
// at the tenth.
bool parseSeed(const std::string& text, std::uint32_t& seed) {
    if (text.empty() || text.size() > 20) return false;
    unsigned long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long long>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) return false;
    }
    seed = static_cast<std::uint32_t>(value);
    return true;
}
