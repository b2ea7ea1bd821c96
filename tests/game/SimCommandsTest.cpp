// The sim's protocol lines, run in-process against a headless game: every answer is one line
// of valid JSON, whatever bytes came in or were stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/services/SqliteSettingsStore.hpp"
#include "nlohmann/json.hpp"
#include "tests/engine/TempDir.hpp"
#include "tools/sim/SimCommands.hpp"

namespace {

using nlohmann::json;

struct EchoCase {
    const char* name;
    std::string line;
    std::string field;     // where the echoed text lands
    std::string expected;  // bad bytes read as U+FFFD
};

void PrintTo(const EchoCase& c, std::ostream* os) {
    *os << c.name;
}

class SimEchoTest : public ::testing::TestWithParam<EchoCase> {};

// Invalid UTF-8 echoed back: a stray continuation byte, a cut-short sequence, an overlong form.
TEST_P(SimEchoTest, BadBytesComeBackReplacedInValidJson) {
    const EchoCase& c = GetParam();
    GameHost host;
    bool quit = false;
    runCommand(host, "goto main", quit);  // the main screen registers the ad listener
    std::string answer = runCommand(host, c.line, quit);
    if (c.field == "adEvents") answer = runCommand(host, "state", quit);
    ASSERT_EQ(answer.find('\n'), std::string::npos);
    const json j = json::parse(answer);  // throws on invalid UTF-8
    if (c.field == "adEvents") {
        ASSERT_FALSE(j["adEvents"].empty()) << answer;
    }
    const std::string got =
        c.field == "adEvents" ? j["adEvents"].back().get<std::string>() : j[c.field].get<std::string>();
    EXPECT_EQ(got, c.expected);
    EXPECT_FALSE(quit);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SimEchoTest,
    ::testing::Values(
        EchoCase{"CommandWord", "fr\xff\xfe 1", "error", "unknown command fr\xef\xbf\xbd\xef\xbf\xbd"},
        EchoCase{"NodeName", "node ab\xc3", "error", "no node named ab\xef\xbf\xbd"},
        EchoCase{"TreeName", "tree \xc0\xaf", "error", "no node named \xef\xbf\xbd\xef\xbf\xbd"},
        EchoCase{"ScreenName", "goto \x80main", "error", "unknown screen \xef\xbf\xbdmain"},
        EchoCase{"Placement", "ad received home\xed\xa0\x80", "adEvents",
                 "received home\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimCommandsTest, AStoredKeyThatIsNotUtf8IsListedReplaced) {
    TempDir data;
    {
        engine::SqliteSettingsStore store(data.file("settings.sqlite"));
        store.setInt("globleStar_\xff", 2);
        ASSERT_TRUE(store.flush());
    }
    GameHostOptions options;
    options.dataDir = data.path();
    GameHost host(options);
    bool quit = false;
    const json j = json::parse(runCommand(host, "settings", quit));
    EXPECT_EQ(j["globleStar_\xef\xbf\xbd"], 2);
    EXPECT_EQ(j["globleBomb"], 3);
}

// `state` names the full-screen ad that covers the game (and stops it), or gives null.
TEST(SimCommandsTest, StateNamesTheFullScreenAdOnScreen) {
    GameHostOptions options;
    options.adsMode = "auto";
    GameHost host(options);
    bool quit = false;
    auto fullScreenAd = [&] { return json::parse(runCommand(host, "state", quit))["fullScreenAd"]; };
    auto gameTime = [&] { return json::parse(runCommand(host, "scene", quit))["time"].get<double>(); };
    struct Step {
        const char* command;
        json expected;
    };
    const Step steps[] = {
        {"goto main", nullptr},
        // the loading screen shows the interstitial a second after it is built
        {"goto loading 5", nullptr},
        {"wait 1.2", "gameover"},
        {"wait 3.1", nullptr},
        {"wait 1.5", nullptr},
        {"tap 45 495", nullptr},  // the video button, delivered with the next frame
        {"frames 1", "rewarded"},
        {"wait 5.1", nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        const json answer = json::parse(runCommand(host, step.command, quit));
        ASSERT_NE(answer["ok"], false) << answer;
        EXPECT_EQ(fullScreenAd(), step.expected);
        if (step.expected.is_string()) {
            // the game stands still under it
            const double before = gameTime();
            runCommand(host, "frames 30", quit);
            EXPECT_EQ(gameTime(), before);
            EXPECT_EQ(fullScreenAd(), step.expected);
        }
    }
    EXPECT_EQ(host.screenName(), "PlayArea");
}

struct SeedCase {
    const char* text;
    bool accepted;
    std::uint32_t seed;
};

void PrintTo(const SeedCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class SeedTest : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SeedTest, OnlyPlainDecimalsInRangeAreSeeds) {
    std::uint32_t seed = 12345;
    EXPECT_EQ(parseSeed(GetParam().text, seed), GetParam().accepted) << GetParam().text;
    EXPECT_EQ(seed, GetParam().accepted ? GetParam().seed : 12345u) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeedTest,
                         ::testing::Values(SeedCase{"1", true, 1}, SeedCase{"0", true, 0},
                                           SeedCase{"4294967295", true, 4294967295u},
                                           SeedCase{"007", true, 7}, SeedCase{"4294967296", false, 0},
                                           SeedCase{"-1", false, 0}, SeedCase{"+1", false, 0},
                                           SeedCase{" 1", false, 0}, SeedCase{"1 ", false, 0},
                                           SeedCase{"0x10", false, 0}, SeedCase{"1e3", false, 0},
                                           SeedCase{"12abc", false, 0}, SeedCase{"", false, 0},
                                           SeedCase{"99999999999999999999999", false, 0}),
                         [](const auto& info) { return "Seed" + std::to_string(info.index); });

}  // namespace
