#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/services/SettingsStore.hpp"

namespace engine {

/// The settings store on the browser's localStorage (or any storage behind the same three
/// calls): every key and value lives in one stored item, "brackenwade.settings", written
/// whole at each flush, so a tab closed mid-write leaves the last flush or the one before,
/// never half of one. The item is JSON: {"format":"brackenwade-settings","version":1,
/// "values":{"globleBomb":3,"globleSound":true,...}} - a bool or a 32-bit integer per key, as
/// in the desktop's file. An item that is not that (damaged, from another program) is copied
/// to "brackenwade.settings.corrupt-N" (the first free N), reported once, and the store starts
/// empty. Storage that cannot be read or written (switched off, full) leaves the game running
/// on what it has, said once; flush() then returns false and tries again next time.
class WebSettingsStore : public SettingsStore {
public:
    /// The storage: read an item (false when storage cannot be read; `found` tells whether the
    /// item exists), write an item (false when refused).
    struct Storage {
        std::function<bool(const std::string& key, std::string& value, bool& found)> read;
        std::function<bool(const std::string& key, const std::string& value)> write;
    };
    /// Where the store says what went wrong (the browser's console).
    using Report = std::function<void(const std::string& message)>;

    static constexpr const char* kItem = "brackenwade.settings";

    WebSettingsStore(Storage storage, Report report);

    bool getBool(const std::string& key, bool fallback = false) override;
    int getInt(const std::string& key, int fallback = 0) override;
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int value) override;
    bool has(const std::string& key) override;
    void remove(const std::string& key) override;
    bool flush() override;
    std::map<std::string, std::string> dump() override;

    /// Parses a stored item (or a progress file) into key -> "true"/"false"/decimal; false,
    /// with `why`, for anything that is not a well-formed store.
    static bool parse(const std::string& text, std::map<std::string, std::string>& values, std::string& why);
    /// The item for these values.
    static std::string serialise(const std::map<std::string, std::string>& values);

private:
    void keepAside(const std::string& text);

    Storage m_storage;
    Report m_report;
    std::map<std::string, std::string> m_values;  // "true"/"false" or decimal, as dump() gives
    bool m_dirty = false;
    bool m_toldUnwritable = false;
};

/// The storage of the page: window.localStorage through JavaScript (emscripten builds only).
WebSettingsStore::Storage browserLocalStorage();
/// Writes to the browser's console (console.warn).
void browserConsoleWarn(const std::string& message);

}  // namespace engine
