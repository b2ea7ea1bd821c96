#pragma once
#include <string>

#include "nlohmann/json.hpp"
#include "tools/sim/GameHost.hpp"

/// One node as the sim reports it (with its children when `deep`).
nlohmann::json describeNode(const GameHost& host, const engine::Node* node, bool deep);

/// The process-wide variables and the running screen's own counters.
nlohmann::json describeState(GameHost& host);

/// Runs one protocol line; returns its one-line JSON answer. Sets `quit` on "quit".
std::string runCommand(GameHost& host, const std::string& line, bool& quit);
