// Fights played through the executable, on small levels of their own (tests/e2e_gameplay/fights:
// the game's assets with these levels in place of the game's), so they do not change whenever
// the game's levels do: a robot that wears a standing player down until the level is lost, a
// target shot five times that completes one objective, and the player's whole course with the
// controls a person has: walk, jump, aim, fire, fold, drive and unfold.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TempDir.h"
#include "Run.h"

namespace {

// Plays short scripted levels in the headless executable and judges them by the JSON reports it
// leaves. FightRun owns the folder that the assets, script, save data and reports share; its
// constructor prepares the levels before Run starts the game. Run then fills result and state, so
// the tests look at the exit status first and at the state after it. Step reads the reports a
// script asked for on the way, which lets one long run be compared with itself at several moments.
struct FightRun {
    enginetest::TempDir dir;
    e2e::RunResult result;
    nlohmann::json state;

    // The game's assets, but the fixture's levels.
    FightRun() { e2e::AssetsWithLevels(dir.path(), "tests/e2e_gameplay/fights/levels"); }
    // Blocks until the executable has ended, and only then reads state.json. The data folder lies
    // in this object's own directory, so a second FightRun starts without the progress of the
    // first.
    void Run(int level, const std::string& script, double seconds) {
        const std::string path = e2e::WriteScript(dir.path(), "script.txt", script);
        result = e2e::Ironfold({"--headless", "--assets-dir", dir.file("assets"), "--scene", "GamePlay", "--level",
                                std::to_string(level), "--robot", "1", "--script", path, "--state-out",
                                dir.file("state.json"), "--data-dir", dir.file("data"), "--seconds",
                                std::to_string(seconds)});
        state = e2e::ReadJson(dir.file("state.json"));
    }
    // The reference points into state, so it holds only until the next Run. Indexing a const array
    // past its end is undefined in nlohmann::json, hence the size assertions before the first call
    // in a test.
    const nlohmann::json& Actor(size_t i) const { return state["actors"][i]; }
    // The report a `state LABEL` line wrote.
    nlohmann::json Step(const std::string& label) const { return e2e::ReadJson(dir.file("state-" + label + ".json")); }
};

// Takes positions as [x, y, z] and leaves out the height, so a jump or an uneven floor adds
// nothing: from (0, 0, 0) to (3, 9, 4) it gives 5.
double Distance(const nlohmann::json& a, const nlohmann::json& b) {
    const double dx = a[0].get<double>() - b[0].get<double>(), dz = a[2].get<double>() - b[2].get<double>();
    return std::sqrt(dx * dx + dz * dz);
}

// Two runs of the same level differ only in length: ten seconds show the fight under way, eighty
// show its end.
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
    // Together with the null GameStatus below, this pins the middle of the fight: hurt, but
    // neither dead nor lost yet.
    EXPECT_GT(health, 0.0);
    EXPECT_TRUE(run.state["session"]["GameStatus"].is_null());

    FightRun lost;
    lost.Run(1, "", 80);
    ASSERT_EQ(lost.result.status, 0) << lost.result.out;
    EXPECT_TRUE(lost.state["player"]["dead"].get<bool>());
    EXPECT_EQ(lost.state["session"]["GameStatus"], "Loose");
    // Objectives counts what is still to do, so the loss leaves it at 1: the robot was never
    // beaten.
    EXPECT_EQ(lost.state["session"]["Objectives"], 1);
    EXPECT_DOUBLE_EQ(lost.state["timeScale"].get<double>(), 0.0) << "the outcome froze the game";
}

TEST(Fights, FiveShotsAtATargetCompleteOneObjective) {
    FightRun run;
    // Past the briefing (the robot takes no input before), into aim mode, then six presses: the
    // sixth finds nothing left to hit.
    std::string script = "0 wait object SkipBtn\n0 click SkipBtn\n1 invoke PlayerController.GroundShootingMode\n";
    // Presses fall at 2.0, 2.5 and so on to 4.5 s, each released 0.2 s later, so the button is up
    // again before the next press.
    for (int i = 0; i < 6; ++i) {
        const double t = 2.0 + i * 0.5;
        script += std::to_string(t) + " button FireBullets down\n" + std::to_string(t + 0.2) + " button FireBullets up\n";
    }
    run.Run(2, script, 14);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    ASSERT_EQ(run.state["actors"].size(), 1u) << run.result.out;
    EXPECT_EQ(run.Actor(0)["name"], "Dummy");
    EXPECT_EQ(run.Actor(0)["kind"], "target");
    // Exactly 0 after six presses: the extra one must neither push the hit points below zero nor
    // take a second objective off the count.
    EXPECT_EQ(run.Actor(0)["hp"], 0);
    EXPECT_EQ(run.Actor(0)["state"], "dead");
    EXPECT_EQ(run.state["session"]["Objectives"], 1) << "one of the two done";
    EXPECT_TRUE(run.state["session"]["GameStatus"].is_null());
    EXPECT_DOUBLE_EQ(run.state["timeScale"].get<double>(), 1.0) << "the level goes on";
}

// The course (fixture level 4): the target stands to the left of where the walk and the jump end.
// Every step is read from a state report the script writes as it goes.
TEST(Fights, ThePlayerWalksJumpsShootsFoldsDrivesAndUnfoldsWithTheControls) {
    // One run covers the whole course, so each stage starts from where the one before ended.
    // Moving a time in the script can therefore upset later checks too; the state lines are placed
    // after a movement has settled, except the one meant to catch the jump in the air.
    FightRun run;
    const std::string script =
        "0 wait object SkipBtn\n"
        "0 click SkipBtn\n"
        "0.5 state briefed\n"
        "# the left thumb pushes the stick up for three seconds\n"
        "1 touch 1 260 260 down\n"
        "1.1 touch 1 260 560 move\n"
        "4.1 touch 1 260 560 up\n"
        "5 state walked\n"
        "5.2 key Space down\n"
        "5.3 key Space up\n"
        "5.6 state jumping\n"
        "7 state landed\n"
        "# aim mode, the view dragged a quarter turn to the left, five shots\n"
        "7.5 key R down\n"
        "7.6 key R up\n"
        "8 axis \"Mouse X\" -0.5\n"
        "8.75 axis \"Mouse X\" 0\n"
        "9.5 state aiming\n"
        "10 key LeftControl down\n10.2 key LeftControl up\n"
        "10.5 key LeftControl down\n10.7 key LeftControl up\n"
        "11 key LeftControl down\n11.2 key LeftControl up\n"
        "11.5 key LeftControl down\n11.7 key LeftControl up\n"
        "12 key LeftControl down\n12.2 key LeftControl up\n"
        "13 state fired\n"
        "# the view back ahead, out of aim mode, fold, drive, brake, unfold\n"
        "13.5 axis \"Mouse X\" 0.5\n"
        "14.25 axis \"Mouse X\" 0\n"
        "14.5 key R down\n14.6 key R up\n"
        "15 key T down\n15.1 key T up\n"
        "17.5 state folded\n"
        "18 key W down\n"
        "21 key W up\n"
        "21 key S down\n"
        "22 key S up\n"
        "24.5 state drove\n"
        "25 key T down\n25.1 key T up\n"
        "28 state unfolded\n";
    // The last script line is at 28 s; the six seconds after it let the final report be compared
    // with the last step.
    run.Run(4, script, 34);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    // A click that finds no button shows up in the output, so the exit status alone is not relied
    // on.
    EXPECT_EQ(run.result.out.find("nothing to click"), std::string::npos) << run.result.out;

    // Held by value on purpose: Step returns a temporary, and a reference to its "player" member
    // would dangle after this line.
    const nlohmann::json briefed = run.Step("briefed")["player"];
    EXPECT_EQ(briefed["form"], "robot");
    EXPECT_EQ(briefed["name"], "PlayerRobot1");
    EXPECT_EQ(briefed["mode"], "ground");
    EXPECT_TRUE(briefed["grounded"].get<bool>());

    const nlohmann::json walked = run.Step("walked")["player"];
    EXPECT_GT(Distance(walked["position"], briefed["position"]), 5.0) << "several metres in three seconds";
    EXPECT_NEAR(walked["position"][0].get<double>(), 0.0, 0.5) << "straight ahead";
    EXPECT_NEAR(walked["position"][1].get<double>(), 0.0, 0.05) << "on the ground";
    EXPECT_TRUE(walked["grounded"].get<bool>());

    const nlohmann::json jumping = run.Step("jumping")["player"];
    EXPECT_FALSE(jumping["grounded"].get<bool>());
    // Read at 5.6 s, 0.4 s after Space went down, while the robot is still well off the ground.
    EXPECT_GT(jumping["position"][1].get<double>(), 1.5);
    const nlohmann::json landed = run.Step("landed")["player"];
    EXPECT_TRUE(landed["grounded"].get<bool>());
    EXPECT_NEAR(landed["position"][1].get<double>(), 0.0, 0.05);
    // Index 2 is the forward axis here. The stick was released before the walked report, so the
    // gain of more than 3 comes from the jump.
    EXPECT_GT(landed["position"][2].get<double>(), walked["position"][2].get<double>() + 3.0) << "the jump lunges";

    const nlohmann::json aiming = run.Step("aiming");
    EXPECT_EQ(aiming["player"]["mode"], "aim");
    // The axis is held at -0.5 for 0.75 s, a quarter turn to the left: 0 - 90 wraps to 270.
    EXPECT_NEAR(aiming["player"]["yaw"].get<double>(), 270.0, 1.0) << "the look drag turned the robot";
    EXPECT_LT(Distance(aiming["player"]["position"], landed["position"]), 0.05) << "aiming, it stands";
    // The untouched target and the two open objectives are the baseline; the changes in the fired
    // report can then only come from what follows.
    EXPECT_EQ(aiming["actors"][0]["hp"], 100);
    EXPECT_EQ(aiming["session"]["Objectives"], 2);

    const nlohmann::json fired = run.Step("fired");
    EXPECT_EQ(fired["actors"][0]["name"], "Dummy");
    EXPECT_EQ(fired["actors"][0]["hp"], 0) << "five presses of 20";
    EXPECT_EQ(fired["actors"][0]["state"], "dead");
    EXPECT_EQ(fired["session"]["Objectives"], 1);

    const nlohmann::json folded = run.Step("folded")["player"];
    EXPECT_EQ(folded["form"], "car");
    EXPECT_EQ(folded["name"], "PlayerCars");
    EXPECT_LT(Distance(folded["position"], landed["position"]), 0.5) << "the car stands where the robot was";
    // The opposite drag, 0.5 for the same 0.75 s, undoes the turn. The remainder brings yaw into
    // -180 to 180, so 359 counts as -1 and passes, where a plain comparison with 0 would fail.
    EXPECT_NEAR(std::remainder(folded["yaw"].get<double>(), 360.0), 0.0, 2.0) << "heading the way the robot faced again";

    const nlohmann::json drove = run.Step("drove")["player"];
    EXPECT_EQ(drove["form"], "car");
    EXPECT_GT(Distance(drove["position"], folded["position"]), 20.0);
    // S is held from 21 to 22 s and the report comes at 24.5 s, which leaves 2.5 s without any key
    // for the car to come to rest.
    EXPECT_NEAR(drove["speed"].get<double>(), 0.0, 0.5) << "braked to a stop";
    EXPECT_EQ(drove["health"], 100.0);

    const nlohmann::json unfolded = run.Step("unfolded")["player"];
    EXPECT_EQ(unfolded["form"], "robot");
    EXPECT_EQ(unfolded["name"], "PlayerRobot1");
    EXPECT_TRUE(unfolded["grounded"].get<bool>());
    EXPECT_LT(Distance(unfolded["position"], drove["position"]), 0.5) << "the robot stands where the car stopped";
    EXPECT_EQ(run.state["player"]["form"], "robot") << "the end-of-run report agrees";
}

}  // namespace
