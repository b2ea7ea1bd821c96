#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/services/SettingsStore.hpp"

namespace engine {

/// A settings store opened for a data folder, with what the player should be told about it.
struct OpenedSettings {
    std::unique_ptr<SettingsStore> store;  ///< never null
    /// One line each, without a program prefix: no folder given, a folder that cannot be made.
    std::vector<std::string> messages;
    /// A damaged file moved aside, progress not saved this time: the SQLite store has said these
    /// on stderr itself, so only a host whose stderr nobody reads passes them on.
    std::vector<std::string> storeNotes;
};

/// Opens the settings of a data folder, for the hosts with a file system: creates the folder
/// (and its parents), then the SQLite store on "settings.sqlite" in it. An empty folder gives a
/// store in memory: nothing is saved. Never throws; a folder that cannot be made still gets a
/// store, which keeps writes in memory.
OpenedSettings openSettingsStore(const std::string& dataDir);

}  // namespace engine
