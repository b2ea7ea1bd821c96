#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

/// Writes to be made durable together by SettingsStore::commit, in the order they were added.
class SettingsBatch {
public:
    struct Write {
        std::string key;
        bool isBool = false;
        int value = 0;  // 1 or 0 for a bool
    };
    void setBool(const std::string& key, bool value) { m_writes.push_back({key, true, value ? 1 : 0}); }
    void setInt(const std::string& key, int value) { m_writes.push_back({key, false, value}); }
    const std::vector<Write>& writes() const { return m_writes; }

private:
    std::vector<Write> m_writes;
};

/// Bool and int values by text key. A missing key reads false or 0. A write is visible at
/// once in the process and durable after flush(); the writes since the last flush become
/// durable together or, after a failure or a crash, not at all.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool getBool(const std::string& key, bool fallback = false) = 0;
    virtual int getInt(const std::string& key, int fallback = 0) = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual bool has(const std::string& key) = 0;
    virtual void remove(const std::string& key) = 0;
    /// Makes every write so far durable; returns false when that failed.
    virtual bool flush() = 0;
    /// Applies the batch's writes in order and flushes once, so that after a crash the store
    /// holds all of them or none (the writes since the last flush are durable together).
    /// Returns what the flush returned.
    virtual bool commit(const SettingsBatch& batch) {
        for (const SettingsBatch::Write& w : batch.writes()) {
            if (w.isBool) {
                setBool(w.key, w.value != 0);
            } else {
                setInt(w.key, w.value);
            }
        }
        return flush();
    }
    /// Every stored key with its value as stored ("true"/"false" for bools, decimal for ints).
    virtual std::map<std::string, std::string> dump() = 0;
};

/// A store that lives in memory only (tests).
class MemorySettingsStore : public SettingsStore {
public:
    bool getBool(const std::string& key, bool fallback = false) override;
    int getInt(const std::string& key, int fallback = 0) override;
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int value) override;
    bool has(const std::string& key) override;
    void remove(const std::string& key) override;
    bool flush() override { return true; }
    std::map<std::string, std::string> dump() override;

private:
    std::map<std::string, std::string> m_values;
};

}  // namespace engine
