/*
 * Runs the built game as a child process and checks its exit status, its printed lines and the
 * files it leaves. Tests that need files work in a temporary folder of their own, usually passed
 * as --data-dir too, so progress does not leak between tests. Within a test the order of runs can
 * matter, because a later run may start from files an earlier one wrote.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "Run.h"

namespace {

TEST(Cli, HeadlessRunEndsOnTheVirtualClockAndReportsState) {
    enginetest::TempDir dir;
    auto r = e2e::Ironfold({"--headless", "--data-dir", dir.path(), "--seconds", "5", "--state-out",
                            dir.file("state.json")});
    ASSERT_EQ(r.status, 0) << r.out;
    auto state = e2e::ReadJson(dir.file("state.json"));
    // Stops the test here if the report is missing or malformed, since reading fields by name from
    // a discarded value throws.
    ASSERT_TRUE(state.is_object()) << r.out;
    // Five seconds in 300 frames is 60 frames a second, so the tolerance is one frame.
    EXPECT_NEAR(state["realtime"].get<double>(), 5.0, 1.0 / 60);
    EXPECT_EQ(state["frames"].get<int>(), 300);
    for (const char* key : {"scene", "time", "timeScale", "audioPaused", "session"})
        EXPECT_TRUE(state.contains(key)) << key;
}

TEST(Cli, BadOptionsAndScriptsExitWithStatusTwoAndOneLine) {
    enginetest::TempDir dir;
    // bad.txt is written while this list is built, so it exists before the first run; a later case
    // names it as both script and recording. missing.txt is deliberately not created.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--headless", "--scene", "Nowhere"},
        {"--headless", "--platform", "ios"},
        {"--headless", "--frames", "-3"},
        {"--headless", "--script", dir.file("missing.txt")},
        {"--headless", "--script", e2e::WriteScript(dir.path(), "bad.txt", "0.5 click Play\n1 fly away\n")},
        // Options that would otherwise do something else than they say.
        {"--headless", "--seconds", "nan"},
        {"--headless", "--seconds", "inf"},
        {"--headless", "--seconds", "-1"},
        {"--headless", "--frames", "99999999999999999999"},
        {"--headless", "--frames", "1e3"},
        {"--headless", "--data-dir", dir.path(), "--level", "16"},
        {"--headless", "--data-dir", dir.path(), "--robot", "4"},
        {"--headless", "--script", dir.path()},
        {"--headless", "--screenshot", dir.file("shot.png")},
        {"--headless", "--offscreen"},
        {"--headless", "--assets-dir", "/nonexistent"},
        {"--headless", "--script", dir.file("bad.txt"), "--record", dir.file("bad.txt")},
        {"--headless", "--data-dir", dir.path(), "--record", dir.file("no/such/folder/rec.txt")},
        {"--headless", "--window", "2340"},
        {"--headless", "--window", "2340x10"},
        {"--headless", "--window", "2340x1080x2"},
        {"--headless", "--window", "-2340x1080"},
    };
    for (auto& args : bad) {
        auto r = e2e::Ironfold(args);
        EXPECT_EQ(r.status, 2) << args.back() << ": " << r.out;
        // Standard output and standard error are merged, so one newline means the message is all
        // the run printed, with no usage text or log lines around it.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    // The unknown command "fly" is on the second line of bad.txt, hence ":2:". This also needs the
    // file intact after the case above that tried to record over it.
    auto r = e2e::Ironfold({"--headless", "--script", dir.file("bad.txt")});
    EXPECT_NE(r.out.find(":2:"), std::string::npos) << r.out;
    // The last level and robot are fine.
    r = e2e::Ironfold({"--headless", "--data-dir", dir.path(), "--frames", "2", "--level", "15", "--robot", "3",
                       "--window", "2340x1080"});
    // With level 16 and robot 4 refused above, accepting 15 and 3 pins both upper limits.
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST(Cli, ScriptQuitEndsTheRunAndFramesLimitHolds) {
    enginetest::TempDir dir;
    auto script = e2e::WriteScript(dir.path(), "quit.txt", "# stop early\n1.5 quit\n");
    // Neither --seconds nor --frames is given, so the script's quit has to end this run.
    auto r = e2e::Ironfold({"--headless", "--data-dir", dir.path(), "--script", script, "--state-out",
                            dir.file("s.json")});
    ASSERT_EQ(r.status, 0) << r.out;
    // The tolerance is two frames at 60 a second, so the quit may take effect slightly off 1.5 s.
    EXPECT_NEAR(e2e::ReadJson(dir.file("s.json"))["realtime"].get<double>(), 1.5, 1.0 / 30);
    r = e2e::Ironfold({"--headless", "--data-dir", dir.path(), "--frames", "7", "--state-out", dir.file("f.json")});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(e2e::ReadJson(dir.file("f.json"))["frames"].get<int>(), 7);
}

TEST(Cli, FrameLogHasALinePerFrameWithItsScene) {
    enginetest::TempDir dir;
    auto r = e2e::Ironfold({"--headless", "--data-dir", dir.path(), "--scene", "MainMenu", "--frames", "12",
                            "--frame-log", dir.file("frames.txt"), "--state-out", dir.file("s.json")});
    ASSERT_EQ(r.status, 0) << r.out;
    std::ifstream in(dir.file("frames.txt"));
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // An empty line leaves both numbers at -1, which fails the checks below.
        int frame = -1;
        double ms = -1;
        std::string scene, held;
        // Fields are split at whitespace: frame number, milliseconds, scene, then the held count
        // as one word, as in "3 0.4 MainMenu held=0".
        fields >> frame >> ms >> scene >> held;
        // Numbering starts at 0 without gaps, so the twelfth line must carry 11.
        EXPECT_EQ(frame, n) << line;
        EXPECT_EQ(held, "held=0") << line;  // nothing waits for a shader without a window
        EXPECT_GE(ms, 0.0) << line;
        EXPECT_EQ(scene, "MainMenu") << line;
        ++n;
    }
    // Catches a missing or empty log too, for which the loop above checks nothing.
    EXPECT_EQ(n, 12);
    // Headless frames run on the virtual clock: the report keeps real frame times out.
    EXPECT_FALSE(e2e::ReadJson(dir.file("s.json")).contains("frameTimes"));
    // A log that cannot be opened is refused like a bad option, with status 2 and a single line.
    r = e2e::Ironfold({"--headless", "--data-dir", dir.path(), "--frames", "1", "--frame-log",
                       dir.file("no/such/folder/frames.txt")});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST(Cli, HelpIsStatusZero) {
    auto r = e2e::Ironfold({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--headless"), std::string::npos);
}

}  // namespace

namespace {

TEST(Cli, FirstRunCreatesTheProgressFileAndAnEditedOneIsReset) {
    enginetest::TempDir dir;
    // The three runs share this folder, and each starts from what the one before left: first no
    // progress file, then a valid one, then an edited one.
    const std::vector<std::string> run = {"--headless", "--data-dir", dir.path(), "--seconds", "5"};
    auto first = e2e::Ironfold(run);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("info: New Game Creation Successful --> "), std::string::npos) << first.out;
    auto saved = e2e::ReadJson(dir.file("SavedGame.json"));
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["Coins"], 0);
    EXPECT_EQ(saved["hashOfSaveData"].get<std::string>().size(), 64u);

    auto second = e2e::Ironfold(run);
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_NE(second.out.find("info: Game Load Successful --> "), std::string::npos) << second.out;
    EXPECT_EQ(e2e::ReadJson(dir.file("SavedGame.json"))["RateUsNumber"], 2);

    auto text = e2e::ReadJson(dir.file("SavedGame.json"));
    // Only Coins changes; hashOfSaveData keeps its old value and so no longer matches the
    // contents.
    text["Coins"] = 99999;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // third run starts.
    std::ofstream(dir.file("SavedGame.json")) << text.dump(4);
    auto third = e2e::Ironfold(run);
    ASSERT_EQ(third.status, 0) << third.out;
    EXPECT_NE(third.out.find("warning: Save file modification detected, Resetting your progress !"),
              std::string::npos)
        << third.out;
    EXPECT_EQ(e2e::ReadJson(dir.file("SavedGame.json"))["Coins"], 0);
}

}  // namespace

namespace {

TEST(Cli, FinishedRewardedVideoPaysOnceIntoTheProgressFile) {
    enginetest::TempDir dir;
    // The sequences start three seconds apart, and the 12 second run leaves eight more after the
    // second one.
    auto script = e2e::WriteScript(dir.path(), "video.txt",
                                   "1.0 invoke AdManager.ShowSequence 0\n"
                                   "4.0 invoke AdManager.ShowSequence 4\n");
    auto r = e2e::Ironfold({"--headless", "--data-dir", dir.path(), "--seconds", "12", "--script", script});
    ASSERT_EQ(r.status, 0) << r.out;
    // A new progress file starts with 0 coins, so 1000 is what both sequences paid together; a
    // repeated payment would change the total.
    EXPECT_EQ(e2e::ReadJson(dir.file("SavedGame.json"))["Coins"], 1000) << r.out;
    EXPECT_NE(r.out.find("ADMOBINTERSTITIAL"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("VIDEOADSREWARDEDVIDEO"), std::string::npos) << r.out;
}

}  // namespace
