// The autopilot in the spots that trip it, on small levels of their own
// (tests/e2e_autopilot/hardspots: the game's assets with these levels in place of the game's):
// it still wins each, without falling back on RESET, and says what held it up. Then a fight long
// enough to wear it down (it refills) and a long straight road (it drives it).
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TempDir.h"
#include "AutopilotRun.h"
#include "Run.h"

namespace {

struct SpotRun {
    enginetest::TempDir dir;
    e2e::RunResult result;
    nlohmann::json state;
    std::string said;

    SpotRun(int level, double seconds, int coins = 0, int robot = 1) {
        const std::string assets = e2e::AssetsWithLevels(dir.path(), "tests/e2e_autopilot/hardspots/levels");
        e2e::WriteProgress(dir.file("data"), level, coins);
        result = e2e::Ironfold({"--headless", "--autopilot", "--assets-dir", assets, "--scene", "GamePlay", "--level",
                                std::to_string(level), "--robot", std::to_string(robot), "--data-dir", dir.file("data"),
                                "--state-out", dir.file("state.json"), "--seconds", std::to_string(seconds)});
        said = e2e::AutopilotLines(result.out);
        state = e2e::ReadJson(dir.file("state.json"));
    }
    bool Said(const std::string& text) const { return said.find("autopilot: " + text) != std::string::npos; }
    size_t Where(const std::string& text) const { return said.find("autopilot: " + text); }
    bool Won(int level) const {
        return state.is_object() && state["session"]["Objectives"] == 0 && Said("level " + std::to_string(level) + " won");
    }
};

struct Spot {
    int level;
    const char* what;
    int robot;
    std::vector<const char*> says;  // besides the win
    bool neverStuck = false;        // seen coming and gone round, not driven into
    const char* never = nullptr;    // what it must not do there
};

TEST(AutopilotHardSpots, WinsEachWithoutResetAndSaysWhatItDid) {
    const std::vector<Spot> spots = {
        // The straight way runs along two ramps' sides: the car, wider than the robot the mesh
        // is made for, must keep off them or back out and go round.
        {1, "a long drive past the sides of two ramps", 1, {"folding into the car"}},
        // It starts facing into a walled corner; the way out is behind it.
        {2, "a robot facing into a corner", 3, {"heading for finish point 1"}},
        // The wall is longer than any step aside: it must find a spot the target can be seen from.
        {3, "a target behind a long wall", 2, {"shooting at Dummy", "where the line to it is open"}},
        // The short way is a gap a robot walks through but the car does not fit: it sees that
        // along the way before it gets there and drives round the blocks.
        {4, "a gap too narrow for the car", 1, {"folding into the car", "the car does not fit through the gap at"}, true},
        // The same gap with no way round it: it does not fold for a car that cannot get there.
        {7, "a gap too narrow for the car and no way round", 1, {"no way for the car to finish point 1; walking"}, true,
         "folding into the car"},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.what);
        SpotRun run(spot.level, 150, 0, spot.robot);
        ASSERT_EQ(run.result.status, 0) << run.result.out;
        EXPECT_TRUE(run.Won(spot.level)) << run.said;
        for (const char* text : spot.says) EXPECT_NE(run.said.find(text), std::string::npos) << text << "\n" << run.said;
        EXPECT_FALSE(run.Said("stuck for good")) << run.said;
        if (spot.neverStuck) {
            EXPECT_FALSE(run.Said("stuck at")) << run.said;
        }
        if (spot.never) {
            EXPECT_FALSE(run.Said(spot.never)) << run.said;
        }
        // What held it up is said with where and why.
        for (size_t at = run.said.find("stuck at ("); at != std::string::npos; at = run.said.find("stuck at (", at + 1)) {
            const std::string line = run.said.substr(at, run.said.find('\n', at) - at);
            EXPECT_NE(line.find(" on the way to "), std::string::npos) << line;
            EXPECT_TRUE(line.find("moved ") != std::string::npos || line.find("no nearer in ") != std::string::npos) << line;
        }
    }
}

TEST(AutopilotRefill, WornDownWithCoinsEnoughItRefillsOnce) {
    // A foe it cannot bring down soon wears it below a third of its health; with 1500 coins it
    // refills once (1000), and with the 500 left it cannot again.
    SpotRun run(5, 150, 1500);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    ASSERT_TRUE(run.state.is_object()) << run.result.out;
    EXPECT_TRUE(run.Said("refilling health (")) << run.said;
    EXPECT_EQ(run.said.find("refilling health ("), run.said.rfind("refilling health (")) << "once\n" << run.said;
    EXPECT_EQ(run.state["coins"], 500) << run.said;
    EXPECT_LT(run.Where("shooting at Heavy"), run.Where("refilling health (")) << run.said;
}

TEST(AutopilotCar, DrivesALongStraightRoadAndUnfoldsAtTheTarget) {
    SpotRun run(6, 120);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_TRUE(run.Won(6)) << run.said;
    // In this order: folds for the 215 m, unfolds near the target, shoots it, walks to the gate.
    const std::vector<std::string> steps = {"folding into the car for the", "unfolding to fight", "shooting at Dummy",
                                            "heading for finish point 2", "level 6 won"};
    size_t last = 0;
    for (const std::string& step : steps) {
        const size_t at = run.Where(step);
        ASSERT_NE(at, std::string::npos) << step << "\n" << run.said;
        EXPECT_GE(at, last) << step << "\n" << run.said;
        last = at;
    }
    EXPECT_FALSE(run.Said("stuck")) << "a straight road is driven cleanly\n" << run.said;
    EXPECT_EQ(run.state["player"]["form"], "robot") << run.said;
}

}  // namespace
