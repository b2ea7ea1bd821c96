// The page's storage and its notices, reached through JavaScript: Module.bwStorage (the page's
// storage.js) holds the stored items, read before the game starts; without it (a page of
// another kind) the items live in localStorage.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/services/WebSettingsStore.hpp"

// clang-format off
// Returns a malloc'd "1" + value, "0" for a missing item, or null when storage cannot be read.
EM_JS(char*, bw_storage_read, (const char* key), {
    try {
        const name = UTF8ToString(key);
        const value = Module.bwStorage ? Module.bwStorage.read(name) : window.localStorage.getItem(name);
        const text = value === null ? "0" : "1" + value;
        const size = lengthBytesUTF8(text) + 1;
        const out = _malloc(size);
        if (!out) return 0;
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});
EM_JS(int, bw_storage_write, (const char* key, const char* value), {
    try {
        const name = UTF8ToString(key);
        const text = UTF8ToString(value);
        if (Module.bwStorage) return Module.bwStorage.write(name, text) ? 1 : 0;
        window.localStorage.setItem(name, text);
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(void, bw_storage_fault, (int fault, const char* message), {
    const text = UTF8ToString(message);
    const kinds = ["unavailable", "full", "damaged", "damaged-held"];
    console.warn(text);
    if (Module.bwStorage && Module.bwStorage.fault) Module.bwStorage.fault(kinds[fault] || "unavailable", text);
});
// clang-format on

namespace engine {

WebSettingsStore::Storage browserStorage() {
    WebSettingsStore::Storage s;
    s.read = [](const std::string& key, std::string& value, bool& found) {
        char* got = bw_storage_read(key.c_str());
        if (!got) return false;
        found = got[0] == '1';
        value = found ? std::string(got + 1) : std::string();
        std::free(got);
        return true;
    };
    s.write = [](const std::string& key, const std::string& value) {
        return bw_storage_write(key.c_str(), value.c_str()) != 0;
    };
    return s;
}

void browserStorageFault(WebSettingsStore::Fault fault, const std::string& message) {
    bw_storage_fault(static_cast<int>(fault), message.c_str());
}

}  // namespace engine
