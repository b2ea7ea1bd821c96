/*
 * Turns "key = value" text into a GameConfig. Parsing begins with a full copy of the built-in
 * values and overwrites one member at a time, so whatever the text leaves out or gets wrong still
 * has a usable value. A table ties each key to its member, its check and the wording of its
 * refusal; the checks work on values already trimmed. Loading a file only fetches the text and
 * hands it to the parser, and problems are appended to the caller's list instead of being thrown.
 */
#include "app/Config.hpp"

#include <fstream>
#include <sstream>

namespace {

bool isStoreLink(const std::string& v) {
    // https only, no spaces or control characters: links are handed to the operating system.
    if (v.rfind("https://", 0) != 0 || v.size() <= 8) return false;
    // The bytes are read as unsigned: a signed char would make those from 0x80 up negative, and
    // the <= 0x20 test would then refuse them as control characters.
    for (unsigned char c : v) {
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
    }
    return true;
}

bool isPlacement(const std::string& v) {
    if (v.empty() || v.size() > 64) return false;
    for (char c : v) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Slashes may only separate non-empty parts: "org/x/App" passes, while "/org/x", "org/x/" and
// "org//x" are refused. A dot is not in the accepted set, so "org.x.App" fails too.
bool isClassPath(const std::string& v) {
    if (v.empty() || v.size() > 200 || v.front() == '/' || v.back() == '/') return false;
    for (char c : v) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '/' || c == '$';
        if (!ok) return false;
    }
    return v.find("//") == std::string::npos;
}

// '\r' counts as blank because std::getline leaves it at the end of each line of a CRLF file. For
// " ab " b is 1 and e is 2, which gives a length of 2.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

const GameConfig& GameConfig::defaults() {
    // The values are matched to the members by position, so they must stay in the order in which
    // GameConfig declares them.
    static const GameConfig d{
        "https://play.google.com/store/apps/details?id=org.brackenwade.fishing",
        "https://play.google.com/store/apps/details?id=org.brackenwade.harbour",
        "https://play.google.com/store/apps/details?id=org.brackenwade.islands",
        "home",
        "gameover",
        "rewarded",
        "org/brackenwade/fishing/AppActivity",
    };
    return d;
}

// Hands out a modifiable reference to one shared object: assigning to it changes what later
// callers read.
GameConfig& GameConfig::current() {
    static GameConfig c = defaults();
    return c;
}

GameConfig GameConfig::parse(const std::string& text, std::vector<std::string>& errors) {
    GameConfig c = defaults();
    struct Field {
        const char* key;
        std::string GameConfig::*member;
        bool (*valid)(const std::string&);
        const char* expected;
    };
    static const Field fields[] = {
        {"store_link_1", &GameConfig::storeLink1, isStoreLink, "an https:// address"},
        {"store_link_2", &GameConfig::storeLink2, isStoreLink, "an https:// address"},
        {"store_link_3", &GameConfig::storeLink3, isStoreLink, "an https:// address"},
        {"placement_home", &GameConfig::placementHome, isPlacement, "letters, digits, '_' or '-'"},
        {"placement_gameover", &GameConfig::placementGameover, isPlacement, "letters, digits, '_' or '-'"},
        {"placement_rewarded", &GameConfig::placementRewarded, isPlacement, "letters, digits, '_' or '-'"},
        {"host_activity_class", &GameConfig::hostActivityClass, isClassPath, "a class path like org/x/AppActivity"},
    };
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        // The first '=' splits the line, so a value may contain more of them: "a = b=c" gives the
        // key "a" and the value "b=c". A '#' after the start of a line belongs to the value.
        const auto eq = t.find('=');
        if (eq == std::string::npos) {
            errors.push_back("config line " + std::to_string(number) + ": expected key = value");
            continue;
        }
        const std::string key = trim(t.substr(0, eq));
        const std::string value = trim(t.substr(eq + 1));
        bool known = false;
        for (const Field& f : fields) {
            if (key != f.key) continue;
            known = true;
            // A key given twice takes the last value that passes its check.
            if (f.valid(value)) {
                c.*(f.member) = value;
            } else {
                errors.push_back("config key " + key + ": refused \"" + value + "\", expected " + f.expected +
                                 "; keeping the default");
            }
        }
        if (!known) errors.push_back("config key " + key + ": unknown key, ignored");
    }
    return c;
}

GameConfig GameConfig::load(const std::string& path, std::vector<std::string>& errors) {
    std::ifstream f(path);
    if (!f) {
        errors.push_back("config file " + path + " cannot be read; using the built-in defaults");
        return defaults();
    }
    std::stringstream ss;
    // An empty file inserts nothing and leaves ss in a failed state, but str() still returns empty
    // text, which parses to the defaults without a message.
    ss << f.rdbuf();
    return parse(ss.str(), errors);
}
