// The browser's settings store, on a storage of our own: the whole store lands in one item at
// each flush, a damaged or foreign item is kept aside with one report, storage that cannot be
// read or written leaves the game running on what it has, said once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/services/WebSettingsStore.hpp"

namespace {

// Storage held in a map, with switches that make reads or writes fail. The callbacks it hands out
// capture this, so it must stay in place and outlive the stores built on it; each test therefore
// declares it first. Its items survive a store, which lets a second store show what was really
// saved.
struct FakeStorage {
    std::map<std::string, std::string> items;
    bool readable = true;
    bool writable = true;
    int writes = 0;
    std::vector<std::string> reports;

    engine::WebSettingsStore::Storage storage() {
        engine::WebSettingsStore::Storage s;
        // The return value says whether storage could be read at all, while found says whether the
        // item exists. A missing item is thus a successful read with found false and value left
        // alone.
        s.read = [this](const std::string& key, std::string& value, bool& found) {
            if (!readable) return false;
            auto it = items.find(key);
            found = it != items.end();
            if (found) value = it->second;
            return true;
        };
        s.write = [this](const std::string& key, const std::string& value) {
            if (!writable) return false;
            // Counts accepted writes only, since a refused one has already returned.
            ++writes;
            items[key] = value;
            return true;
        };
        return s;
    }
    engine::WebSettingsStore::Report report() {
        return [this](const std::string& m) { reports.push_back(m); };
    }
};

const char* kItem = engine::WebSettingsStore::kItem;

TEST(WebSettingsStore, WritesSinceTheLastFlushLandInOneItemAndReadBack) {
    FakeStorage fake;
    {
        engine::WebSettingsStore store(fake.storage(), fake.report());
        store.setInt("globleBomb", 3);
        store.setBool("globleSound", true);
        // The smallest int is written as a subtraction because 2147483648 does not fit in an int,
        // so its negation would not be an int literal.
        store.setInt("globleStar_0", -2147483647 - 1);
        EXPECT_EQ(fake.writes, 0) << "nothing is stored before the flush";
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(fake.writes, 1);
        EXPECT_TRUE(store.flush()) << "a flush with nothing new writes nothing";
        EXPECT_EQ(fake.writes, 1);
    }
    // The first store is gone by now, so these values can only come from the stored item.
    engine::WebSettingsStore again(fake.storage(), fake.report());
    // dump gives each value as text, so the number 3 and the boolean true appear as "3" and
    // "true".
    const std::map<std::string, std::string> expected{
        {"globleBomb", "3"}, {"globleSound", "true"}, {"globleStar_0", "-2147483648"}};
    EXPECT_EQ(again.dump(), expected);
    EXPECT_EQ(again.getInt("globleBomb"), 3);
    EXPECT_TRUE(again.getBool("globleSound"));
    EXPECT_EQ(again.getInt("missing"), 0);
    EXPECT_TRUE(fake.reports.empty());
}

TEST(WebSettingsStore, ADamagedOrForeignItemIsKeptAsideReportedOnceAndTheStoreStartsEmpty) {
    // Besides text that does not parse, these cover a wrong top-level type, another format name,
    // another version, absent values, and values of the wrong kind. 2147483648 and -2147483649
    // each lie one past the int range, and the first test shows that -2147483648 itself is
    // accepted. One bad entry rejects the whole item.
    const char* bad[] = {
        "not json",
        "",
        "[1,2]",
        R"({"format":"someone-else","version":1,"values":{}})",
        R"({"format":"brackenwade-settings","version":2,"values":{}})",
        R"({"format":"brackenwade-settings","version":1})",
        R"({"format":"brackenwade-settings","version":1,"values":{"globleBomb":"3"}})",
        R"({"format":"brackenwade-settings","version":1,"values":{"globleBomb":1.5}})",
        R"({"format":"brackenwade-settings","version":1,"values":{"globleBomb":2147483648}})",
        R"({"format":"brackenwade-settings","version":1,"values":{"globleBomb":-2147483649}})",
        R"({"format":"brackenwade-settings","version":1,"values":{"":1}})",
        R"({"format":"brackenwade-settings","version":1,"values":{"globleBomb":null}})",
    };
    for (const char* text : bad) {
        FakeStorage fake;
        fake.items[kItem] = text;
        // With the first name taken, the store has to move on to .corrupt-2 rather than overwrite
        // the older copy.
        fake.items[std::string(kItem) + ".corrupt-1"] = "an older one";
        engine::WebSettingsStore store(fake.storage(), fake.report());
        EXPECT_TRUE(store.dump().empty()) << text;
        EXPECT_EQ(fake.items[std::string(kItem) + ".corrupt-2"], text) << "kept aside beside the older one";
        EXPECT_EQ(fake.items[std::string(kItem) + ".corrupt-1"], "an older one");
        ASSERT_EQ(fake.reports.size(), 1u) << text;
        // the game goes on: its first flush replaces the damaged item
        store.setInt("globleBomb", 3);
        EXPECT_TRUE(store.flush());
        engine::WebSettingsStore again(fake.storage(), fake.report());
        EXPECT_EQ(again.getInt("globleBomb"), 3) << text;
        // Still one report: the item written by the flush loads cleanly, so the second store adds
        // none.
        EXPECT_EQ(fake.reports.size(), 1u);
    }
}

// The failed read at the start and both failed flushes share a single report, while each flush
// still returns false to its caller.
TEST(WebSettingsStore, StorageSwitchedOffRunsInMemoryAndSaysSoOnce) {
    FakeStorage fake;
    fake.readable = false;
    fake.writable = false;
    engine::WebSettingsStore store(fake.storage(), fake.report());
    store.setInt("globleBomb", 5);
    EXPECT_FALSE(store.flush());
    store.setInt("globleBomb", 6);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("globleBomb"), 6) << "the game keeps what it wrote";
    EXPECT_EQ(fake.reports.size(), 1u);
}

TEST(WebSettingsStore, FullStorageKeepsTheLastItemSaysSoOnceAndTriesAgain) {
    FakeStorage fake;
    engine::WebSettingsStore store(fake.storage(), fake.report());
    store.setInt("globleBomb", 1);
    ASSERT_TRUE(store.flush());
    // A copy of the stored text, compared after the refused writes to show that the item has not
    // changed by a byte.
    const std::string saved = fake.items[kItem];
    fake.writable = false;
    store.setInt("globleBomb", 2);
    EXPECT_FALSE(store.flush());
    // A second change made while writes are refused, so that two keys are waiting when storage
    // works again.
    store.setInt("globleScore", 10);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(fake.items[kItem], saved) << "a refused write leaves the last flush whole";
    EXPECT_EQ(fake.reports.size(), 1u);
    fake.writable = true;
    // Nothing is set between the last refusal and this flush, so the store must still hold its
    // changes as unsaved. If a refused flush marked them as saved, this one would write nothing
    // and the item would keep globleBomb at 1.
    EXPECT_TRUE(store.flush()) << "what was refused is written at the next flush";
    engine::WebSettingsStore again(fake.storage(), fake.report());
    // Both changes arrive together: 2 from before the first refusal and 10 from before the second.
    EXPECT_EQ(again.getInt("globleBomb"), 2);
    EXPECT_EQ(again.getInt("globleScore"), 10);
}

}  // namespace
