/*
 * Keeps settings as text in a map for reading and as a JSON document for writing, and carries that
 * document to and from one stored item through the two storage calls. The constructor loads the
 * item through adopt(), or copies an unreadable one aside. Setters and remove() change memory only
 * and log each change; flush() rereads the item, replays the log on top if another writer changed
 * it, and writes the result. While m_holding is set, flush() writes nothing, until
 * releaseDamaged() or replaceAll() clears it.
 */
#include "engine/services/WebSettingsStore.hpp"

#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <utility>

namespace engine {

// Defined here so that the header needs no JSON type. Its "values" member must stay an object,
// since set() and remove() index into it unchecked.
struct WebSettingsStore::Item {
    nlohmann::json json;
};

namespace {

constexpr const char* kFormat = "brackenwade-settings";
constexpr int kVersion = 1;
// Bounds the search for a free copy name; with all of them taken, keepAside() fails and the
// constructor holds the item in place.
constexpr int kAsideTries = 1000;

bool isBoolText(const std::string& v) {
    return v == "true" || v == "false";
}

nlohmann::json freshItem() {
    return nlohmann::json{{"format", kFormat}, {"version", kVersion}, {"values", nlohmann::json::object()}};
}

/// The value as this build stores it ("true"/"false"/decimal), or nothing for a value it does
/// not read (text, a fraction, null, past 32 bits), which is kept as it is.
std::optional<std::string> understood(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    // Tested before is_number_integer(), which is true for unsigned numbers as well: a count past
    // the signed range would wrap when read as long long. For example 3000000000 exceeds
    // 2147483647 and gives nothing.
    if (value.is_number_unsigned()) {
        const unsigned long long n = value.get<unsigned long long>();
        if (n > static_cast<unsigned long long>(INT_MAX)) return std::nullopt;
        return std::to_string(n);
    }
    if (value.is_number_integer()) {
        const long long n = value.get<long long>();
        if (n < INT_MIN || n > INT_MAX) return std::nullopt;
        return std::to_string(n);
    }
    return std::nullopt;
}

// The way back from understood(): "true" becomes a JSON bool and "-5" the number -5. Text that is
// neither becomes 0, as atoi finds no digits.
nlohmann::json stored(const std::string& value) {
    if (isBoolText(value)) return value == "true";
    return std::atoi(value.c_str());
}

}  // namespace

WebSettingsStore::WebSettingsStore(Storage storage, Report report)
    : m_storage(std::move(storage)), m_report(std::move(report)), m_item(std::make_unique<Item>()) {
    // Set before any early return, so that the setters find a "values" object even when nothing
    // could be read.
    m_item->json = freshItem();
    std::string text;
    bool found = false;
    if (!m_storage.read || !m_storage.read(kItem, text, found)) {
        m_toldUnwritable = true;
        m_report(Fault::Unavailable,
                 "brackenwade: the browser's storage cannot be read (switched off?); progress lasts only "
                 "while this page is open");
        return;
    }
    if (!found) return;
    std::string why;
    if (adopt(text, why)) return;
    if (keepAside(text)) {
        m_report(Fault::Damaged, "brackenwade: the stored progress is not readable (" + why +
                                     "); it was kept aside and the game starts afresh");
        return;
    }
    // no room for a copy: the item stays where it is, and the game writes nothing over it
    // until the player says it may go
    m_holding = true;
    m_report(Fault::DamagedHeld, "brackenwade: the stored progress is not readable (" + why +
                                     ") and there is no room to keep it aside; it is left as it is and "
                                     "nothing is stored until the player chooses");
}

// Defaulted here, where Item is complete, because unique_ptr needs the full type to delete it.
WebSettingsStore::~WebSettingsStore() = default;

bool WebSettingsStore::adopt(const std::string& text, std::string& why) {
    // With exceptions off, bad text gives a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "not JSON";
        return false;
    }
    const auto format = j.find("format");
    const auto version = j.find("version");
    // The version has a lower bound only, so an item of version 2 passes and keeps its number when
    // written back.
    if (format == j.end() || *format != kFormat || version == j.end() || !version->is_number_integer() ||
        version->get<long long>() < 1) {
        why = "not Brackenwade's settings";
        return false;
    }
    const auto values = j.find("values");
    if (values == j.end() && version->get<long long>() > kVersion) {
        // a newer build's item that keeps its values elsewhere: kept whole, ours beside them
        j["values"] = nlohmann::json::object();
    } else if (values == j.end() || !values->is_object()) {
        why = "no values";
        return false;
    }
    std::map<std::string, std::string> read;
    for (const auto& [key, value] : j["values"].items()) {
        if (auto v = understood(value)) read[key] = *v;
    }
    // Members change only after every check has passed, so a refused text leaves the store as it
    // was.
    m_values = std::move(read);
    m_item->json = std::move(j);
    m_lastText = text;
    return true;
}

bool WebSettingsStore::keepAside(const std::string& text) {
    for (int n = 1; n <= kAsideTries; ++n) {
        const std::string key = std::string(kItem) + ".corrupt-" + std::to_string(n);
        std::string existing;
        bool found = false;
        // A failed read cannot show that the name is free, so the search stops rather than risk an
        // earlier copy.
        if (!m_storage.read(key, existing, found)) return false;
        if (found) continue;
        return m_storage.write && m_storage.write(key, text);
    }
    return false;
}

std::string WebSettingsStore::serialise() const {
    // Invalid UTF-8 in a key or a kept text is replaced; the default handler would throw here.
    return m_item->json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WebSettingsStore::getBool(const std::string& key, bool fallback) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    if (isBoolText(it->second)) return it->second == "true";
    // A number reads as true unless it is zero, and getInt() reads a bool as 1 or 0, so either
    // getter works on either kind.
    return std::atoi(it->second.c_str()) != 0;
}

int WebSettingsStore::getInt(const std::string& key, int fallback) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    if (isBoolText(it->second)) return it->second == "true" ? 1 : 0;
    return std::atoi(it->second.c_str());
}

// Updates the document, the readable map and the change log together; flush() needs the log to
// replay this write over a newer item.
void WebSettingsStore::set(const std::string& key, std::string value) {
    m_item->json["values"][key] = stored(value);
    m_values[key] = value;
    m_changes[key] = std::move(value);
}

void WebSettingsStore::setBool(const std::string& key, bool value) {
    set(key, value ? "true" : "false");
}

void WebSettingsStore::setInt(const std::string& key, int value) {
    set(key, std::to_string(value));
}

bool WebSettingsStore::has(const std::string& key) {
    return m_values.count(key) != 0;
}

void WebSettingsStore::remove(const std::string& key) {
    const bool had = m_values.erase(key) != 0;
    // A value that understood() refused exists only in the document, so has() is false for it, yet
    // its removal must still be logged.
    const bool hadRaw = m_item->json["values"].erase(key) != 0;
    if (had || hadRaw) m_changes[key] = std::nullopt;
}

bool WebSettingsStore::flush() {
    // With nothing to store this succeeds even while a damaged item is held.
    if (m_changes.empty() && !m_writeWhole) return true;
    if (m_holding || !m_storage.write) return false;
    if (!m_writeWhole && m_storage.read) {
        // start from what is stored now: another tab or a loaded file may have written since
        // this store last read it, and only this store's own changes go on top
        std::string text;
        bool found = false;
        std::string why;
        // Text equal to m_lastText means nobody else has written, so memory is already current.
        // After a failed first read m_lastText is empty, so stored progress that becomes readable
        // later is merged in here.
        if (m_storage.read(kItem, text, found) && found && text != m_lastText) {
            const auto ours = m_values;
            const auto ourItem = m_item->json;
            if (adopt(text, why)) {
                // If this store set a to 2 while another tab stored a as 1 and b as 5, adopt()
                // brings in 1 and 5, and the replay leaves a at 2 and b at 5.
                for (const auto& [key, value] : m_changes) {
                    if (value) {
                        m_item->json["values"][key] = stored(*value);
                        m_values[key] = *value;
                    } else {
                        m_item->json["values"].erase(key);
                        m_values.erase(key);
                    }
                }
            } else {
                // damaged since: this store's copy is the best there is
                m_values = ours;
                m_item->json = ourItem;
            }
        }
    }
    // the whole store in one item: it lands in one step or not at all
    const std::string text = serialise();
    if (m_storage.write(kItem, text)) {
        // Cleared only after a successful write; a refused one keeps the log for the next flush.
        m_changes.clear();
        m_writeWhole = false;
        m_lastText = text;
        return true;
    }
    // Shares its flag with the constructor, so a player already told that storage is unavailable
    // gets no second notice.
    if (!m_toldUnwritable) {
        m_toldUnwritable = true;
        m_report(Fault::Full,
                 "brackenwade: the browser's storage refused the progress (full or switched off); the game "
                 "goes on and tries again at the next save");
    }
    return false;
}

std::map<std::string, std::string> WebSettingsStore::dump() {
    return m_values;
}

bool WebSettingsStore::replaceAll(const std::map<std::string, std::string>& values) {
    const auto oldValues = m_values;
    const auto oldItem = m_item->json;
    const auto oldChanges = m_changes;
    const bool oldHolding = m_holding;
    nlohmann::json fresh = nlohmann::json::object();
    for (const auto& [key, value] : values) fresh[key] = stored(value);
    // Only "values" is exchanged; other top-level keys of the item stay.
    m_item->json["values"] = std::move(fresh);
    m_values = values;
    m_changes.clear();
    m_holding = false;
    // Makes flush() skip the merge, which would bring back stored keys that are absent from the
    // new set.
    m_writeWhole = true;
    if (flush()) return true;
    m_values = oldValues;
    m_item->json = oldItem;
    m_changes = oldChanges;
    m_holding = oldHolding;
    m_writeWhole = false;
    return false;
}

void WebSettingsStore::holdDamaged() {
    m_holding = true;
    // the item as stored now is the damaged one: the release writes the whole store over it
    m_writeWhole = false;
}

void WebSettingsStore::releaseDamaged() {
    // Without this test, a call with nothing held would make the next flush overwrite another
    // tab's keys unmerged.
    if (!m_holding) return;
    m_holding = false;
    // Makes the next flush write even with an empty change log.
    m_writeWhole = true;
}

}  // namespace engine
