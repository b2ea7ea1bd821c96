#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/Outside.hpp"
#include "engine/runtime/Director.hpp"
#include "engine/services/SettingsStore.hpp"

// The host seam: every program that runs the game (the desktop, the headless host, Android)
// opens its settings with openSettingsStore, starts the game with launchGame and ends it with
// shutdownGame. What stays in a host is only its own: its window or clock, its input, its
// platform calls. The services handed to launchGame are the host's and must outlive
// shutdownGame.

/// Starts the game the same way on every program (desktop, sim, tests): installs the engine's
/// services and the outside components, resets the process-wide state, sets the view's pixel
/// size, creates the application object and runs its launch sequence.
void launchGame(const engine::Services& services, const OutsideServices& outsideServices,
                float framePixelWidth = 1024.f, float framePixelHeight = 768.f);

/// Undoes launchGame, always in this order: flushes the settings, drops the scenes while the
/// services they may reach are still installed, destroys the application object, then takes
/// the outside components and the engine's services away. Afterwards the host may destroy
/// its services. Harmless when nothing runs (a second call does nothing more).
void shutdownGame();

/// A settings store opened for a data folder, with what the player should be told about it.
struct OpenedSettings {
    std::unique_ptr<engine::SettingsStore> store;  ///< never null
    /// One line each, without a program prefix: no folder given, a folder that cannot be made.
    std::vector<std::string> messages;
    /// A damaged file moved aside, progress not saved this time: the SQLite store has said these
    /// on stderr itself, so only a host whose stderr nobody reads passes them on.
    std::vector<std::string> storeNotes;
};

/// Opens the settings of a data folder: creates the folder (and its parents), then the store on
/// "settings.sqlite" in it. An empty folder gives a store in memory: nothing is saved. Never
/// throws; a folder that cannot be made still gets a store, which keeps writes in memory.
OpenedSettings openSettingsStore(const std::string& dataDir);

/// Reads a window size given as "WxH" (1280x768): both sides whole numbers of 1 to 16384
/// points. False, with the outputs unchanged, for anything else.
bool parseWindowSize(const std::string& text, int& width, int& height);
