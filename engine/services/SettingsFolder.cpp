/*
 * Chooses between a memory store and an SQLite store for a data folder, and turns what went wrong
 * on the way into lines the host can show.
 */
#include "engine/services/SettingsFolder.hpp"

#include <filesystem>
#include <system_error>

#include "engine/services/SqliteSettingsStore.hpp"

namespace engine {

OpenedSettings openSettingsStore(const std::string& dataDir) {
    OpenedSettings opened;
    if (dataDir.empty()) {
        opened.messages.push_back("no data folder given: progress is kept in memory only this time");
        opened.store = std::make_unique<MemorySettingsStore>();
        return opened;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Not fatal: the SQLite store still opens and keeps values in memory when it cannot write.
    if (ec) opened.messages.push_back("cannot create the data folder " + dataDir + ": " + ec.message());
    auto store = std::make_unique<SqliteSettingsStore>(dataDir + "/settings.sqlite");
    if (!store->movedAsidePath().empty()) {
        opened.storeNotes.push_back("the settings file was damaged; kept as " + store->movedAsidePath() +
                                    ", starting afresh");
    }
    // Both notes can appear: a file moved aside, then a new one that cannot be created.
    if (!store->isPersistent())
        opened.storeNotes.push_back("settings cannot be saved in " + dataDir + " this time");
    // Moved last, because the checks above need methods that SettingsStore does not declare.
    opened.store = std::move(store);
    return opened;
}

}  // namespace engine
