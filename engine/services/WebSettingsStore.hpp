#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/SettingsStore.hpp"

namespace engine {

/// The settings store of the browser build, on one stored item, "brackenwade.settings", behind
/// two calls (the page keeps it in IndexedDB with a localStorage mirror). The item is JSON:
/// {"format":"brackenwade-settings","version":1,"values":{"globleBomb":3,"globleSound":true,...}}
/// with a bool or a 32-bit integer per key, as in the desktop's file.
///
/// Reading is tolerant: a value that is neither (text, a fraction, null, past 32 bits) reads as
/// missing, so the game uses its default for that key alone, and is kept as it is and written
/// back until the game writes that key; other keys at the top level and a newer version's item
/// are kept and written back the same way, its version included. Only an item that is not this
/// store's at all (not JSON, another format, no values) is copied to
/// "brackenwade.settings.corrupt-N" (the first free N) and the store starts empty; when even
/// the copy cannot be made (no room) the item is left where it is and nothing is written over
/// it until releaseDamaged() (the player's choice).
///
/// Each flush writes the whole item in one step, so a tab closed mid-write leaves the last
/// flush or the one before, never half of one. It starts from the item as stored now and puts
/// only this store's changes since the last flush on it: another writer's keys are not undone.
/// Storage that cannot be read or written leaves the game running on what it has, said once;
/// flush() then returns false and tries again next time.
class WebSettingsStore : public SettingsStore {
public:
    /// The storage: read an item (false when storage cannot be read; `found` tells whether the
    /// item exists), write an item (false when refused).
    struct Storage {
        std::function<bool(const std::string& key, std::string& value, bool& found)> read;
        std::function<bool(const std::string& key, const std::string& value)> write;
    };
    /// What went wrong, for the player: storage that cannot be used at all, storage that
    /// refused a write (full), an unreadable item kept aside, an unreadable item left in place.
    enum class Fault { Unavailable, Full, Damaged, DamagedHeld };
    /// Where the store says what went wrong (the page: the console and a notice).
    using Report = std::function<void(Fault fault, const std::string& message)>;

    static constexpr const char* kItem = "brackenwade.settings";

    WebSettingsStore(Storage storage, Report report);
    ~WebSettingsStore() override;

    bool getBool(const std::string& key, bool fallback = false) override;
    int getInt(const std::string& key, int fallback = 0) override;
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int value) override;
    bool has(const std::string& key) override;
    void remove(const std::string& key) override;
    bool flush() override;
    std::map<std::string, std::string> dump() override;

    /// Replaces every value with `values` (key -> "true"/"false"/decimal, a progress file) and
    /// flushes; false when that could not be stored (nothing changed then).
    bool replaceAll(const std::map<std::string, std::string>& values);
    /// True while an unreadable item that could not be kept aside is left in place unwritten.
    bool holdingDamaged() const { return m_holding; }
    /// The copy aside of an unreadable item failed after all (the item is still in place):
    /// nothing is written over it until releaseDamaged().
    void holdDamaged();
    /// The player let the unreadable item go: the next flush writes over it.
    void releaseDamaged();

private:
    void set(const std::string& key, std::string value);
    bool adopt(const std::string& text, std::string& why);
    bool keepAside(const std::string& text);
    std::string serialise() const;

    Storage m_storage;
    Report m_report;
    std::map<std::string, std::string> m_values;  // "true"/"false" or decimal, as dump() gives
    struct Item;
    std::unique_ptr<Item> m_item;  // the item as read, with what this build does not read
    std::map<std::string, std::optional<std::string>> m_changes;  // since the last flush; none: removed
    std::string m_lastText;                                       // the item as last read or written
    bool m_holding = false;
    bool m_writeWhole = false;
    bool m_toldUnwritable = false;
};

/// The page's storage (Module.bwStorage in JavaScript; emscripten builds only).
WebSettingsStore::Storage browserStorage();
/// Tells the page (console.warn and a notice for the player).
void browserStorageFault(WebSettingsStore::Fault fault, const std::string& message);

}  // namespace engine
