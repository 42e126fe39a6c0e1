// The game finds its assets beside its executable and keeps its files in the player's data folder,
// whatever the working directory.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "Run.h"

namespace {

namespace fs = std::filesystem;

TEST(Locations, RunsFromAnyFolderAndKeepsItsFilesInTheXdgDataFolder) {
    enginetest::TempDir dir;
    fs::create_directories(dir.file("elsewhere"));
    // The folder and environment are changed in the child shell only, so this process and other
    // tests keep theirs. Dropping IRONFOLD_ASSETS keeps a value set by the caller from reaching
    // the game.
    const std::string cmd = "cd " + e2e::Quote(dir.file("elsewhere")) + " && env -u IRONFOLD_ASSETS XDG_DATA_HOME=" +
                            e2e::Quote(dir.file("xdg")) + " " + e2e::Launch() +
                            " --headless --seconds 4 --state-out state.json";
    auto r = e2e::Shell(cmd);
    ASSERT_EQ(r.status, 0) << r.out;
    // The relative --state-out resolves after the cd, so the report lands in "elsewhere".
    const auto state = e2e::ReadJson(dir.file("elsewhere/state.json"));
    EXPECT_EQ(state["scene"], "MainMenu") << r.out;
    EXPECT_EQ(r.out.find("error:"), std::string::npos) << "every asset was found: " << r.out;
    EXPECT_TRUE(fs::exists(dir.file("xdg/ironfold/SavedGame.json"))) << "the progress file is in the data folder";
    std::error_code ec;
    // The folder was created empty, so whatever is listed here came from the run.
    for (auto& e : fs::directory_iterator(dir.file("elsewhere"), ec))
        EXPECT_EQ(e.path().filename(), "state.json") << "nothing else is written to the working directory";
}

TEST(Locations, WithoutAssetsBesideItTheGameSaysWhereToPointIt) {
    if (fs::is_directory(IRONFOLD_INSTALLED_ASSETS)) GTEST_SKIP() << "a game is installed at " IRONFOLD_INSTALLED_ASSETS;
    enginetest::TempDir dir;
    fs::create_directories(dir.file("loose/bin"));
    // The copy sits alone in its folder, with no assets beside it.
    fs::copy_file(IRONFOLD_EXE, dir.file("loose/bin/ironfold"));
    // Ends in a complete option so that the second run can append more.
    const std::string run = "cd " + e2e::Quote(dir.path()) + " && env -u IRONFOLD_ASSETS " +
                            e2e::Launch(dir.file("loose/bin/ironfold")) + " --headless --frames 3 --data-dir data";
    auto r = e2e::Shell(run);
    // Finding no assets gives status 1, whereas a bad --assets-dir value is refused with 2 in the
    // command-line tests.
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("--assets-dir"), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;

    // Pointed at them, the same copy plays.
    r = e2e::Shell(run + " --assets-dir " + e2e::Quote(IRONFOLD_ASSETS_DIR) + " --state-out s.json");
    EXPECT_EQ(r.status, 0) << r.out;
    // s.json is relative to the folder the command changed into, and --frames 3 still applies.
    EXPECT_EQ(e2e::ReadJson(dir.file("s.json"))["frames"], 3);
}

}  // namespace
