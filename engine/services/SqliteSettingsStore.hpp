#pragma once
#include <memory>
#include <string>

#include "engine/services/SettingsStore.hpp"

namespace engine {

/// The settings store on one SQLite file (WAL journal, full synchronous commits). Writes go to
/// the database at once, in one transaction that flush() commits. A file that cannot be opened or fails
/// its integrity check is renamed aside ("<file>.corrupt-<n>") and kept, and the store starts
/// empty; if even that fails the store keeps its values in memory. Never throws.
class SqliteSettingsStore : public SettingsStore {
public:
    explicit SqliteSettingsStore(const std::string& path);
    ~SqliteSettingsStore() override;

    bool getBool(const std::string& key, bool fallback = false) override;
    int getInt(const std::string& key, int fallback = 0) override;
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int value) override;
    bool has(const std::string& key) override;
    void remove(const std::string& key) override;
    bool flush() override;
    bool commit(const SettingsBatch& batch) override;
    std::map<std::string, std::string> dump() override;

    /// Where a damaged file was moved, or "" when none was.
    const std::string& movedAsidePath() const { return m_movedAside; }
    /// False when running from memory because the file could not be used at all.
    bool isPersistent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_movedAside;
};

}  // namespace engine
