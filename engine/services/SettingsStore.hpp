#pragma once
#include <map>
#include <string>

namespace engine {

/// Bool and int values by text key. A missing key reads false or 0. A write is visible at
/// once in the process and durable after flush().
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
