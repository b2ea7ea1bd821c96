// The headless host's own store and assets, where its options hand in none.
#include "engine/services/HeadlessAssets.hpp"
#include "engine/services/SettingsFolder.hpp"
#include "platform/headless/GameHost.hpp"

std::shared_ptr<engine::SettingsStore> GameHostDefaults::settings(const std::string& dataDir) {
    // the sim says nothing of its store: a folder it cannot make keeps progress in memory
    return engine::openSettingsStore(dataDir).store;
}

std::shared_ptr<engine::AssetSource> GameHostDefaults::assets(const std::string& folder) {
    return std::make_shared<engine::HeadlessAssets>(folder);
}
