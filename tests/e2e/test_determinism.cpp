// The same scripted headless run gives the same state report on every architecture the game is
// built for: the expected report is committed; the amd64 build compares it byte for byte, the
// arm64 build (under emulation) field by field, with physics-driven numbers to within 1e-3. When the report gains fields, or the
// game's rules change what a run does, write the new report with
//   IRONFOLD_WRITE_EXPECTED=1 ctest --preset debug -R Determinism
// and commit it after reading the difference.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TempDir.h"
#include "Run.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void ExpectSameReport(const nlohmann::json& a, const nlohmann::json& b, const std::string& path) {
    if (a.is_number_float() || b.is_number_float()) {
        ASSERT_TRUE(a.is_number() && b.is_number()) << path;
        EXPECT_NEAR(a.get<double>(), b.get<double>(), 1e-3) << path;
        return;
    }
    ASSERT_EQ(a.type(), b.type()) << path;
    if (a.is_object()) {
        ASSERT_EQ(a.size(), b.size()) << path;
        for (auto it = a.begin(); it != a.end(); ++it) {
            ASSERT_TRUE(b.contains(it.key())) << path << "." << it.key();
            ExpectSameReport(it.value(), b[it.key()], path + "." + it.key());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << path;
        for (size_t i = 0; i < a.size(); ++i) ExpectSameReport(a[i], b[i], path + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(a, b) << path;
    }
}

TEST(Determinism, AScriptedGameplayRunReportsTheCommittedStateOnEveryArchitecture) {
    enginetest::TempDir dir;
    // Past the briefing (the robot takes no input before), walk, jump, turn and stop in a level
    // with its own actors: physics, animation and routines all run on the virtual clock.
    const std::string script = e2e::WriteScript(dir.path(), "run.txt",
                                                "0 wait object SkipBtn\n"
                                                "0 click SkipBtn\n"
                                                "1 axis Vertical 1\n"
                                                "2 button Jump down\n"
                                                "2.1 button Jump up\n"
                                                "3 axis Horizontal 0.5\n"
                                                "4.5 axis Horizontal -1\n"
                                                "5 axis Vertical 0\n"
                                                "5 axis Horizontal 0\n");
    auto r = e2e::Ironfold({"--headless", "--scene", "GamePlay", "--level", "2", "--robot", "1", "--script", script,
                            "--data-dir", dir.file("data"), "--seconds", "12", "--state-out", dir.file("state.json")});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string actual = Slurp(dir.file("state.json"));
    ASSERT_FALSE(actual.empty()) << r.out;

    const std::string expectedPath = std::string(IRONFOLD_SOURCE_DIR) + "/tests/e2e/expected/gameplay-state.json";
    if (const char* write = std::getenv("IRONFOLD_WRITE_EXPECTED"); write && *write == '1') {
        std::ofstream(expectedPath, std::ios::binary) << actual;
        GTEST_SKIP() << "wrote " << expectedPath;
    }
    const std::string expected = Slurp(expectedPath);
    if (std::string(IRONFOLD_EMULATOR).empty()) {
        EXPECT_EQ(actual, expected) << "the report differs from " << expectedPath
                                    << " (see the top of this test for how to write a new one)";
        return;
    }
    // Debian's arm64 physics library fuses multiply-adds, so physics-driven numbers may differ
    // there in their last digits; everything else must still match exactly.
    ExpectSameReport(nlohmann::json::parse(actual), nlohmann::json::parse(expected), "report");
}

}  // namespace
