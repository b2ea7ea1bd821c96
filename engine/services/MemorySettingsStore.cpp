#include <cstdlib>
#include <limits>

#include "engine/services/SettingsStore.hpp"

namespace engine {

namespace {

// Values are kept as they are dumped: "true"/"false" for bools, decimal for ints. A bool read of
// an int is true when it is non-zero; an int read of a bool is 1 or 0.
long long numberOf(const std::string& stored) {
    if (stored == "true") return 1;
    if (stored == "false") return 0;
    return std::strtoll(stored.c_str(), nullptr, 10);
}

}  // namespace

bool MemorySettingsStore::getBool(const std::string& key, bool fallback) {
    auto it = m_values.find(key);
    return it == m_values.end() ? fallback : numberOf(it->second) != 0;
}

int MemorySettingsStore::getInt(const std::string& key, int fallback) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    long long v = numberOf(it->second);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void MemorySettingsStore::setBool(const std::string& key, bool value) {
    m_values[key] = value ? "true" : "false";
}

void MemorySettingsStore::setInt(const std::string& key, int value) {
    m_values[key] = std::to_string(value);
}

bool MemorySettingsStore::has(const std::string& key) {
    return m_values.count(key) != 0;
}

void MemorySettingsStore::remove(const std::string& key) {
    m_values.erase(key);
}

std::map<std::string, std::string> MemorySettingsStore::dump() {
    return m_values;
}

}  // namespace engine
