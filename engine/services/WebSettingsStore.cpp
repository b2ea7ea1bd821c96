/*
 * Keeps the settings as text in a map and moves them to and from storage as one JSON item. The
 * constructor reads the item once and fills the map through parse, or hands a damaged item to
 * keepAside and starts empty. From then on getters and setters touch the map alone; a change sets
 * m_dirty, and flush writes serialise's text. parse and serialise mirror each other, so a change
 * to the format has to be made in both.
 */
#include "engine/services/WebSettingsStore.hpp"

#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <utility>

namespace engine {

namespace {

constexpr const char* kFormat = "brackenwade-settings";
constexpr int kVersion = 1;
constexpr int kAsideTries = 1000;

bool isBoolText(const std::string& v) {
    return v == "true" || v == "false";
}

}  // namespace

WebSettingsStore::WebSettingsStore(Storage storage, Report report)
    : m_storage(std::move(storage)), m_report(std::move(report)) {
    std::string text;
    bool found = false;
    if (!m_storage.read || !m_storage.read(kItem, text, found)) {
        // Set here too, so a later failing flush does not report the same trouble a second time.
        m_toldUnwritable = true;
        m_report(
            "brackenwade: the browser's storage cannot be read (switched off?); progress lasts only "
            "while this page is open");
        return;
    }
    if (!found) return;
    std::string why;
    if (parse(text, m_values, why)) return;
    m_values.clear();
    keepAside(text);
    m_report("brackenwade: the stored progress is not readable (" + why +
             "); it was kept aside and the game starts afresh");
}

// Probes the numbered keys from 1 and writes to the first one that is free, so an earlier copy is
// not overwritten: with corrupt-1 and corrupt-2 taken, the text goes to corrupt-3.
void WebSettingsStore::keepAside(const std::string& text) {
    for (int n = 1; n <= kAsideTries; ++n) {
        const std::string key = std::string(kItem) + ".corrupt-" + std::to_string(n);
        std::string existing;
        bool found = false;
        if (!m_storage.read(key, existing, found)) return;
        if (found) continue;
        if (!m_storage.write(key, text)) {
            m_report("brackenwade: the unreadable progress could not be kept aside (storage full?)");
        }
        return;
    }
}

bool WebSettingsStore::parse(const std::string& text, std::map<std::string, std::string>& values,
                             std::string& why) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "not JSON";
        return false;
    }
    // The contains tests must come first: reading a missing key of a const JSON object with [] is
    // undefined.
    if (!j.contains("format") || j["format"] != kFormat || !j.contains("version") ||
        j["version"] != kVersion) {
        why = "not Brackenwade's settings";
        return false;
    }
    if (!j.contains("values") || !j["values"].is_object()) {
        why = "no values";
        return false;
    }
    // Gathered apart from the caller's map, which stays as it was when a later entry is refused.
    std::map<std::string, std::string> read;
    for (const auto& [key, value] : j["values"].items()) {
        if (key.empty()) {
            why = "an empty key";
            return false;
        }
        if (value.is_boolean()) {
            read[key] = value.get<bool>() ? "true" : "false";
        } else if (value.is_number_integer()) {
            const long long n = value.get<long long>();
            // Unsigned numbers are compared before n is trusted: 18446744073709551615 read as a
            // long long becomes -1, which would pass the signed range test below.
            if (value.is_number_unsigned() &&
                value.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)) {
                why = "the value of " + key + " is out of range";
                return false;
            }
            if (n < INT_MIN || n > INT_MAX) {
                why = "the value of " + key + " is out of range";
                return false;
            }
            read[key] = std::to_string(n);
        } else {
            why = "the value of " + key + " is neither a bool nor a whole number";
            return false;
        }
    }
    values = std::move(read);
    return true;
}

std::string WebSettingsStore::serialise(const std::map<std::string, std::string>& values) {
    nlohmann::json v = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (isBoolText(value)) {
            v[key] = value == "true";
        } else {
            v[key] = std::atoi(value.c_str());
        }
    }
    nlohmann::json j{{"format", kFormat}, {"version", kVersion}, {"values", v}};
    // The replace handler puts U+FFFD where a key holds invalid UTF-8; the default handler would
    // throw out of flush.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Numbers count as bools too: "3" gives true and "0" false, and getInt turns "true" into 1, so a
// key may be read as either kind.
bool WebSettingsStore::getBool(const std::string& key, bool fallback) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    if (isBoolText(it->second)) return it->second == "true";
    return std::atoi(it->second.c_str()) != 0;
}

int WebSettingsStore::getInt(const std::string& key, int fallback) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    if (isBoolText(it->second)) return it->second == "true" ? 1 : 0;
    return std::atoi(it->second.c_str());
}

void WebSettingsStore::setBool(const std::string& key, bool value) {
    m_values[key] = value ? "true" : "false";
    m_dirty = true;
}

void WebSettingsStore::setInt(const std::string& key, int value) {
    m_values[key] = std::to_string(value);
    m_dirty = true;
}

bool WebSettingsStore::has(const std::string& key) {
    return m_values.count(key) != 0;
}

void WebSettingsStore::remove(const std::string& key) {
    // Removing a key that is not there leaves the store clean, so it causes no write.
    if (m_values.erase(key)) m_dirty = true;
}

bool WebSettingsStore::flush() {
    if (!m_dirty) return true;
    // the whole store in one item: it lands in one step or not at all
    if (m_storage.write && m_storage.write(kItem, serialise(m_values))) {
        m_dirty = false;
        return true;
    }
    // m_dirty stays set on this path, so the next flush writes again. The flag is not cleared by a
    // later success, so one store reports this once at most.
    if (!m_toldUnwritable) {
        m_toldUnwritable = true;
        m_report(
            "brackenwade: the browser's storage refused the progress (full or switched off); the game "
            "goes on and tries again at the next save");
    }
    return false;
}

std::map<std::string, std::string> WebSettingsStore::dump() {
    return m_values;
}

}  // namespace engine
