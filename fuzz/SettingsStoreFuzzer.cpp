// The settings store opening a damaged file: whatever the file holds, the store opens, reads,
// takes writes and flushes without a fault; a write is visible at once; a flushed write is
// there when the file is opened again; a file moved aside keeps its bytes untouched.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/services/SqliteSettingsStore.hpp"
#include "fuzz/FuzzCheck.hpp"

namespace {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = fuzz::scratchFolder() + "/data";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/settings.sqlite";
    fuzz::writeFile(path, data, size);
    const std::string original(reinterpret_cast<const char*>(data), size);

    bool flushed = false;
    bool persistent = false;
    {
        engine::SqliteSettingsStore store(path);
        for (const char* key : {"FirstTimeLaunch", "globleBomb", "globleScore", "globleStar_0", ""}) {
            (void)store.getInt(key);
            (void)store.getBool(key, true);
            (void)store.has(key);
        }
        (void)store.dump();
        store.setInt("globleBomb", 7);
        store.setBool("FirstTimeLaunch", true);
        store.setInt("globleScore", -2147483647 - 1);
        store.remove("globleStar_0");
        FUZZ_CHECK(store.getInt("globleBomb") == 7);
        FUZZ_CHECK(store.getBool("FirstTimeLaunch"));
        FUZZ_CHECK(!store.has("globleStar_0"));
        const auto values = store.dump();
        FUZZ_CHECK(values.count("globleBomb") == 1 && values.at("globleBomb") == "7");
        FUZZ_CHECK(values.at("globleScore") == "-2147483648");
        flushed = store.flush();
        persistent = store.isPersistent();
        if (!store.movedAsidePath().empty()) FUZZ_CHECK(contentOf(store.movedAsidePath()) == original);
    }
    engine::SqliteSettingsStore again(path);
    if (flushed && persistent) {
        FUZZ_CHECK(again.getInt("globleBomb") == 7);
        FUZZ_CHECK(again.getBool("FirstTimeLaunch"));
        FUZZ_CHECK(again.getInt("globleScore") == -2147483647 - 1);
        FUZZ_CHECK(!again.has("globleStar_0"));
    }
    return 0;
}
