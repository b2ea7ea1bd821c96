#pragma once
#include <string>
#include <vector>

/// The implementer's configuration: store links, ad placement names and the host activity's
/// class path. Read from a "key = value" text file; every key has a built-in default.
struct GameConfig {
    std::string storeLink1;  // the game's own store page
    std::string storeLink2;  // promoted game 1
    std::string storeLink3;  // promoted game 2
    std::string placementHome;
    std::string placementGameover;
    std::string placementRewarded;
    std::string hostActivityClass;

    static const GameConfig& defaults();
    /// The configuration in use (defaults until one is installed).
    static GameConfig& current();

    /// Parses "key = value" lines ('#' starts a comment; a UTF-8 byte-order mark at the start
    /// is skipped). An unknown key or a bad value (a store link over 2048 bytes among them) is
    /// refused with a message naming the key, and that key keeps its default. At most 20
    /// messages, then one line with the count of the rest.
    static GameConfig parse(const std::string& text, std::vector<std::string>& errors);
    /// Reads and parses a file; a file that cannot be read (missing, a folder, over 64 MiB)
    /// gives the defaults and one message.
    static GameConfig load(const std::string& path, std::vector<std::string>& errors);
};
