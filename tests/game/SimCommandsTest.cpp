// The sim's protocol lines, run in-process against a headless game: every answer is one line
// of valid JSON, whatever bytes came in or were stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/services/SqliteSettingsStore.hpp"
#include "nlohmann/json.hpp"
#include "platform/headless/SimCommands.hpp"
#include "tests/engine/TempDir.hpp"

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

namespace {

struct UsageCase {
    const char* line;
    const char* error;  // "" when the line is answered without one
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class SimUsageTest : public ::testing::TestWithParam<UsageCase> {};

// Words that do not fit a command answer with its usage, word for word as scripts and bots
// have always read them; a command that takes no words passes over extra ones.
TEST_P(SimUsageTest, WordsThatDoNotFitGetTheCommandsUsage) {
    GameHost host;
    bool quit = false;
    const json j = json::parse(runCommand(host, GetParam().line, quit));
    const std::string expected = GetParam().error;
    if (expected.empty()) {
        EXPECT_FALSE(j.contains("error")) << j.dump();
    } else {
        EXPECT_EQ(j.value("ok", true), false);
        EXPECT_EQ(j.value("error", ""), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SimUsageTest,
    ::testing::Values(
        UsageCase{"frames", "usage: frames N (N >= 0)"}, UsageCase{"frames -1", "usage: frames N (N >= 0)"},
        UsageCase{"wait x", "usage: wait SECONDS (>= 0)"}, UsageCase{"tap 1", "usage: tap X Y"},
        UsageCase{"up 1 2 3", "usage: up X Y"}, UsageCase{"move 1 nan", "usage: move X Y"},
        UsageCase{"key", "usage: key back | key escape | key N"},
        UsageCase{"key forward", "usage: key back | key escape | key N"},
        UsageCase{"background now", "usage: background"}, UsageCase{"tree a b", "usage: tree [NAME]"},
        UsageCase{"node", "usage: node NAME"}, UsageCase{"set k", "usage: set KEY true|false|INTEGER"},
        UsageCase{"goto", "usage: goto main|levels|loading|play|complete [LEVEL]"},
        UsageCase{"goto splash", "unknown screen splash"}, UsageCase{"goto play 50", "level must be 0 to 49"},
        UsageCase{"ad reward",
                  "usage: ad received|failed|willpresent|dismissed|"
                  "willdismiss|leaving|reward PLACEMENT"},
        UsageCase{"shot", "usage: shot FILE"}, UsageCase{"fly away", "unknown command fly"},
        UsageCase{"scene extra words", ""}, UsageCase{"sounds please", ""}));

// The backticked spans of a text.
std::vector<std::string> ticked(const std::string& text) {
    std::vector<std::string> spans;
    for (std::size_t open = text.find('`'); open != std::string::npos;) {
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        spans.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('`', close + 1);
    }
    return spans;
}

std::vector<std::string> lines(const std::string& file) {
    std::ifstream in(std::string(BW_SOURCE_DIR) + "/" + file);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// The lines of a "## " section, without its heading; empty when there is none.
std::vector<std::string> section(const std::vector<std::string>& all, const std::string& heading) {
    std::vector<std::string> out;
    bool inside = false;
    for (const std::string& line : all) {
        if (line.rfind("## ", 0) == 0) {
            if (inside) break;
            inside = line == heading;
            continue;
        }
        if (inside) out.push_back(line);
    }
    return out;
}

std::set<std::string> tableCommands() {
    std::set<std::string> all;
    for (const SimCommand& c : simCommands()) {
        // "back|N": one listing each ("key back", "key N")
        std::string rest = c.arguments;
        do {
            const std::size_t bar = rest.find('|');
            const std::string one = rest.substr(0, bar);
            all.insert(one.empty() ? std::string(c.name) : std::string(c.name) + " " + one);
            rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
        } while (!rest.empty());
    }
    return all;
}

// The command listings of one document's section: the backticked spans of the paragraph that
// starts with `opening` (README), or of the first column of the table whose header starts
// with it (ARCHITECTURE.md).
std::set<std::string> listedIn(const std::string& file, const std::string& heading,
                               const std::string& opening) {
    const std::vector<std::string> body = section(lines(file), heading);
    EXPECT_FALSE(body.empty()) << file << " has no \"" << heading << "\"";
    const bool table = opening.rfind("|", 0) == 0;
    std::set<std::string> listed;
    bool inside = false;
    for (const std::string& line : body) {
        if (!inside) {
            inside = line.rfind(opening, 0) == 0;
            if (!inside || table) continue;
        }
        if (table ? line.rfind("|", 0) != 0 : line.empty()) break;
        const std::string cell = table ? line.substr(1, line.find('|', 1) - 1) : line;
        for (const std::string& span : ticked(cell)) listed.insert(span);
    }
    return listed;
}

TEST(SimDocumentsTest, TheReadmeListsEveryCommandOfTheTable) {
    EXPECT_EQ(listedIn("README.md", "## The sim", "Commands:"), tableCommands());
}

TEST(SimDocumentsTest, TheArchitectureNoteListsEveryCommandOfTheTable) {
    EXPECT_EQ(listedIn("ARCHITECTURE.md", "## The sim protocol", "| Command |"), tableCommands());
}

}  // namespace
