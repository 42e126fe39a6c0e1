// Whole runs of the executable in the gameplay scene: a level won by script, a level lost on time.
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "Run.h"
#include "engine/core/Files.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct GameplayRun {
    enginetest::TempDir dir;
    e2e::RunResult result;
    nlohmann::json state;

    void Run(int level, int robot, const std::string& script, double seconds) {
        std::string path = e2e::WriteScript(dir.path(), "script.txt", script);
        result = e2e::Ironfold({"--headless", "--scene", "GamePlay", "--level", std::to_string(level), "--robot",
                                std::to_string(robot), "--script", path, "--state-out", dir.file("state.json"),
                                "--data-dir", dir.file("data"), "--seconds", std::to_string(seconds)});
        state = e2e::ReadJson(dir.file("state.json"));
    }
    nlohmann::json Progress() const { return e2e::ReadJson(dir.file("data/SavedGame.json")); }
    bool Said(const std::string& text) const { return result.out.find(text) != std::string::npos; }
};

TEST(GameplayRun, ALevelWonByScriptAdvancesProgressAndFreezes) {
    GameplayRun run;
    run.Run(1, 1,
            "# level 1: the training (its last message completes it), the practice target, the gate\n"
            "4.5 click SkipBtn\n"
            "5 click TutorialOkBtn1\n"
            "8.5 click TutorialOkBtn2\n"
            "12 click TutorialOkBtn3\n"
            "14 invoke KivDemo.TaskComplete\n"
            "16 invoke KivDemo.TaskComplete\n",
            25);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    ASSERT_TRUE(run.state.is_object()) << run.result.out;
    EXPECT_FALSE(run.Said("nothing to click")) << run.result.out;
    EXPECT_EQ(run.state["scene"], "GamePlay");
    EXPECT_EQ(run.state["session"]["Objectives"], 0);
    EXPECT_TRUE(run.state["session"]["GameStatus"].is_null());
    // Won at 16 s: the panel 1.5 s later, frozen one second after that.
    EXPECT_DOUBLE_EQ(run.state["timeScale"].get<double>(), 0.0);
    EXPECT_NEAR(run.state["time"].get<double>(), 16 + 1.5 + 1, kFrame + 1e-6);
    auto progress = run.Progress();
    EXPECT_EQ(progress["Level"], 2);
    EXPECT_EQ(progress["Coins"], 200);
    EXPECT_TRUE(run.Said("info: Reward # 0-> 200 Coins")) << run.result.out;
}

TEST(GameplayRun, TheWinPanelLeadsToTheNextLevel) {
    GameplayRun run;
    run.Run(1, 2,
            "1 invoke KivDemo.TaskComplete\n"
            "1.5 invoke KivDemo.TaskComplete\n"
            "2 invoke KivDemo.TaskComplete\n"
            "6 click NextBtn\n",
            8);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_FALSE(run.Said("nothing to click")) << run.result.out;
    EXPECT_EQ(run.state["session"]["CurrentLevel"], 2);
    EXPECT_EQ(run.state["session"]["CurrentPlayer"], 2);
    EXPECT_EQ(run.state["session"]["Objectives"], 3) << "level 2 is running";
    EXPECT_DOUBLE_EQ(run.state["timeScale"].get<double>(), 1.0);
    EXPECT_EQ(run.Progress()["Level"], 2);
}

TEST(GameplayRun, ATimeBasedLevelLostOnTimeShowsTheFailedPanel) {
    // Nothing done past the briefing: level 2 allows two minutes, counted from SKIP.
    GameplayRun lost;
    lost.Run(2, 1, "5 click SkipBtn\n", 129);
    ASSERT_EQ(lost.result.status, 0) << lost.result.out;
    EXPECT_FALSE(lost.Said("nothing to click")) << lost.result.out;
    EXPECT_EQ(lost.state["session"]["GameStatus"], "Loose");
    EXPECT_EQ(lost.state["session"]["Objectives"], 3);
    EXPECT_DOUBLE_EQ(lost.state["timeScale"].get<double>(), 0.0);
    // The first tick as the briefing closes (the click's frame), the last 119 s later, the panel
    // 1.5 s after that, frozen one second later.
    EXPECT_NEAR(lost.state["time"].get<double>(), 5 + kFrame + 119 + 1.5 + 1, kFrame + 1e-6);
    EXPECT_EQ(lost.Progress()["Level"], 1);

    // The briefing left up, the clock does not run: the level is not lost on time.
    GameplayRun waited;
    waited.Run(2, 1, "# the briefing is read for two and a half minutes\n", 150);
    ASSERT_EQ(waited.result.status, 0) << waited.result.out;
    EXPECT_TRUE(waited.state["session"]["GameStatus"].is_null());
    EXPECT_DOUBLE_EQ(waited.state["timeScale"].get<double>(), 1.0);

    // The failed panel's retry starts the level again.
    GameplayRun retried;
    retried.Run(2, 1, "5 click SkipBtn\n128 click FailedRetryBtn\n", 129);
    ASSERT_EQ(retried.result.status, 0) << retried.result.out;
    EXPECT_FALSE(retried.Said("nothing to click")) << retried.result.out;
    EXPECT_TRUE(retried.state["session"]["GameStatus"].is_null());
    EXPECT_EQ(retried.state["session"]["Objectives"], 3);
    EXPECT_DOUBLE_EQ(retried.state["timeScale"].get<double>(), 1.0);
}

// The whole run is repeatable: the same scripted session, played twice from fresh data folders,
// leaves byte-identical state files (scene, clocks, session, player and actors).
TEST(GameplayRun, TheSameScriptedRunTwiceEndsInTheSameState) {
    const std::string script =
        "4.5 click SkipBtn\n"
        "5 click TutorialOkBtn1\n"
        "5.2 axis Vertical 1\n"
        "5.7 axis Horizontal -0.5\n"
        "6.5 key Space down\n"
        "6.7 key Space up\n"
        "7.5 axis Vertical 0\n"
        "8 touch 0 900 400 down\n"
        "8.5 touch 0 1100 420 move\n"
        "9 touch 0 1100 420 up\n"
        "9.5 click TutorialOkBtn2\n"
        "11 invoke KivDemo.TaskComplete\n";
    std::string states[2];
    for (std::string& state : states) {
        GameplayRun run;
        run.Run(1, 2, script, 14);
        ASSERT_EQ(run.result.status, 0) << run.result.out;
        state = engine::files::ReadAll(run.dir.file("state.json")).value_or("");
    }
    ASSERT_FALSE(states[0].empty());
    EXPECT_EQ(states[0], states[1]);
}

}  // namespace

namespace {

TEST(GameplayRun, APlayerWalksLevelOneWithTheStickAndTheReportSaysWhere) {
    GameplayRun run;
    run.Run(1, 2,
            "4.5 click SkipBtn\n"
            "5 click TutorialOkBtn1\n"
            "# the left thumb on the stick, pushed up, then to the right\n"
            "5.5 touch 1 260 260 down\n"
            "5.6 touch 1 260 560 move\n"
            "8 touch 1 560 260 move\n"
            "9 touch 1 560 260 up\n",
            10);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    ASSERT_TRUE(run.state.contains("player")) << run.result.out;
    const nlohmann::json& p = run.state["player"];
    EXPECT_EQ(p["form"], "robot");
    EXPECT_EQ(p["name"], "PlayerRobot2");
    EXPECT_EQ(p["mode"], "ground");
    EXPECT_EQ(p["health"], 100.0);
    EXPECT_EQ(p["dead"], false);
    EXPECT_EQ(p["grounded"], true);
    EXPECT_EQ(p["crouching"], false);
    EXPECT_GT(p["position"][2].get<double>(), 6.0);  // walked forwards
    EXPECT_GT(p["position"][0].get<double>(), 0.5);  // then turned right and on
    EXPECT_EQ(run.state["coins"], 0);
}

}  // namespace
