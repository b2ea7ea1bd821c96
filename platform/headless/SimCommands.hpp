#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "nlohmann/json.hpp"
#include "platform/headless/GameHost.hpp"

/// One node as the sim reports it (with its children when `deep`).
nlohmann::json describeNode(const GameHost& host, const engine::Node* node, bool deep);

/// The process-wide variables and the running screen's own counters.
nlohmann::json describeState(GameHost& host);

/// One line of JSON. Text that is not valid UTF-8 (a command word, a node name, a stored key
/// echoed back) has each bad byte replaced by U+FFFD instead of failing.
std::string toLine(const nlohmann::json& answer);

/// One command of the sim's protocol.
struct SimCommand {
    const char* name;
    /// As the documentation writes them after the name ("X Y"), or ""; "back|N" stands for two
    /// listings ("key back", "key N").
    const char* arguments;
    const char* usage;  ///< the answer's text after "usage: " when the words do not fit
    /// A question: answered from the game as it stands, it changes nothing on screen.
    bool question = false;
};

/// Every command the sim answers, in the order its usage lists them (the documentation's
/// command lists are checked against it).
std::vector<SimCommand> simCommands();

/// The command a protocol line starts with, or null for an empty line or an unknown word.
const SimCommand* findSimCommand(const std::string& line);

/// Runs one protocol line; returns its one-line JSON answer. Sets `quit` on "quit".
std::string runCommand(GameHost& host, const std::string& line, bool& quit);

/// A seed for --seed: plain decimal digits, 0 to 4294967295. Leaves `seed` alone otherwise.
bool parseSeed(const std::string& text, std::uint32_t& seed);
