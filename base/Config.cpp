/*
 * Reads the game's configuration from a file and turns its "key = value" lines into a GameConfig,
 * with bounds on how much it reads and how much it reports. Loading first rules out paths that
 * cannot hold a configuration, then gathers the bytes under a size limit and passes them to the
 * parser. The parser starts from the built-in values and replaces a member only when its key is
 * known and its value passes that key's check. A file refused before parsing adds a single
 * message; problems in its lines go through a collector that caps their number.
 */
#include "base/Config.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

namespace {

// Longer links are refused: no store page needs more, and the link goes to the system.
constexpr std::size_t kMaxLinkBytes = 2048;
// Messages kept for one file; the rest are counted in one closing line.
constexpr std::size_t kMaxMessages = 20;
// A configuration is a handful of lines; a file beyond this is not read at all.
constexpr long long kMaxFileBytes = 64LL * 1024 * 1024;

bool isStoreLink(const std::string& v) {
    // https only, no spaces or control characters: links are handed to the operating system.
    if (v.rfind("https://", 0) != 0 || v.size() <= 8 || v.size() > kMaxLinkBytes) return false;
    // Unsigned bytes keep those from 0x80 up out of the <= 0x20 test; as signed chars they would
    // be negative and refused.
    for (unsigned char c : v) {
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
    }
    return true;
}

// The ranges are spelled out so that only ASCII letters and digits pass, whatever the locale.
bool isPlacement(const std::string& v) {
    if (v.empty() || v.size() > 64) return false;
    for (char c : v) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// With no slash at either end and no "//" inside, each part between slashes has at least one
// character. '$' is accepted because Java uses it in the binary names of nested classes.
bool isClassPath(const std::string& v) {
    if (v.empty() || v.size() > 200 || v.front() == '/' || v.back() == '/') return false;
    for (char c : v) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '/' || c == '$';
        if (!ok) return false;
    }
    return v.find("//") == std::string::npos;
}

// Text of blanks alone becomes empty, which parse skips as a line and the checks refuse as a
// value.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Text as a message shows it: long text is cut, with its length given.
std::string shown(const std::string& text) {
    constexpr std::size_t kShown = 80;
    if (text.size() <= kShown) return text;
    // A value of 100 bytes shows its first 80, followed by "... (100 bytes)".
    return text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Collects the messages of one file, keeping the first kMaxMessages.
class Messages {
public:
    explicit Messages(std::vector<std::string>& out) : m_out(out) {}
    // The closing line is written when the collector goes out of scope, at the end of parse. With
    // 25 problems, 20 are listed and the line reads "5 more problems not shown".
    ~Messages() {
        if (m_dropped > 0) {
            m_out.push_back("config: " + std::to_string(m_dropped) + " more problem" +
                            (m_dropped == 1 ? "" : "s") + " not shown");
        }
    }
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;
    void add(std::string message) {
        // The count is the collector's own and not the size of the list, so messages the caller
        // already had there do not use up this file's share.
        if (m_kept < kMaxMessages) {
            m_out.push_back(std::move(message));
            ++m_kept;
        } else {
            ++m_dropped;
        }
    }

private:
    std::vector<std::string>& m_out;
    std::size_t m_kept = 0;
    std::size_t m_dropped = 0;
};

}  // namespace

const GameConfig& GameConfig::defaults() {
    // Positional values: they follow the order of the members in GameConfig.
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

// Starts as a copy of the defaults on the first call; an assignment through the reference installs
// another configuration for the whole process.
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
        {"store_link_1", &GameConfig::storeLink1, isStoreLink, "an https:// address of at most 2048 bytes"},
        {"store_link_2", &GameConfig::storeLink2, isStoreLink, "an https:// address of at most 2048 bytes"},
        {"store_link_3", &GameConfig::storeLink3, isStoreLink, "an https:// address of at most 2048 bytes"},
        {"placement_home", &GameConfig::placementHome, isPlacement, "letters, digits, '_' or '-'"},
        {"placement_gameover", &GameConfig::placementGameover, isPlacement, "letters, digits, '_' or '-'"},
        {"placement_rewarded", &GameConfig::placementRewarded, isPlacement, "letters, digits, '_' or '-'"},
        {"host_activity_class", &GameConfig::hostActivityClass, isClassPath,
         "a class path like org/x/AppActivity"},
    };
    Messages messages(errors);
    // a byte-order mark some editors put at the start of UTF-8 text is not part of the first key
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    // Left in place, the mark would make the first key unknown. Text shorter than three bytes
    // simply compares unequal, so empty input needs no test of its own.
    std::istringstream in(bom ? text.substr(3) : text);
    std::string line;
    long long number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in a message matches what an
        // editor shows.
        ++number;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Only the first '=' separates, which lets a link keep the ones in its query: "a = b=c"
        // has the value "b=c".
        const auto eq = t.find('=');
        if (eq == std::string::npos) {
            messages.add("config line " + std::to_string(number) + ": expected key = value");
            continue;
        }
        const std::string key = trim(t.substr(0, eq));
        const std::string value = trim(t.substr(eq + 1));
        bool known = false;
        for (const Field& f : fields) {
            if (key != f.key) continue;
            known = true;
            // When a key appears twice, the last value that passes is the one kept.
            if (f.valid(value)) {
                c.*(f.member) = value;
            } else {
                messages.add("config key " + key + ": refused \"" + shown(value) + "\", expected " +
                             f.expected + "; keeping the default");
            }
        }
        if (!known) messages.add("config key " + shown(key) + ": unknown key, ignored");
    }
    return c;
}

GameConfig GameConfig::load(const std::string& path, std::vector<std::string>& errors) {
    // The lambda's deduced return type is a plain GameConfig, so callers get a copy of the
    // defaults and not a reference to the shared object.
    auto refuse = [&](const std::string& why) {
        errors.push_back("config file " + path + " " + why + "; using the built-in defaults");
        return defaults();
    };
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // exists is false both for a missing file and for a status query that failed, so the message
    // uses the system's reason if there is one.
    if (!std::filesystem::exists(status))
        return refuse("cannot be read: " + (ec ? ec.message() : "no such file"));
    // This has to come before fopen: some systems open a folder for reading and fail only at the
    // first read.
    if (std::filesystem::is_directory(status)) return refuse("is a folder, not a file");
    // pipes and devices are read too, as far as the limit
    if (std::filesystem::is_regular_file(status)) {
        const auto bytes = std::filesystem::file_size(path, ec);
        // A file of exactly 67108864 bytes is still read. If the size query fails, the file is not
        // refused here, as the read loop applies the same limit.
        if (!ec && bytes > static_cast<std::uintmax_t>(kMaxFileBytes)) {
            return refuse("is " + std::to_string(bytes) + " bytes, far more than a configuration holds");
        }
    }
    // The pointer closes the file on each return below; it does not call fclose when fopen gave
    // null.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) return refuse(std::string("cannot be read: ") + std::strerror(errno));
    std::string text;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        text.append(buffer, n);
        // Checked after each block, because a pipe has no size to ask for and a file can grow
        // while it is read. The text exceeds the limit by at most one 65536-byte buffer before
        // reading stops.
        if (static_cast<long long>(text.size()) > kMaxFileBytes)
            return refuse("grew beyond what a configuration holds");
    }
    // fread returns 0 at the end of the file and on an error alike; this tells them apart, so a
    // partly read file is refused and not parsed.
    if (std::ferror(f.get())) return refuse(std::string("cannot be read: ") + std::strerror(errno));
    return parse(text, errors);
}
