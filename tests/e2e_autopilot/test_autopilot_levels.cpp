// Every level can be won by playing it: the autopilot, with only the controls a person has, wins
// each one headless before its time runs out, and the win unlocks the next level.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/Engine.h"
#include "game/session/LevelCatalogue.h"
#include "tests/support/QuietEngine.h"
#include "tests/support/TempDir.h"
#include "AutopilotRun.h"
#include "Run.h"

namespace {

constexpr int kLevels = 15;
// The win panel comes 1.5 s after the win and the game freezes 1 s later; the autopilot ends
// the run 2.5 s of real time after the win.
constexpr double kAfterTheWin = 2.5;
// A level without a countdown is still expected to be won in this much play.
constexpr double kUntimedLimit = 600;

game::LevelCatalogue::Level LevelEntry(int level) {
    auto e = enginetest::QuietEngine();
    e->resources().set_assetsDir(IRONFOLD_ASSETS_DIR);
    game::LevelCatalogue catalogue = game::LevelCatalogue::Load(*e);
    EXPECT_EQ(catalogue.levels.size(), static_cast<size_t>(kLevels));
    return catalogue.levels.at(static_cast<size_t>(level - 1));
}

// A level, and the seed of the autopilot's hand: 0 steady; others waver its timing and stick, so
// the level is played along other courses (foes met elsewhere, other spots to get stuck in), as
// another machine's float rounding would send it.
class AutopilotLevel : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(AutopilotLevel, WinsInTimeAndUnlocksTheNextLevel) {
    const auto [level, seed] = GetParam();
    // The emulated build is another course already (its float rounding differs), and slow: its
    // steady hand is enough there.
    if (seed != 0 && !std::string(IRONFOLD_EMULATOR).empty()) GTEST_SKIP() << "wavering hands are played natively";
    const game::LevelCatalogue::Level entry = LevelEntry(level);
    const double limit = entry.isTimeBased ? entry.minutes * 60.0 + entry.seconds : kUntimedLimit;
    enginetest::TempDir dir;
    e2e::WriteProgress(dir.file("data"), level);
    // Past the limit, so a level the autopilot cannot win ends as a loss on time, not a cut-off.
    auto r = e2e::Ironfold({"--headless", "--autopilot", "--scene", "GamePlay", "--level", std::to_string(level),
                            "--robot", std::to_string(1 + (level - 1) % 3), "--data-dir", dir.file("data"),
                            "--state-out", dir.file("state.json"), "--seconds",
                            std::to_string(limit + kAfterTheWin + 30), "--autopilot-seed", std::to_string(seed)});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string said = e2e::AutopilotLines(r.out);
    const nlohmann::json state = e2e::ReadJson(dir.file("state.json"));
    ASSERT_TRUE(state.is_object()) << r.out;
    ASSERT_EQ(state["session"]["Objectives"], 0)
        << "level " << level << " (" << entry.name << ") was not won; the autopilot said:\n" << said;
    EXPECT_TRUE(state["session"]["GameStatus"].is_null()) << said;
    EXPECT_NE(said.find("autopilot: level " + std::to_string(level) + " won"), std::string::npos) << said;
    // Game time stops one second after the panel; what remains is the time the win took.
    const double played = state["time"].get<double>() - 2.5;
    EXPECT_LT(played, limit) << said;
    EXPECT_EQ(e2e::ReadJson(dir.file("data/SavedGame.json"))["Level"], level + 1) << said;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutopilotLevel,
                         ::testing::Combine(::testing::Range(1, kLevels + 1), ::testing::Values(0, 1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             const int seed = std::get<1>(info.param);
                             return "Level" + std::to_string(std::get<0>(info.param)) +
                                    (seed ? "Hand" + std::to_string(seed) : "");
                         });

}  // namespace

namespace {

// Left alone in the main menu, the game plays itself; a person's first key or touch ends the
// demo back in the menu, and the progress the demo made (a won level, its coins, the consent it
// tapped through) is taken back.
TEST(AutopilotDemo, StartsAfterAMinuteIdlePlaysAndAPersonTakesOverWithNothingKept) {
    const std::pair<const char*, const char*> people[] = {
        {"a key", "110 key Space down\n110.1 key Space up\n"},
        {"a finger", "110 touch 0 300 500 down\n110.1 touch 0 300 500 up\n"},
    };
    for (auto [who, script] : people) {
        SCOPED_TRACE(who);
        enginetest::TempDir dir;
        auto r = e2e::Ironfold({"--headless", "--scene", "MainMenu", "--data-dir", dir.file("data"), "--seconds", "115",
                                "--script", e2e::WriteScript(dir.path(), "person.txt", script), "--state-out",
                                dir.file("state.json")});
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string said = e2e::AutopilotLines(r.out);
        EXPECT_NE(said.find("the demo starts after 60 s"), std::string::npos) << said;
        EXPECT_NE(said.find("autopilot: level 1 won"), std::string::npos) << said;
        EXPECT_NE(said.find("a person took over"), std::string::npos) << said;
        EXPECT_EQ(e2e::ReadJson(dir.file("state.json"))["scene"], "MainMenu");
        const nlohmann::json progress = e2e::ReadJson(dir.file("data/SavedGame.json"));
        EXPECT_EQ(progress["Level"], 1);
        EXPECT_EQ(progress["Coins"], 0);
        EXPECT_EQ(progress["GDPR"], false);
    }
}

}  // namespace
