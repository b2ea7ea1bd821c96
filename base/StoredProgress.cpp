/*
 * Reads and writes single progress values through the Director's settings store, which is fetched
 * anew on every call, so nothing is cached here. Each write flushes before it returns.
 */
#include "base/StoredProgress.hpp"

#include <algorithm>
#include <limits>

#include "engine/runtime/Director.hpp"
#include "engine/services/SettingsStore.hpp"

using namespace engine;

bool storedBool(const std::string& key) {
    return Director::getInstance()->settings().getBool(key, false);
}

int storedInt(const std::string& key) {
    return Director::getInstance()->settings().getInt(key, 0);
}

void storeBool(const std::string& key, bool value) {
    SettingsStore& s = Director::getInstance()->settings();
    s.setBool(key, value);
    s.flush();
}

void storeInt(const std::string& key, int value) {
    SettingsStore& s = Director::getInstance()->settings();
    s.setInt(key, value);
    s.flush();
}

int addToStoredInt(const std::string& key, int change) {
    // Summed in 64 bits, as int overflow is undefined: 2147483647 + 2 gives 2147483649, which the
    // clamp holds at 2147483647.
    const long long sum = static_cast<long long>(storedInt(key)) + change;
    const int held = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    storeInt(key, held);
    return held;
}
