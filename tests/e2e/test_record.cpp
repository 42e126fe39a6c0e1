// A session's input written by --record, played back headless, ends in the same state.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Files.h"
#include "tests/support/TempDir.h"
#include "Run.h"

namespace {

struct RecordCase {
    const char* what;
    std::vector<std::string> args;  // both runs
    const char* script;             // may be empty
    const char* seconds;
    std::vector<std::string> played = {"--headless"};  // only the recorded run
};

TEST(Record, AReplayOfARecordedSessionEndsInTheSameState) {
    const RecordCase cases[] = {
        // Clicks through the menus into the first level and through its tutorial.
        {"menus and tutorial",
         {},
         "4.0 click AcceptBtn\n4.5 click PlayBtn\n5.5 click 1\n7.0 click PlayBtn\n"
         "12.5 click SkipBtn\n13 click TutorialOkBtn1\n14 key W down\n15.5 key W up\n",
         "18"},
        // Walking by keys, by the stick under a finger (kept as the axis it set) and by the axes,
        // jumping, turning the camera, and an operation the script calls.
        {"walking and fighting",
         {"--scene", "GamePlay", "--level", "2", "--robot", "2"},
         "4.5 click SkipBtn\n"
         "5 key W down\n6 key W up\n6 key D down\n6.5 key D up\n"
         "7 touch 0 260 260 down\n7.2 touch 0 250 400 move\n8 touch 0 250 400 up\n"
         "8.5 axis Vertical 0.7\n8.5 axis \"Mouse X\" 0.3\n9 button Jump down\n9.05 button Jump up\n"
         "9.5 axis \"Mouse X\" 0\n10 axis Vertical 0\n10.5 button FireBullets down\n11 button FireBullets up\n"
         "11.5 invoke KivDemo.TaskComplete\n",
         "13"},
        // The built-in player's whole level, and a window's session of it (its clock steps by
        // whole frames while it records, so the headless replay meets every input in its frame).
        {"the autopilot's level", {"--scene", "GamePlay", "--level", "3"}, "", "300", {"--headless", "--autopilot"}},
        {"a window's session", {"--scene", "GamePlay", "--level", "2"}, "", "5.5", {"--offscreen", "--autopilot"}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool draws = std::find(c.played.begin(), c.played.end(), "--offscreen") != c.played.end();
        // The cross-built game has no windowed runtime.
        if (draws && !std::string(IRONFOLD_EMULATOR).empty()) continue;
        enginetest::TempDir dir;
        std::vector<std::string> played = c.played;
        if (*c.script) {
            played.push_back("--script");
            played.push_back(e2e::WriteScript(dir.path(), "played.txt", c.script));
        }
        for (const std::string& a : std::vector<std::string>{"--record", dir.file("rec.txt"), "--data-dir", dir.file("data1"), "--state-out",
                                     dir.file("played.json"), "--seconds", std::string(c.seconds)})
            played.push_back(a);
        played.insert(played.end(), c.args.begin(), c.args.end());
        // A sanitizer build's leak report of a drawing run holds what the GL driver keeps at exit
        // (SDL unloads it first, so the report cannot be told apart), as for the windowed tests:
        // a drawing run goes without the leak check; the headless runs keep it.
        std::string command = e2e::Launch();
        for (const std::string& a : played) command += " " + e2e::Quote(a);
        auto r = e2e::Shell(draws ? "ASAN_OPTIONS=detect_leaks=0 " + command : command);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("nothing to click"), std::string::npos) << r.out;
        auto recording = engine::files::ReadAll(dir.file("rec.txt"));
        ASSERT_TRUE(recording);
        EXPECT_EQ(recording->find(" touch "), std::string::npos) << *recording;
        EXPECT_NE(recording->find(" quit\n"), std::string::npos) << *recording;

        // No time limit: the recording ends the run itself, at the frame the session ended.
        std::vector<std::string> replay = {"--headless", "--script", dir.file("rec.txt"), "--data-dir",
                                           dir.file("data2"), "--state-out", dir.file("replay.json")};
        replay.insert(replay.end(), c.args.begin(), c.args.end());
        r = e2e::Ironfold(replay);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("nothing to click"), std::string::npos) << r.out;
        nlohmann::json a = e2e::ReadJson(dir.file("played.json"));
        nlohmann::json b = e2e::ReadJson(dir.file("replay.json"));
        ASSERT_TRUE(a.is_object() && b.is_object());
        a.erase("frameTimes");  // a window's own measurement
        EXPECT_EQ(a.dump(2), b.dump(2)) << *recording;
        EXPECT_EQ(engine::files::ReadAll(dir.file("data1/SavedGame.json")),
                  engine::files::ReadAll(dir.file("data2/SavedGame.json")));
    }
}

}  // namespace
