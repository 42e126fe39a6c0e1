// The same scripted headless run gives the same state report, byte for byte, on every
// architecture the game is built for: the expected report is committed, and the amd64 build and
// the arm64 build (under emulation) both compare against it. When the report gains fields, or the
// game's rules change what a run does, write the new report with
//   IRONFOLD_WRITE_EXPECTED=1 ctest --preset debug -R Determinism
// and commit it after reading the difference.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "Run.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Determinism, AScriptedGameplayRunReportsTheCommittedStateOnEveryArchitecture) {
    enginetest::TempDir dir;
    // Walk, jump, turn and stop in a level with its own actors: physics, animation and routines
    // all run on the virtual clock.
    const std::string script = e2e::WriteScript(dir.path(), "run.txt",
                                                "1 axis Vertical 1\n"
                                                "2 button Jump down\n"
                                                "2.1 button Jump up\n"
                                                "3 axis Horizontal 0.5\n"
                                                "4.5 axis Horizontal -1\n"
                                                "5 axis Vertical 0\n"
                                                "5 axis Horizontal 0\n");
    auto r = e2e::Ironfold({"--headless", "--scene", "GamePlay", "--level", "2", "--robot", "1", "--script", script,
                            "--data-dir", dir.file("data"), "--seconds", "8", "--state-out", dir.file("state.json")});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string actual = Slurp(dir.file("state.json"));
    ASSERT_FALSE(actual.empty()) << r.out;

    const std::string expectedPath = std::string(IRONFOLD_SOURCE_DIR) + "/tests/e2e/expected/gameplay-state.json";
    if (const char* write = std::getenv("IRONFOLD_WRITE_EXPECTED"); write && *write == '1') {
        std::ofstream(expectedPath, std::ios::binary) << actual;
        GTEST_SKIP() << "wrote " << expectedPath;
    }
    EXPECT_EQ(actual, Slurp(expectedPath))
        << "the report differs from " << expectedPath
        << " (see the top of this test for how to write a new one)";
}

}  // namespace
