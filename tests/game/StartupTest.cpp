/*
 * Launches the whole game headless and checks what starting, pausing and ending it leave behind:
 * the stored settings, the calls to outside services, the layout and the global objects. The
 * StartupTest fixture gives a test its own data folder, and a GameHost in an inner block stands
 * for one run of the game, so a second host on the same folder is the next launch. Writes are
 * watched in two ways: by reading the SQLite file again after a run, or by handing the host a
 * StepStore that groups them by flush. The ConfigTest cases at the end need no host and exercise
 * the config parser alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppDelegate.hpp"
#include "app/Launch.hpp"
#include "base/Config.hpp"
#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/SceneFlow.hpp"
#include "engine/services/SettingsFolder.hpp"
#include "engine/services/SqliteSettingsStore.hpp"
#include "platform/headless/GameHost.hpp"
#include "tests/engine/TempDir.hpp"

namespace {

// Read in binary, so that no line-end translation hides a difference between two copies. A file
// that cannot be opened reads as an empty string.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The full contents of a store after a first launch, as the text that dump() gives: 12 single or
// small-group keys and two for each of the 50 levels, 112 in all. Tests compare whole maps with
// it, so a new default has to be added here too.
std::map<std::string, std::string> firstLaunchDefaults() {
    std::map<std::string, std::string> expected = {
        {"FirstTimeLaunch", "true"}, {"ANDROID", "true"}, {"globleBomb", "3"}, {"globleFlgBomb", "false"}};
    for (int i = 0; i < 4; ++i) expected["globleFlgLock_" + std::to_string(i)] = "false";
    // the teaching hints shown once
    expected["globleFlgCastHint"] = "false";
    for (int i = 0; i < 3; ++i) expected["globleFlgMode_" + std::to_string(i)] = "false";
    for (int i = 0; i < 50; ++i) {
        expected["globleStar_" + std::to_string(i)] = "0";
        expected["globleFlgBomb_" + std::to_string(i)] = "false";
    }
    return expected;
}

// A store that records which writes each flush made durable.
class StepStore : public engine::MemorySettingsStore {
public:
    // The write is noted as text in the form dump() uses, then passed to the base class so that
    // reads see it at once. It is noted even if the value is unchanged, which lets a test prove
    // that nothing was written at all.
    void setBool(const std::string& key, bool value) override {
        pending[key] = value ? "true" : "false";
        MemorySettingsStore::setBool(key, value);
    }
    void setInt(const std::string& key, int value) override {
        pending[key] = std::to_string(value);
        MemorySettingsStore::setInt(key, value);
    }
    void remove(const std::string& key) override {
        // A marker that equals no default, so a removal cannot pass for a write of one.
        pending[key] = "<removed>";
        MemorySettingsStore::remove(key);
    }
    // A flush with nothing pending adds no step, so the number of steps is the number of flushes
    // that carried writes.
    bool flush() override {
        if (!pending.empty()) steps.push_back(pending);
        pending.clear();
        return true;
    }
    // One map for each flush that had something to save; a key written twice before it keeps its
    // last value.
    std::vector<std::map<std::string, std::string>> steps;
    // Writes since the last flush. Anything left here after a launch would be lost if the game
    // were killed at that point.
    std::map<std::string, std::string> pending;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name of a parameterized test contains a slash, so its folder lies one level deeper,
        // which the path operations here accept.
        m_dir = std::filesystem::temp_directory_path() /
                ("bw-startup-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that stopped before TearDown may have left. The folder is not created
        // here; that is left to whatever opens the settings.
        std::filesystem::remove_all(m_dir);
    }
    // Runs after the test body's own hosts and stores are destroyed, so they no longer hold the
    // file when the folder goes.
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Options that keep the settings in this test's folder. Two hosts made with them one after the
    // other share the stored progress.
    GameHostOptions options() const {
        GameHostOptions o;
        o.dataDir = m_dir.string();
        return o;
    }

    std::filesystem::path m_dir;
};

TEST_F(StartupTest, FreshInstallWritesExactlyTheDefaults) {
    GameHost host(options());
    // The comparison is of whole maps, so a key beyond the defaults fails as well.
    EXPECT_EQ(host.settings().dump(), firstLaunchDefaults());
    EXPECT_FALSE(host.settings().has("globleScore"));
}

// A crash between two flushes of the first launch must not leave the flag without the bombs.
TEST_F(StartupTest, FirstLaunchMakesTheDefaultsDurableInOneStepWithTheFlag) {
    auto store = std::make_shared<StepStore>();
    GameHostOptions o;
    o.settings = store;
    GameHost host(o);
    // A single step means that the first-launch flag and the defaults share one flush: either all
    // of them are on disk or none.
    ASSERT_EQ(store->steps.size(), 1u);
    EXPECT_EQ(store->steps[0], firstLaunchDefaults());
    EXPECT_TRUE(store->pending.empty());
}

TEST_F(StartupTest, ALaunchedStoreThatHoldsEveryDefaultIsNotWrittenAtAll) {
    auto store = std::make_shared<StepStore>();
    for (const auto& [key, value] : firstLaunchDefaults()) {
        if (value == "true" || value == "false") {
            // Calling the base class by name goes round the recording overrides. The store is
            // filled without a trace, and whatever is recorded later was written by the launch.
            store->MemorySettingsStore::setBool(key, value == "true");
        } else {
            store->MemorySettingsStore::setInt(key, std::stoi(value));
        }
    }
    // Two values that differ from their defaults. A bomb count of 0 is a stored value like the
    // others and must not be taken for a missing one.
    store->MemorySettingsStore::setInt("globleStar_7", 3);
    store->MemorySettingsStore::setInt("globleBomb", 0);
    const auto before = store->dump();
    GameHostOptions o;
    o.settings = store;
    GameHost host(o);
    EXPECT_TRUE(store->steps.empty());
    EXPECT_TRUE(store->pending.empty());
    EXPECT_EQ(store->dump(), before);
}

// Stores that hold the first-launch flag but not every default, as an older build killed
// between the writes of its first launch left them.
struct PartialStore {
    const char* name;
    std::map<std::string, std::string> stored;  // "FirstTimeLaunch" true comes with each
};

void PrintTo(const PartialStore& p, std::ostream* os) {
    *os << p.name;
}

// StartupTest already brings in ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class PartialStoreTest : public StartupTest, public ::testing::WithParamInterface<PartialStore> {};

// With the flag present the launch fills gaps instead of resetting, which is the case these stores
// are about.
std::map<std::string, std::string> storedWithTheFlag(const PartialStore& p) {
    std::map<std::string, std::string> stored = p.stored;
    stored["FirstTimeLaunch"] = "true";
    return stored;
}

// Text other than "true" or "false" must be a whole number, as std::stoi throws on anything else.
// The calls are virtual, so a StepStore records them and has to be cleared afterwards.
void put(engine::SettingsStore& store, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values) {
        if (value == "true" || value == "false") {
            store.setBool(key, value == "true");
        } else {
            store.setInt(key, std::stoi(value));
        }
    }
}

// The launch writes what is missing, in one step, and leaves every stored value as it is.
TEST_P(PartialStoreTest, LaunchWritesOnlyTheMissingDefaultsInOneStep) {
    const std::map<std::string, std::string> stored = storedWithTheFlag(GetParam());
    // Starts as the defaults and is then overlaid with the stored values, including keys that are
    // no default, such as globleScore. For BombsSpentButNoStars three of the 112 defaults are
    // stored, so 109 are missing and the bomb count stays 0.
    std::map<std::string, std::string> expected = firstLaunchDefaults();
    std::map<std::string, std::string> missing;
    for (const auto& [key, value] : expected) {
        if (!stored.count(key)) missing[key] = value;
    }
    for (const auto& [key, value] : stored) expected[key] = value;

    {
        // The block closes this store before the game opens the same file.
        engine::SqliteSettingsStore file((m_dir / "settings.sqlite").string());
        put(file, stored);
        ASSERT_TRUE(file.flush());
    }
    { GameHost host(options()); }
    // Read through a new store once the host is gone, so the values come from the file and not
    // from the game's memory.
    engine::SqliteSettingsStore reopened((m_dir / "settings.sqlite").string());
    EXPECT_EQ(reopened.dump(), expected) << "on disk after the launch";

    // The file shows the result but not how many flushes it took, so the same launch is repeated
    // on a recording store.
    auto steps = std::make_shared<StepStore>();
    put(*steps, stored);
    // Drops what put() has just recorded, leaving the launch's own writes to be counted.
    steps->steps.clear();
    steps->pending.clear();
    GameHostOptions o;
    o.settings = steps;
    GameHost host(o);
    ASSERT_EQ(steps->steps.size(), 1u);
    EXPECT_EQ(steps->steps[0], missing);
    EXPECT_TRUE(steps->pending.empty());
    // Gives 0 and 5 for the two cases that store a bomb count, and the default 3 for the others.
    EXPECT_EQ(host.settings().getInt("globleBomb"), std::stoi(expected.at("globleBomb")));
}

INSTANTIATE_TEST_SUITE_P(
    KilledFirstLaunches, PartialStoreTest,
    ::testing::Values(PartialStore{"OnlyTheFlag", {}}, PartialStore{"FlagAndMarker", {{"ANDROID", "true"}}},
                      PartialStore{"BombsSpentButNoStars", {{"ANDROID", "true"}, {"globleBomb", "0"}}},
                      PartialStore{"ProgressButNoBombStock",
                                   {{"globleStar_0", "3"},
                                    {"globleStar_1", "2"},
                                    {"globleFlgLock_2", "true"},
                                    {"globleFlgBomb_15", "true"},
                                    {"globleScore", "4321"}}},
                      PartialStore{"CutBeforeTheLastLevel",
                                   {{"ANDROID", "true"}, {"globleBomb", "5"}, {"globleFlgBomb", "true"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, SecondLaunchChangesNothing) {
    std::map<std::string, std::string> first;
    {
        GameHost host(options());
        host.settings().setInt("globleStar_7", 2);
        host.settings().setInt("globleBomb", 1);
        host.settings().flush();
        first = host.settings().dump();
    }
    const std::filesystem::path file = m_dir / "settings.sqlite";
    // Taken after the first host has ended, so that whatever its shutdown writes is already in the
    // file.
    const std::string bytes = readAll(file);
    {
        GameHost again(options());
        EXPECT_EQ(again.settings().dump(), first);
    }
    // Comparing bytes can catch a write that puts equal values back, which the comparison of dumps
    // above cannot see.
    EXPECT_EQ(readAll(file), bytes) << "the settings file is left byte for byte";
}

TEST_F(StartupTest, LosingOnlyTheFirstLaunchFlagResetsBombsAndStarsButNotTheScore) {
    {
        GameHost host(options());
        host.settings().setInt("globleStar_3", 3);
        host.settings().setInt("globleBomb", 9);
        host.settings().setInt("globleScore", 1234);
        // Without the flag the next launch counts as a first one: the bombs go from 9 back to 3
        // and the star from 3 to 0. The score is not among the defaults, so it is left alone.
        host.settings().remove("FirstTimeLaunch");
        host.settings().flush();
    }
    GameHost again(options());
    EXPECT_TRUE(again.settings().getBool("FirstTimeLaunch"));
    EXPECT_EQ(again.settings().getInt("globleBomb"), 3);
    EXPECT_EQ(again.settings().getInt("globleStar_3"), 0);
    EXPECT_EQ(again.settings().getInt("globleScore"), 1234);
}

TEST_F(StartupTest, LaunchCallsTheOutsideServicesInOrderAndSetsTheLayout) {
    GameHost host(options());
    EXPECT_EQ(host.push().calls().front(), "start");
    const std::vector<std::string> expectedAds = {"init", "cache home", "cache gameover", "cache rewarded"};
    // Guards the copy of the first four calls below. Calls after them are allowed, as the count is
    // a minimum.
    ASSERT_GE(host.ads().calls().size(), expectedAds.size());
    EXPECT_EQ(std::vector<std::string>(host.ads().calls().begin(), host.ads().calls().begin() + 4),
              expectedAds);

    const auto& sounds = host.audio().calls();
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], "playBackgroundMusic bg_sound.mp3 loop=1");
    EXPECT_EQ(sounds[1], "setBackgroundMusicVolume 1");

    EXPECT_TRUE(isIphone);
    EXPECT_FLOAT_EQ(Scale_XY, 0.8f);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    EXPECT_EQ(win, engine::Size(1024, 768));
    EXPECT_EQ(unitX(), 1.f);
    EXPECT_EQ(unitY(), 1.f);
    EXPECT_EQ(uniformScale(), 1.f);
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
}

TEST_F(StartupTest, DesignSizeHoldsWhateverTheWindowShape) {
    GameHost host(options());
    auto* d = engine::Director::getInstance();
    // A frame wider than the 4:3 design. The design size stays, and the axes are scaled
    // separately: 1200 of 2400 pixels is 512 of 1024, and 540 of 1080 is 384 of 768.
    d->setFrameSize(2400, 1080);
    EXPECT_EQ(d->getWinSize(), engine::Size(1024, 768));
    // exact fit: the view's top-left pixel is the design's top-left corner, per axis
    const engine::Vec2 gl = d->convertToGL({1200, 540});
    EXPECT_FLOAT_EQ(gl.x, 512.f);
    EXPECT_FLOAT_EQ(gl.y, 384.f);
}

TEST_F(StartupTest, BackgroundStopsTheFrameLoopAndForegroundResumesIt) {
    GameHost host(options());
    auto* d = engine::Director::getInstance();
    host.frames(3);
    const double before = d->getTotalTime();
    host.background();
    // Frames asked for in the background must add no game time at all; after the return to the
    // foreground a single frame is enough to move it.
    host.frames(30);
    EXPECT_DOUBLE_EQ(d->getTotalTime(), before);
    host.foreground();
    host.frames(1);
    EXPECT_GT(d->getTotalTime(), before);
    // Goes through every audio call since the launch. Going to the background may use other calls,
    // but not the one that stops the music.
    for (const std::string& call : host.audio().calls()) {
        EXPECT_EQ(call.find("stopBackgroundMusic"), std::string::npos);
    }
}

// What a scene sees of the game while it is dropped at the end.
struct EndSeen {
    // All start false, so a probe scene that is not destroyed fails the checks instead of passing
    // unnoticed.
    bool settings = false;
    bool ads = false;
    bool application = false;
};

class ProbeScene : public engine::Scene {
public:
    explicit ProbeScene(EndSeen& seen) : m_seen(seen) {}
    // Looks at the globals from the destructor, as that is the moment at which a scene could still
    // need them.
    ~ProbeScene() override {
        m_seen.settings = engine::Director::getInstance()->services().settings != nullptr;
        m_seen.ads = outside().ads != nullptr;
        m_seen.application = application() != nullptr;
    }

private:
    // Refers to an object of the test body, which must be declared before the host so that it
    // outlives the scene.
    EndSeen& m_seen;
};

TEST_F(StartupTest, ShutdownDropsTheScenesWhileTheServicesAreThereThenEverythingElse) {
    EndSeen seen;
    auto& factory = AppDelegate::firstSceneFactory();
    // A copy, because `factory` is a reference to the function the launch uses and is about to be
    // overwritten.
    const auto splash = factory;
    // Must be in place before the host is built, since the launch makes its first scene through
    // it.
    factory = [&seen] { return std::make_unique<ProbeScene>(seen); };
    {
        GameHost host(options());
        // Put back as soon as the probe exists, so the second launch below opens the real first
        // screen again.
        factory = splash;
        // Left unflushed on purpose: reading 7 back in the next launch shows that ending the game
        // saves pending writes.
        host.settings().setInt("unflushed", 7);
    }
    EXPECT_TRUE(seen.settings);
    EXPECT_TRUE(seen.ads);
    EXPECT_TRUE(seen.application);
    // After the host is gone the same globals that the scene still saw are null, which gives the
    // order: scenes first, then services and application.
    EXPECT_EQ(application(), nullptr);
    EXPECT_EQ(outside().ads, nullptr);
    EXPECT_EQ(engine::Director::getInstance()->services().settings, nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getCurrentScene(), nullptr);
    // the screens' factories went too: an ended game builds no screen
    for (int i = 0; i < kScreenCount; ++i) EXPECT_EQ(makeScreen(static_cast<ScreenId>(i)), nullptr) << i;
    shutdownGame();  // nothing runs: a second end does nothing more

    // the write made before the end was flushed, and the next launch finds it
    GameHost again(options());
    EXPECT_EQ(again.settings().getInt("unflushed"), 7);
    EXPECT_EQ(again.screenName(), "SplaceScreen");
}

TEST_F(StartupTest, OpeningTheSettingsOfADataFolder) {
    // a folder made with its parents, the file named as every host names it
    const std::string nested = (m_dir / "a" / "b").string();
    // Besides checking the nested case, this creates m_dir, which the plain file written further
    // down needs as its parent.
    engine::OpenedSettings opened = engine::openSettingsStore(nested);
    ASSERT_NE(opened.store, nullptr);
    EXPECT_TRUE(opened.messages.empty());
    EXPECT_TRUE(opened.storeNotes.empty());
    opened.store->setInt("k", 1);
    EXPECT_TRUE(opened.store->flush());
    EXPECT_TRUE(std::filesystem::exists(nested + "/settings.sqlite"));

    // no folder: kept in memory, and said
    engine::OpenedSettings memory = engine::openSettingsStore("");
    ASSERT_NE(memory.store, nullptr);
    ASSERT_EQ(memory.messages.size(), 1u);
    EXPECT_EQ(memory.messages[0], "no data folder given: progress is kept in memory only this time");

    // a folder that cannot be made (a file stands in its way): a store all the same, and why
    std::ofstream(m_dir / "file") << "x";
    // The path runs through a regular file, so the folder cannot be created whatever the
    // permissions are.
    engine::OpenedSettings blocked = engine::openSettingsStore((m_dir / "file" / "data").string());
    ASSERT_NE(blocked.store, nullptr);
    ASSERT_FALSE(blocked.messages.empty());
    // The message is matched by its start, with the path; the text after that is left open.
    EXPECT_EQ(
        blocked.messages[0].rfind("cannot create the data folder " + (m_dir / "file" / "data").string(), 0),
        0u)
        << blocked.messages[0];
    ASSERT_EQ(blocked.storeNotes.size(), 1u);
    EXPECT_NE(blocked.storeNotes[0].find("cannot be saved"), std::string::npos);
    // The store still works for the current run: values read back although they cannot be saved.
    blocked.store->setInt("k", 2);
    EXPECT_EQ(blocked.store->getInt("k"), 2);
}

TEST(ConfigTest, BadValuesAreRefusedByKeyAndKeepTheirDefaults) {
    std::vector<std::string> errors;
    const GameConfig c = GameConfig::parse(
        "store_link_2 = https://example.org/game\n"
        "store_link_3 = javascript:alert(1)\n"
        "placement_home = ho me\n"
        "colour = blue\n",
        errors);
    EXPECT_EQ(c.storeLink2, "https://example.org/game");
    EXPECT_EQ(c.storeLink3, GameConfig::defaults().storeLink3);
    EXPECT_EQ(c.placementHome, "home");
    // Four lines give three errors, in the order of the lines. The good first line keeps its value
    // despite the bad ones after it.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("store_link_3"), std::string::npos);
    EXPECT_NE(errors[1].find("placement_home"), std::string::npos);
    EXPECT_NE(errors[2].find("colour"), std::string::npos);
}

TEST(ConfigTest, AByteOrderMarkAtTheStartIsNotPartOfTheFirstKey) {
    std::vector<std::string> errors;
    // The escape \xBF ends where it does because the next letter, s, is no hex digit; a key
    // starting with a to f would be read into it.
    const GameConfig c = GameConfig::parse("\xEF\xBB\xBFstore_link_1 = https://example.org/a\n", errors);
    EXPECT_EQ(c.storeLink1, "https://example.org/a");
    // front() is evaluated when the check fails, and the list then has an entry, so it is not
    // called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(ConfigTest, AnOverlongLinkIsRefusedByKeyWithoutEchoingIt) {
    // The part before the padding is 20 characters, so the link is exactly 2048 long and accepted;
    // the "b" added to the other one makes 2049, which is refused.
    const std::string longest = "https://example.org/" + std::string(2048 - 20, 'a');
    std::vector<std::string> errors;
    const GameConfig c =
        GameConfig::parse("store_link_2 = " + longest + "\nstore_link_3 = " + longest + "b\n" +
                              "store_link_1 = https://example.org/" + std::string(5 << 20, 'x') + "\n" +
                              std::string(1 << 20, 'k') + " = 1\n",
                          errors);
    EXPECT_EQ(c.storeLink2, longest);
    EXPECT_EQ(c.storeLink3, GameConfig::defaults().storeLink3);
    EXPECT_EQ(c.storeLink1, GameConfig::defaults().storeLink1);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("config key store_link_3: refused"), std::string::npos);
    EXPECT_NE(errors[1].find("config key store_link_1: refused"), std::string::npos);
    // 5 << 20 is 5242880, and the 20 characters before the padding make 5242900. The substr keeps
    // a failure from printing megabytes.
    EXPECT_NE(errors[1].find("(5242900 bytes)"), std::string::npos) << errors[1].substr(0, 300);
    EXPECT_NE(errors[2].find("unknown key"), std::string::npos);
    // Holds for the key of 1048576 characters too: neither a long value nor a long key may be
    // copied whole into a message.
    for (const std::string& e : errors) EXPECT_LT(e.size(), 300u);
}

TEST(ConfigTest, AHugeFileGivesTwentyMessagesAndACount) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += i % 2 ? "colour = blue\n" : "no equals sign here\n";
    text += "placement_home = homeward\n";
    std::vector<std::string> errors;
    const GameConfig c = GameConfig::parse(text, errors);
    // The good line comes after all the bad ones: the limit on messages does not stop the parsing.
    EXPECT_EQ(c.placementHome, "homeward");
    ASSERT_EQ(errors.size(), 21u);
    EXPECT_EQ(errors[0], "config line 1: expected key = value");
    EXPECT_EQ(errors[19], "config key colour: unknown key, ignored");
    // 200000 bad lines less the 20 reported leave 199980.
    EXPECT_EQ(errors[20], "config: 199980 more problems not shown");
}

TEST(ConfigTest, AFileThatCannotBeReadGivesTheDefaultsAndSaysWhy) {
    TempDir dir;
    // A folder under the config file's name: it exists but cannot be read as a file, and gets its
    // own reason, apart from a missing file.
    std::filesystem::create_directory(dir.file("brackenwade.conf"));
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("brackenwade.conf"), "is a folder, not a file"},
        {dir.file("missing.conf"), "cannot be read"},
    };
    for (const auto& [path, why] : cases) {
        std::vector<std::string> errors;
        const GameConfig c = GameConfig::load(path, errors);
        EXPECT_EQ(c.storeLink1, GameConfig::defaults().storeLink1);
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_NE(errors[0].find("config file " + path + " " + why), std::string::npos) << errors[0];
    }
    // The file starts with a byte order mark, so loading from disk is shown to skip it just as
    // parse() does.
    TempDir::write(dir.file("good.conf"), "\xEF\xBB\xBFplacement_home = homeward\n");
    std::vector<std::string> errors;
    EXPECT_EQ(GameConfig::load(dir.file("good.conf"), errors).placementHome, "homeward");
    EXPECT_TRUE(errors.empty());
}

}  // namespace
