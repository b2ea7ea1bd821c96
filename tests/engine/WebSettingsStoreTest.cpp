// The browser's settings store, on a storage of our own: the whole store lands in one item at
// each flush on top of what is stored now, odd values and a newer item are read for what they
// hold and written back as they were, a damaged or foreign item is kept aside (or left in place
// when there is no room) with one report, storage that cannot be read or written leaves the
// game running on what it has, said once.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/WebSettingsStore.hpp"

namespace {

// The item map outlives any store built on it, so a second store made from the same object sees
// what the first one flushed, as after a restart. The callbacks capture this object by pointer, so
// it must stay alive and in place while a store may call them. They look at the flags on each
// call, which lets a test switch storage off and on under a running store.
struct FakeStorage {
    std::map<std::string, std::string> items;
    bool readable = true;
    bool writable = true;
    // npos is the largest size_t, so by default no value is too long. The limit holds for each
    // item on its own, not for the sum of what is stored.
    std::size_t room = std::string::npos;  // the longest item a write takes
    // Counts only the writes that went through, whatever the key, so a copy kept aside counts as
    // well.
    int writes = 0;
    // Shared by the stores built on this object: a size still at 1 after a second store has loaded
    // shows that the second one reported nothing.
    std::vector<engine::WebSettingsStore::Fault> reports;

    engine::WebSettingsStore::Storage storage() {
        engine::WebSettingsStore::Storage s;
        // Two different answers: false means the storage itself cannot be read, while an absent
        // item is a successful read with found set to false.
        s.read = [this](const std::string& key, std::string& value, bool& found) {
            if (!readable) return false;
            auto it = items.find(key);
            found = it != items.end();
            if (found) value = it->second;
            return true;
        };
        s.write = [this](const std::string& key, const std::string& value) {
            // The refusal comes before the count and the map are touched, so a refused write
            // leaves the old item whole. A value of exactly room bytes still goes in.
            if (!writable || value.size() > room) return false;
            ++writes;
            items[key] = value;
            return true;
        };
        return s;
    }
    engine::WebSettingsStore::Report report() {
        // The text of the report is dropped: the tests hold the store to the kind and the number
        // of reports, not to their wording.
        return [this](engine::WebSettingsStore::Fault f, const std::string&) { reports.push_back(f); };
    }
};

const char* kItem = engine::WebSettingsStore::kItem;
using Fault = engine::WebSettingsStore::Fault;
using Json = nlohmann::json;

TEST(WebSettingsStore, WritesSinceTheLastFlushLandInOneItemAndReadBack) {
    FakeStorage fake;
    {
        // The inner scope ends this store before the next one is built, so what is read back below
        // has come through the stored item.
        engine::WebSettingsStore store(fake.storage(), fake.report());
        store.setInt("globleBomb", 3);
        store.setBool("globleSound", true);
        // The smallest int is written as a subtraction because 2147483648 does not fit in an int
        // before the minus sign is applied. It checks that the lower end of the range survives the
        // round trip.
        store.setInt("globleStar_0", -2147483647 - 1);
        EXPECT_EQ(fake.writes, 0) << "nothing is stored before the flush";
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(fake.writes, 1);
        EXPECT_TRUE(store.flush()) << "a flush with nothing new writes nothing";
        EXPECT_EQ(fake.writes, 1);
    }
    engine::WebSettingsStore again(fake.storage(), fake.report());
    // dump() gives each value as text, numbers in decimal and switches as true or false.
    const std::map<std::string, std::string> expected{
        {"globleBomb", "3"}, {"globleSound", "true"}, {"globleStar_0", "-2147483648"}};
    EXPECT_EQ(again.dump(), expected);
    EXPECT_EQ(again.getInt("globleBomb"), 3);
    EXPECT_TRUE(again.getBool("globleSound"));
    EXPECT_EQ(again.getInt("missing"), 0);
    EXPECT_TRUE(fake.reports.empty());
}

TEST(WebSettingsStore, ADamagedOrForeignItemIsKeptAsideReportedOnceAndTheStoreStartsEmpty) {
    // The cases go from the outside in: text that does not parse, JSON that is not an object,
    // another format name, a version that is absent, zero or text, then values that are absent or
    // a list. From the fourth on each has a single thing wrong, so no other check can catch it
    // instead.
    const char* bad[] = {
        "not json",
        "",
        "[1,2]",
        R"({"format":"someone-else","version":1,"values":{}})",
        R"({"format":"brackenwade-settings","values":{}})",
        R"({"format":"brackenwade-settings","version":0,"values":{}})",
        R"({"format":"brackenwade-settings","version":"1","values":{}})",
        R"({"format":"brackenwade-settings","version":1})",
        R"({"format":"brackenwade-settings","version":1,"values":[1]})",
    };
    for (const char* text : bad) {
        FakeStorage fake;
        fake.items[kItem] = text;
        // With number 1 taken, the store has to find the next free number; reusing 1 would destroy
        // the older copy.
        fake.items[std::string(kItem) + ".corrupt-1"] = "an older one";
        engine::WebSettingsStore store(fake.storage(), fake.report());
        EXPECT_TRUE(store.dump().empty()) << text;
        EXPECT_EQ(fake.items[std::string(kItem) + ".corrupt-2"], text) << "kept aside beside the older one";
        EXPECT_EQ(fake.items[std::string(kItem) + ".corrupt-1"], "an older one");
        EXPECT_EQ(fake.reports, std::vector<Fault>{Fault::Damaged}) << text;
        // the game goes on: its first flush replaces the damaged item
        store.setInt("globleBomb", 3);
        EXPECT_TRUE(store.flush());
        engine::WebSettingsStore again(fake.storage(), fake.report());
        EXPECT_EQ(again.getInt("globleBomb"), 3) << text;
        EXPECT_EQ(fake.reports.size(), 1u);
    }
}

// An item this build reads only in part: what it understands is read, the rest reads as
// missing (the game's default for that key alone) and goes back into the item as it was.
TEST(WebSettingsStore, OddValuesAndANewerItemAreReadForWhatTheyHoldAndWrittenBackAsTheyWere) {
    struct Case {
        const char* what;
        const char* item;
        const char* odd;  // the key this build does not read, or ""
    };
    // The two numeric cases are the nearest values outside a 32-bit int: 2147483647 is the largest
    // that fits and -2147483648 the smallest. The good key globleStar_0 is in each item, to show
    // that one odd entry does not spoil its neighbours.
    const Case cases[] = {
        {"a key of text",
         R"({"format":"brackenwade-settings","version":1,"values":{"globleStar_0":3,"theme":"dark"}})",
         "theme"},
        {"a known key as text",
         R"({"format":"brackenwade-settings","version":1,"values":{"globleStar_0":3,"globleBomb":"lots"}})",
         "globleBomb"},
        {"a fraction",
         R"({"format":"brackenwade-settings","version":1,"values":{"globleStar_0":3,"globleBomb":2.5}})",
         "globleBomb"},
        {"a null",
         R"({"format":"brackenwade-settings","version":1,"values":{"globleStar_0":3,"globleBomb":null}})",
         "globleBomb"},
        {"past 32 bits",
         R"({"format":"brackenwade-settings","version":1,"values":{"globleStar_0":3,"globleBomb":2147483648}})",
         "globleBomb"},
        {"below 32 bits",
         R"({"format":"brackenwade-settings","version":1,"values":{"globleStar_0":3,"globleBomb":-2147483649}})",
         "globleBomb"},
        {"an empty key", R"({"format":"brackenwade-settings","version":1,"values":{"globleStar_0":3,"":1}})",
         ""},
        {"a list",
         R"({"format":"brackenwade-settings","version":1,"values":{"globleStar_0":3,"hats":[1,2]}})", "hats"},
        {"a version-2 item",
         R"({"format":"brackenwade-settings","version":2,"saved":"2027-01-01","values":{"globleStar_0":3,"fishCaught":{"carp":4}}})",
         "fishCaught"},
        {"a top-level key",
         R"({"format":"brackenwade-settings","version":1,"note":[true],"values":{"globleStar_0":3}})", ""},
    };
    for (const Case& c : cases) {
        FakeStorage fake;
        fake.items[kItem] = c.item;
        engine::WebSettingsStore store(fake.storage(), fake.report());
        EXPECT_EQ(store.getInt("globleStar_0"), 3) << c.what;
        // Two cases name no odd key, the empty key and the top-level one; for them the comparison
        // after the flush does the work.
        if (*c.odd) {
            EXPECT_FALSE(store.has(c.odd)) << c.what;
            // No item holds a 7, so getting 7 back can only be the default passed in.
            EXPECT_EQ(store.getInt(c.odd, 7), 7) << c.what << ": the default, for this key alone";
        }
        EXPECT_TRUE(fake.reports.empty()) << c.what;
        EXPECT_EQ(fake.items.count(std::string(kItem) + ".corrupt-1"), 0u) << c.what;

        store.setInt("globleScore", 50);
        ASSERT_TRUE(store.flush());
        // Both sides are compared as parsed JSON, so spacing and key order do not matter. The
        // expected item is the original plus one key, which also requires that version 2 stays 2
        // and that unknown top-level keys remain.
        Json expected = Json::parse(c.item);
        expected["values"]["globleScore"] = 50;
        EXPECT_EQ(Json::parse(fake.items[kItem]), expected) << c.what << ": all of it written back";

        if (*c.odd) {
            // the game's own write of that key replaces the odd value
            store.setInt(c.odd, 3);
            ASSERT_TRUE(store.flush());
            EXPECT_EQ(Json::parse(fake.items[kItem])["values"][c.odd], 3) << c.what;
        }
    }
}

TEST(WebSettingsStore, ADamagedItemWithNoRoomForACopyIsLeftInPlaceUntilThePlayerLetsItGo) {
    FakeStorage fake;
    // The brackets are never closed, so the text does not parse, and 3000 of them put it well past
    // the 1000 bytes allowed below.
    const std::string damaged = "{\"format\":\"brackenwade-settings\",\"values\":" + std::string(3000, '[');
    fake.items[kItem] = damaged;
    fake.room = 1000;  // room for the game's item, none for a copy of the damaged one
    engine::WebSettingsStore store(fake.storage(), fake.report());
    EXPECT_EQ(fake.reports, std::vector<Fault>{Fault::DamagedHeld});
    EXPECT_TRUE(store.holdingDamaged());
    store.setBool("FirstTimeLaunch", true);
    store.setInt("globleBomb", 3);
    // The storage would take the game's short item here, so this refusal comes from the store
    // itself, which will not overwrite the only copy of the damaged text.
    EXPECT_FALSE(store.flush()) << "not stored, and not said to be";
    EXPECT_EQ(fake.items[kItem], damaged) << "nothing written over it";
    EXPECT_EQ(store.getInt("globleBomb"), 3) << "the game plays on what it has";

    // Nothing is set again after the release: the two changes made while the item was held must
    // still be waiting for this flush.
    store.releaseDamaged();
    EXPECT_TRUE(store.flush());
    engine::WebSettingsStore again(fake.storage(), fake.report());
    EXPECT_EQ(again.getInt("globleBomb"), 3);
    EXPECT_TRUE(again.getBool("FirstTimeLaunch"));
    EXPECT_EQ(fake.reports.size(), 1u);
}

// Two writers on one item (two tabs): each flush puts its own changes on what the other stored.
TEST(WebSettingsStore, AFlushPutsItsChangesOnWhatIsStoredNowAndUndoesNoOtherWriter) {
    FakeStorage fake;
    fake.items[kItem] =
        R"({"format":"brackenwade-settings","version":1,"values":{"globleBomb":3,"globleStar_0":0}})";
    // Both stores load before either writes, so this one goes on with a stale picture:
    // globleStar_0 at 0 and no globleScore.
    engine::WebSettingsStore older(fake.storage(), fake.report());
    engine::WebSettingsStore newer(fake.storage(), fake.report());
    newer.setInt("globleStar_0", 3);
    newer.setInt("globleScore", 50);
    ASSERT_TRUE(newer.flush());
    older.setInt("globleBomb", 2);
    older.remove("globleStar_0");  // a removal is a change too
    // The newer writer left globleBomb 3, globleStar_0 3 and globleScore 50. This flush sets
    // globleBomb to 2 and takes globleStar_0 out, which leaves 2 and 50. Writing the older store's
    // whole copy instead would have lost the score.
    ASSERT_TRUE(older.flush());
    engine::WebSettingsStore after(fake.storage(), fake.report());
    const std::map<std::string, std::string> expected{{"globleBomb", "2"}, {"globleScore", "50"}};
    EXPECT_EQ(after.dump(), expected);
    EXPECT_EQ(older.getInt("globleScore"), 50) << "the writer now reads what it wrote over";

    // an item damaged under the writer: its own whole copy is written, the best there is
    fake.items[kItem] = "garbage";
    // Only globleBomb changes here, yet globleScore must be in the result too: there is nothing
    // readable to merge into, so the change alone would not be enough.
    older.setInt("globleBomb", 1);
    ASSERT_TRUE(older.flush());
    engine::WebSettingsStore last(fake.storage(), fake.report());
    const std::map<std::string, std::string> whole{{"globleBomb", "1"}, {"globleScore", "50"}};
    EXPECT_EQ(last.dump(), whole);
}

TEST(WebSettingsStore, ReplacingEveryValueLandsInOneWriteOrChangesNothing) {
    FakeStorage fake;
    fake.items[kItem] =
        R"({"format":"brackenwade-settings","version":1,"values":{"globleBomb":3,"theme":"dark"}})";
    engine::WebSettingsStore store(fake.storage(), fake.report());
    // This pending change has to outlast the refused replacement and vanish with the accepted one,
    // since the new values have no globleScore.
    store.setInt("globleScore", 9);  // not flushed yet
    const std::map<std::string, std::string> file{{"FirstTimeLaunch", "true"}, {"globleStar_0", "2"}};

    fake.writable = false;
    EXPECT_FALSE(store.replaceAll(file));
    EXPECT_EQ(store.getInt("globleBomb"), 3) << "a refused replacement changes nothing";
    EXPECT_EQ(store.getInt("globleScore"), 9);

    fake.writable = true;
    // Measured as a difference, so that clearing the old values and storing the new ones in two
    // writes would fail the test.
    const int writes = fake.writes;
    EXPECT_TRUE(store.replaceAll(file));
    EXPECT_EQ(fake.writes, writes + 1);
    EXPECT_EQ(store.dump(), file);
    engine::WebSettingsStore again(fake.storage(), fake.report());
    EXPECT_EQ(again.dump(), file) << "the file's values, and only those";
}

TEST(WebSettingsStore, StorageSwitchedOffRunsInMemoryAndSaysSoOnce) {
    FakeStorage fake;
    fake.readable = false;
    fake.writable = false;
    // Loading and both flushes meet dead storage, yet a single report is expected, and it is
    // Unavailable rather than Full.
    engine::WebSettingsStore store(fake.storage(), fake.report());
    store.setInt("globleBomb", 5);
    EXPECT_FALSE(store.flush());
    store.setInt("globleBomb", 6);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("globleBomb"), 6) << "the game keeps what it wrote";
    EXPECT_EQ(fake.reports, std::vector<Fault>{Fault::Unavailable});
}

TEST(WebSettingsStore, FullStorageKeepsTheLastItemSaysSoOnceAndTriesAgain) {
    FakeStorage fake;
    engine::WebSettingsStore store(fake.storage(), fake.report());
    store.setInt("globleBomb", 1);
    ASSERT_TRUE(store.flush());
    const std::string saved = fake.items[kItem];
    fake.writable = false;
    store.setInt("globleBomb", 2);
    EXPECT_FALSE(store.flush());
    store.setInt("globleScore", 10);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(fake.items[kItem], saved) << "a refused write leaves the last flush whole";
    EXPECT_EQ(fake.reports, std::vector<Fault>{Fault::Full});
    fake.writable = true;
    // No value is set between the refused flush and this one, so the store must still count both
    // changes as unsaved after a failed write.
    EXPECT_TRUE(store.flush()) << "what was refused is written at the next flush";
    engine::WebSettingsStore again(fake.storage(), fake.report());
    EXPECT_EQ(again.getInt("globleBomb"), 2);
    EXPECT_EQ(again.getInt("globleScore"), 10);
}

}  // namespace
