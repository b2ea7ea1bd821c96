// The page's localStorage and console, reached through JavaScript.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/services/WebSettingsStore.hpp"

// clang-format off
// Returns a malloc'd "1" + value, "0" for a missing item, or null when storage cannot be read.
EM_JS(char*, bw_storage_read, (const char* key), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        // The prefix keeps a stored empty string apart from a missing item: the first gives "1",
        // the second "0".
        const text = value === null ? "0" : "1" + value;
        // Counts UTF-8 bytes, not characters, plus the terminator: "1é" takes 3 bytes, so 4 are
        // allocated.
        const size = lengthBytesUTF8(text) + 1;
        const out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});
EM_JS(int, bw_storage_write, (const char* key, const char* value), {
    try {
        // setItem throws when the quota is exceeded or storage is denied; the catch turns that
        // into 0, which the write lambda returns as false.
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(void, bw_console_warn, (const char* message), {
    console.warn(UTF8ToString(message));
});
// clang-format on

namespace engine {

WebSettingsStore::Storage browserLocalStorage() {
    WebSettingsStore::Storage s;
    // Returning false means storage itself failed, and leaves value and found untouched. A missing
    // key is a successful read with found false and value emptied.
    s.read = [](const std::string& key, std::string& value, bool& found) {
        char* got = bw_storage_read(key.c_str());
        if (!got) return false;
        found = got[0] == '1';
        value = found ? std::string(got + 1) : std::string();
        // The buffer came from _malloc on the same heap, so this side owns it and must free it
        // after copying the value out.
        std::free(got);
        return true;
    };
    s.write = [](const std::string& key, const std::string& value) {
        return bw_storage_write(key.c_str(), value.c_str()) != 0;
    };
    return s;
}

void browserConsoleWarn(const std::string& message) {
    bw_console_warn(message.c_str());
}

}  // namespace engine
