#pragma once
#include <memory>
#include <string>

#include "engine/services/SettingsStore.hpp"

namespace engine {

/// The settings store on one SQLite file (WAL journal, full synchronous commits). Writes go to
/// the database at once, in one transaction that flush() commits.
///
/// Opening reads and judges the file before writing a byte of it. Only a file that SQLite
/// finds is not a database or is corrupt, or a sound database whose tables are not ours, is
/// renamed aside ("<file>.corrupt-<n>") with its bytes untouched and kept, and the store
/// starts empty. A file that cannot be written or read this time (read-only, a read-only
/// folder, a full disk, I/O errors, a lock held by another program) stays where and as it
/// is: the store holds what could be read, says once on stderr that progress will not be
/// saved this time, keeps writes in memory only, and the next launch tries again. A file this
/// user cannot write is read without making side files, so a read-only launch leaves nothing
/// that blocks later writes; a launch that finds the index or log left read-only beside a
/// writable file gives them back its mode bits when they are this user's, or removes an index
/// that is not while no connection holds it. Never throws, whatever the file's bytes.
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
    std::map<std::string, std::string> dump() override;

    /// Where a damaged file was moved, or "" when none was.
    const std::string& movedAsidePath() const { return m_movedAside; }
    /// False when progress is not saved this time: writes stay in memory only.
    bool isPersistent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_movedAside;
};

}  // namespace engine
