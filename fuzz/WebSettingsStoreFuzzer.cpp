// The browser's settings store reading whatever its stored item holds: it opens, reads, takes
// writes and flushes without a fault; what it reads are bools and 32-bit integers only; a
// damaged item is kept aside byte for byte, or left in place and never written over; a
// flushed write is there when the store opens again, and so is every value it read before
// and every value it does not read.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/services/WebSettingsStore.hpp"
#include "fuzz/FuzzCheck.hpp"

namespace {

struct Storage {
    std::map<std::string, std::string> items;
    std::size_t room = 0;  // the longest copy aside a write takes (the store's item always fits)

    engine::WebSettingsStore::Storage reach() {
        engine::WebSettingsStore::Storage s;
        s.read = [this](const std::string& key, std::string& value, bool& found) {
            auto it = items.find(key);
            found = it != items.end();
            if (found) value = it->second;
            return true;
        };
        s.write = [this](const std::string& key, const std::string& value) {
            if (key != engine::WebSettingsStore::kItem && value.size() > room) return false;
            items[key] = value;
            return true;
        };
        return s;
    }
};

bool isStoredText(const std::string& v) {
    if (v == "true" || v == "false") return true;
    if (v.empty() || v.size() > 11) return false;
    std::size_t i = v[0] == '-' ? 1 : 0;
    if (i == v.size()) return false;
    for (; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9') return false;
    }
    const long long n = std::stoll(v);
    return n >= -2147483648LL && n <= 2147483647LL;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string original(reinterpret_cast<const char*>(data), size);
    const char* item = engine::WebSettingsStore::kItem;
    const std::string aside = std::string(item) + ".corrupt-1";
    // once with room for a copy aside, once (for a long item) without
    for (const bool roomForCopy : {true, false}) {
        Storage storage;
        storage.items[item] = original;
        storage.room = roomForCopy ? std::string::npos : 100000;
        if (!roomForCopy && original.size() <= storage.room) continue;
        int faults = 0;
        std::map<std::string, std::string> read;
        bool holding = false;
        {
            engine::WebSettingsStore store(
                storage.reach(), [&](engine::WebSettingsStore::Fault, const std::string&) { ++faults; });
            FUZZ_CHECK(faults <= 1);
            read = store.dump();
            for (const auto& [key, value] : read) FUZZ_CHECK(isStoredText(value));
            holding = store.holdingDamaged();
            if (faults == 1) {
                FUZZ_CHECK(read.empty());
                // kept aside byte for byte, or left where it is
                FUZZ_CHECK(holding ? storage.items[item] == original : storage.items[aside] == original);
            }
            store.setInt("globleBomb", 7);
            store.setBool("FirstTimeLaunch", true);
            FUZZ_CHECK(store.getInt("globleBomb") == 7);
            const bool flushed = store.flush();
            FUZZ_CHECK(flushed != holding);
            if (holding) {
                FUZZ_CHECK(storage.items[item] == original);
                continue;
            }
        }
        engine::WebSettingsStore again(storage.reach(),
                                       [](engine::WebSettingsStore::Fault, const std::string&) {});
        FUZZ_CHECK(again.getInt("globleBomb") == 7);
        FUZZ_CHECK(again.getBool("FirstTimeLaunch"));
        auto expected = read;
        expected["globleBomb"] = "7";
        expected["FirstTimeLaunch"] = "true";
        FUZZ_CHECK(again.dump() == expected);
        if (faults == 0) {
            // what this build does not read went back as it was
            const nlohmann::json before = nlohmann::json::parse(original, nullptr, false);
            const nlohmann::json after = nlohmann::json::parse(storage.items[item], nullptr, false);
            FUZZ_CHECK(!after.is_discarded());
            for (const auto& [key, value] : before.items()) {
                if (key != "values") FUZZ_CHECK(after.contains(key) && after[key] == value);
            }
            if (!before.contains("values")) continue;
            for (const auto& [key, value] : before["values"].items()) {
                if (!read.count(key) && key != "globleBomb" && key != "FirstTimeLaunch")
                    FUZZ_CHECK(after["values"].contains(key) && after["values"][key] == value);
            }
        }
    }
    return 0;
}
