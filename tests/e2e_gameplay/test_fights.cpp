// Fights played through the executable, on small levels of their own (tests/e2e_gameplay/fights:
// the game's assets with these levels in place of the game's), so they do not change whenever
// the game's levels do: a robot that wears a standing player down until the level is lost, and
// a target shot five times that completes one objective.
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "Run.h"

namespace {

struct FightRun {
    enginetest::TempDir dir;
    e2e::RunResult result;
    nlohmann::json state;

    // The game's assets, but the fixture's levels.
    FightRun() { e2e::AssetsWithLevels(dir.path(), "tests/e2e_gameplay/fights/levels"); }
    void Run(int level, const std::string& script, double seconds) {
        const std::string path = e2e::WriteScript(dir.path(), "script.txt", script);
        result = e2e::Ironfold({"--headless", "--assets-dir", dir.file("assets"), "--scene", "GamePlay", "--level",
                                std::to_string(level), "--robot", "1", "--script", path, "--state-out",
                                dir.file("state.json"), "--data-dir", dir.file("data"), "--seconds",
                                std::to_string(seconds)});
        state = e2e::ReadJson(dir.file("state.json"));
    }
    const nlohmann::json& Actor(size_t i) const { return state["actors"][i]; }
};

TEST(Fights, ARobotShootsAStandingPlayerUntilTheLevelIsLost) {
    FightRun run;
    run.Run(1, "# the player stands still and is not helped\n", 10);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    ASSERT_TRUE(run.state["actors"].is_array()) << run.result.out;
    ASSERT_EQ(run.state["actors"].size(), 1u) << run.result.out;
    EXPECT_EQ(run.Actor(0)["name"], "Sentry");
    EXPECT_EQ(run.Actor(0)["kind"], "robot");
    EXPECT_EQ(run.Actor(0)["state"], "attack");
    EXPECT_EQ(run.Actor(0)["hp"], 100);
    const double health = run.state["player"]["health"].get<double>();
    EXPECT_LT(health, 100.0) << "hit within ten seconds";
    EXPECT_GT(health, 0.0);
    EXPECT_TRUE(run.state["session"]["GameStatus"].is_null());

    FightRun lost;
    lost.Run(1, "", 80);
    ASSERT_EQ(lost.result.status, 0) << lost.result.out;
    EXPECT_TRUE(lost.state["player"]["dead"].get<bool>());
    EXPECT_EQ(lost.state["session"]["GameStatus"], "Loose");
    EXPECT_EQ(lost.state["session"]["Objectives"], 1);
    EXPECT_DOUBLE_EQ(lost.state["timeScale"].get<double>(), 0.0) << "the outcome froze the game";
}

TEST(Fights, FiveShotsAtATargetCompleteOneObjective) {
    FightRun run;
    // Past the briefing (the robot takes no input before), into aim mode, then six presses: the
    // sixth finds nothing left to hit.
    std::string script = "0 wait object SkipBtn\n0 click SkipBtn\n1 invoke PlayerController.GroundShootingMode\n";
    for (int i = 0; i < 6; ++i) {
        const double t = 2.0 + i * 0.5;
        script += std::to_string(t) + " button FireBullets down\n" + std::to_string(t + 0.2) + " button FireBullets up\n";
    }
    run.Run(2, script, 14);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    ASSERT_EQ(run.state["actors"].size(), 1u) << run.result.out;
    EXPECT_EQ(run.Actor(0)["name"], "Dummy");
    EXPECT_EQ(run.Actor(0)["kind"], "target");
    EXPECT_EQ(run.Actor(0)["hp"], 0);
    EXPECT_EQ(run.Actor(0)["state"], "dead");
    EXPECT_EQ(run.state["session"]["Objectives"], 1) << "one of the two done";
    EXPECT_TRUE(run.state["session"]["GameStatus"].is_null());
    EXPECT_DOUBLE_EQ(run.state["timeScale"].get<double>(), 1.0) << "the level goes on";
}

}  // namespace
