#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/services/SqliteSettingsStore.hpp"

/// The SQLite settings store, telling a watching process what each flush makes durable. Before
/// a flush it writes the block of writes the flush is to commit ("B", one "W key value" or
/// "R key" line each, "E"), in one write; once the flush has returned true it writes "F" (a
/// failed flush writes "X"). A process killed in between may or may not have committed the
/// last block, but never a part of it.
class ReportingStore : public engine::SettingsStore {
public:
    ReportingStore(const std::string& path, int reportFd);

    bool getBool(const std::string& key, bool fallback = false) override;
    int getInt(const std::string& key, int fallback = 0) override;
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int value) override;
    bool has(const std::string& key) override;
    void remove(const std::string& key) override;
    bool flush() override;
    std::map<std::string, std::string> dump() override;

private:
    // Reports the block of pending writes; false when there is none.
    bool reportBlock();
    void reportOutcome(bool flushed);

    engine::SqliteSettingsStore m_store;
    int m_fd;
    // Writes since the last successful flush, as dump() shows them ("" for a removal).
    std::map<std::string, std::string> m_pending;
};
