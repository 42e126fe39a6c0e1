/*
 * Feeds input to an engine with a Recorder attached, then parses the written file with the script
 * reader and compares the events with what was queued. The recorder has to be opened, then
 * attached before the frames it should see, and finished before the file is read. Further tests
 * check the number, time and name formatting by the same round trip, and the refusal of a path
 * that can't be written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/app/Recorder.h"
#include "engine/app/Script.h"
#include "engine/core/Files.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "tests/support/QuietEngine.h"
#include "tests/support/TempDir.h"

using namespace engine;
using namespace engine::app;

namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(Recorder, WritesWhatTheGameSawInTheFrameItSawItAsLinesThatReadBackExactly) {
    enginetest::TempDir dir;
    auto e = enginetest::QuietEngine();
    GameObject* canvas = widgets::MakeCanvas(*e, "Canvas");
    int clicks = 0;
    widgets::MakeButton(*e, "Play Btn", canvas, "PLAY", Anchor::Center, {0.0f, 0.0f}, {300.0f, 120.0f})
        ->onClick.AddListener([&](auto&&...) { ++clicks; });
    Recorder rec;
    std::string error;
    ASSERT_TRUE(rec.Open(dir.file("rec.txt"), "made by a test\nsecond line", &error)) << error;
    rec.Attach(*e);
    Input& input = e->service<Input>();
    // Must fall on the button, which sits at the canvas centre: the touch is expected to come out
    // as a click on it.
    const glm::vec2 centre{960.0f, 540.0f};
    std::vector<double> at;  // the real time of each frame
    auto step = [&] {
        e->Step(kFrame);
        // Read after the step, so each entry is the clock value of the frame just run; the
        // recorded times are compared with these exactly.
        at.push_back(e->time().realtimeSinceStartup());
    };

    input.QueueKey("W", true);
    input.QueueAxis("Mouse X", 0.1f);
    step();
    // A press and a release queued together: the release reaches the game a frame later.
    input.QueueButton("Jump", true);
    input.QueueButton("Jump", false);
    input.QueueTouch(0, centre, TouchPhase::Began);
    step();
    input.QueueTouch(0, centre, TouchPhase::Ended);
    step();
    input.QueueAxis("Mouse X", 0.1f);  // unchanged: nothing to write
    // Tiny but different from zero, so it counts as a change and must survive being written as
    // text.
    input.QueueAxis("Horizontal", 1e-8f);
    input.QueueKey("W", true);  // already down
    step();
    ASSERT_TRUE(rec.Finish(*e));
    // The touch really pressed the button in the game, and wasn't merely recorded.
    EXPECT_EQ(clicks, 1);

    auto text = files::ReadAll(dir.file("rec.txt"));
    ASSERT_TRUE(text);
    // Searching from position 0 only makes this a prefix test. Every line of the header text gets
    // its own comment mark, so the parser skips it.
    EXPECT_EQ(text->rfind("# made by a test\n# second line\n", 0), 0u) << *text;
    // Touches are written as clicks on the named control, not as raw positions.
    EXPECT_EQ(text->find("touch"), std::string::npos) << *text;
    ParsedScript s = ParseScript(*text);
    ASSERT_FALSE(s.error) << s.error->message;
    using V = ScriptEvent::Verb;
    struct Want {
        int frame;
        V verb;
        std::string name;
        bool down;
        float value;
    };
    // One row per expected line, with the index of its frame. The key comes back in lower case,
    // the delayed Jump release lands in frame 2 beside the click, and Finish adds the quit at the
    // last frame's time.
    const Want want[] = {
        {0, V::Key, "w", true, 0}, {0, V::Axis, "Mouse X", false, 0.1f},       {1, V::Button, "Jump", true, 0},
        {2, V::Button, "Jump", false, 0}, {2, V::Click, "Play Btn", false, 0}, {3, V::Axis, "Horizontal", false, 1e-8f},
        {3, V::Quit, "", false, 0},
    };
    // Has to stop the test on a mismatch, because the loop indexes both lists.
    ASSERT_EQ(s.events.size(), std::size(want)) << *text;
    for (size_t i = 0; i < std::size(want); ++i) {
        const ScriptEvent& ev = s.events[i];
        SCOPED_TRACE(*text);
        EXPECT_EQ(ev.time, at[static_cast<size_t>(want[i].frame)]) << "line " << ev.line;
        EXPECT_EQ(ev.verb, want[i].verb) << "line " << ev.line;
        EXPECT_EQ(ev.name, want[i].name) << "line " << ev.line;
        // Value and down are compared only for the verbs that use them; elsewhere the table holds
        // filler.
        if (ev.verb == V::Axis) {
            EXPECT_EQ(ev.value, want[i].value) << "line " << ev.line;
        }
        if (ev.verb == V::Key || ev.verb == V::Button) {
            EXPECT_EQ(ev.down, want[i].down) << "line " << ev.line;
        }
    }
}

TEST(Recorder, NumbersAndNamesAreWrittenAsTheScriptReadsThemBack) {
    // Includes the extremes of float and the direct neighbour of 0.7, which a format with too few
    // digits would merge with 0.7.
    const float values[] = {0.1f, -0.5f, 1e-8f, 0.33333334f, 1.0f / 3.0f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(), std::nextafter(0.7f, 1.0f), -0.0f};
    for (float v : values) {
        ParsedScript s = ParseScript("0 axis A " + Recorder::FormatValue(v) + "\n");
        ASSERT_FALSE(s.error) << Recorder::FormatValue(v);
        EXPECT_EQ(s.events[0].value, v) << Recorder::FormatValue(v);
    }
    for (double t : {0.0, kFrame, 1000 * kFrame + 7 * kFrame, 12345.678901234567})
        EXPECT_EQ(ParseScript(Recorder::FormatTime(t) + " quit\n").events.at(0).time, t);

    // A space or a # forces quotes, since # would otherwise start a comment. An empty result means
    // the name can't be written as a word: it holds a quote or a line break, or is empty.
    const std::pair<const char*, const char*> words[] = {
        {"Jump", "Jump"}, {"Mouse X", "\"Mouse X\""}, {"a#b", "\"a#b\""}, {"say \"hi\"", ""}, {"two\nlines", ""}, {"", ""},
    };
    for (auto [name, word] : words) EXPECT_EQ(Recorder::Word(name), word) << name;
}

TEST(Recorder, AFileThatCannotBeWrittenIsRefusedWithItsReason) {
    enginetest::TempDir dir;
    Recorder rec;
    std::string error;
    // The folder "missing" was never created, and Open doesn't make it.
    EXPECT_FALSE(rec.Open(dir.file("missing/rec.txt"), "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(rec.open());
}

}  // namespace
