/*
 * Runs one set of checks against both the in-memory and the SQLite settings store, so that game
 * code can use either without noticing a difference. A small maker type builds each store, and the
 * typed fixtures repeat every test once per maker with a fresh folder and an empty store. The
 * checks go through the SettingsStore interface alone: fallbacks, reading one kind as the other,
 * the text that dump gives, and batches.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "TempDir.hpp"
#include "engine/services/SettingsStore.hpp"
#include "engine/services/SqliteSettingsStore.hpp"

// What every store must agree on: how missing keys and the other kind of value read.
namespace {

struct MemoryMaker {
    std::unique_ptr<engine::SettingsStore> make(const TempDir&) {
        return std::make_unique<engine::MemorySettingsStore>();
    }
};

// Takes the folder from the fixture; MemoryMaker ignores the same argument so that the fixture can
// call both alike.
struct SqliteMaker {
    std::unique_ptr<engine::SettingsStore> make(const TempDir& dir) {
        return std::make_unique<engine::SqliteSettingsStore>(dir.file("settings.db"));
    }
};

template <typename Maker>
class SettingsStoreTest : public ::testing::Test {
protected:
    TempDir m_dir;
    // Declared after m_dir because members are initialised in order: the folder must exist before
    // the store opens its file, and the store is destroyed before the folder.
    std::unique_ptr<engine::SettingsStore> m_store = Maker().make(m_dir);
};

using Stores = ::testing::Types<MemoryMaker, SqliteMaker>;
TYPED_TEST_SUITE(SettingsStoreTest, Stores);

TYPED_TEST(SettingsStoreTest, MissingKeysReadFalseZeroOrTheFallback) {
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    engine::SettingsStore& s = *this->m_store;
    EXPECT_FALSE(s.getBool("FirstTimeLaunch"));
    EXPECT_EQ(s.getInt("globleBomb"), 0);
    EXPECT_TRUE(s.getBool("FirstTimeLaunch", true));
    EXPECT_EQ(s.getInt("globleBomb", 7), 7);
    EXPECT_FALSE(s.has("globleBomb"));
    // Still empty after all the reads above: asking with a fallback must not store that fallback.
    EXPECT_TRUE(s.dump().empty());
    // a stored false or 0 is not missing: the fallback must not win
    s.setBool("flag", false);
    s.setInt("zero", 0);
    EXPECT_FALSE(s.getBool("flag", true));
    EXPECT_EQ(s.getInt("zero", 9), 0);
}

TYPED_TEST(SettingsStoreTest, EachKindReadsAsTheOther) {
    engine::SettingsStore& s = *this->m_store;
    struct Case {
        const char* key;
        int stored;
        bool asBool;
    };
    // Any number but 0 reads as true, so a negative one and the largest int are tried as well as
    // 1.
    const Case ints[] = {{"zero", 0, false}, {"one", 1, true}, {"minus", -1, true}, {"big", INT_MAX, true}};
    for (const Case& c : ints) s.setInt(c.key, c.stored);
    s.setBool("yes", true);
    s.setBool("no", false);
    for (const Case& c : ints) EXPECT_EQ(s.getBool(c.key), c.asBool) << c.key;
    // The fallback 5 differs from both 1 and 0, so getting it back would show that a stored bool
    // was taken for a missing int.
    EXPECT_EQ(s.getInt("yes", 5), 1);
    EXPECT_EQ(s.getInt("no", 5), 0);
}

TYPED_TEST(SettingsStoreTest, DumpShowsValuesAsStoredAndForgetsRemovedKeys) {
    engine::SettingsStore& s = *this->m_store;
    s.setBool("globleFlgBomb", true);
    s.setBool("FirstTimeLaunch", false);
    s.setInt("globleScore", -42);
    s.setInt("globleStar_7", 3);
    s.setInt("globleStar_7", 2);  // a rewrite replaces, whatever the kind was
    s.setInt("gone", 1);
    s.remove("gone");
    s.remove("never-there");
    const std::map<std::string, std::string> expected = {{"FirstTimeLaunch", "false"},
                                                         {"globleFlgBomb", "true"},
                                                         {"globleScore", "-42"},
                                                         {"globleStar_7", "2"}};
    EXPECT_EQ(s.dump(), expected);
    EXPECT_FALSE(s.has("gone"));
    EXPECT_EQ(s.getInt("gone", 4), 4);
    // The key held the int 2; after this write it must dump as "true" and not "1", so the kind
    // changes with the value.
    s.setBool("globleStar_7", true);
    EXPECT_EQ(s.dump()["globleStar_7"], "true");
}

}  // namespace

namespace {

template <typename Maker>
class SettingsBatchTest : public SettingsStoreTest<Maker> {};

TYPED_TEST_SUITE(SettingsBatchTest, Stores);

TYPED_TEST(SettingsBatchTest, CommitAppliesTheWritesInOrderWithTheEarlierOnes) {
    engine::SettingsStore& s = *this->m_store;
    s.setInt("globleScore", 7);  // not flushed yet: the commit takes it along
    s.setInt("globleStar_4", 1);
    engine::SettingsBatch batch;
    batch.setBool("FirstTimeLaunch", true);
    batch.setInt("globleStar_4", 2);
    batch.setInt("globleStar_4", 3);  // the later write of a key wins
    batch.setBool("globleFlgBomb", false);
    EXPECT_TRUE(s.commit(batch));
    const std::map<std::string, std::string> expected = {{"FirstTimeLaunch", "true"},
                                                         {"globleFlgBomb", "false"},
                                                         {"globleScore", "7"},
                                                         {"globleStar_4", "3"}};
    EXPECT_EQ(s.dump(), expected);
    EXPECT_TRUE(s.commit(engine::SettingsBatch{})) << "an empty batch is a plain flush";
}

}  // namespace
