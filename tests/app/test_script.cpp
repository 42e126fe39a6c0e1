/*
 * Exercises timed input scripts from text to effect. ParseScript turns lines of a time, a verb and
 * arguments into events sorted by time, or into an error that carries the number of the bad line.
 * The player test hands such events to a ScriptPlayer beside a real Engine: each frame calls Feed
 * with the time that frame will reach, then Step, and then reads the input to see when an event
 * took effect.
 */
#include <gtest/gtest.h>

#include "engine/app/Script.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

using namespace engine::app;

namespace {

TEST(Script, ParsesEveryVerbAndSortsByTime) {
    auto s = ParseScript(
        "# opening\n"
        "2.5 click PlayBtn\n"
        "1 invoke KivDemo.GameLoose 2   # lose with reason 2\n"
        "1 key Escape down\n"
        "\n"
        "3 axis Horizontal -0.5\n"
        "3 button Jump up\n"
        "4 touch 1 100 200.5 move\n"
        "5 quit\n");
    ASSERT_FALSE(s.error);
    ASSERT_EQ(s.events.size(), 7u);
    EXPECT_EQ(s.events[0].verb, ScriptEvent::Verb::Invoke);  // stable: file order within a time
    // The target is split at the dot, and the number after it stays text.
    EXPECT_EQ(s.events[0].name, "KivDemo");
    EXPECT_EQ(s.events[0].op, "GameLoose");
    EXPECT_EQ(s.events[0].arg, "2");
    EXPECT_EQ(s.events[1].verb, ScriptEvent::Verb::Key);
    EXPECT_TRUE(s.events[1].down);
    EXPECT_EQ(s.events[2].name, "PlayBtn");
    EXPECT_FLOAT_EQ(s.events[3].value, -0.5f);
    EXPECT_FALSE(s.events[4].down);
    EXPECT_EQ(s.events[5].touchPhase, 1);
    EXPECT_FLOAT_EQ(s.events[5].y, 200.5f);
    EXPECT_EQ(s.events[6].verb, ScriptEvent::Verb::Quit);
    EXPECT_EQ(s.events[6].line, 9);
}

TEST(Script, ReportsTheFirstBadLine) {
    const std::pair<const char*, int> cases[] = {
        {"1 click A\nsoon click B\n", 2},          {"1 jump\n", 1},
        {"1 key Space sideways\n", 1},             {"1 invoke NoDot\n", 1},
        {"1 axis Horizontal lots\n", 1},           {"1 touch 1 2 down\n", 1},
        {"1 touch -1 2 3 down\n", 1},              {"-1 quit\n", 1},
        {"1\n", 1},                                {"1 click\n", 1},
        {"1 quit now\n", 1},                       {"1 invoke A.B c d\n", 1},
        {"nan quit\n", 1},
        {"1 axis \"Mouse ScrollWheel 1\n", 1},     {"1 axis \"\" 1\n", 1},
        {"1 axis \"Mouse\"Wheel 1\n", 1},         {"1 wait\n", 1},
        {"1 wait level GamePlay\n", 1},           {"1 wait scene GamePlay -2\n", 1},
        {"1 wait object\n", 1},         {"1 state\n", 1},
        {"1 state ../up\n", 1},         {"1 state a b\n", 1},
        {"1 state \"a b\"\n", 1},         {"\xEF\xBB\xBF" "1 quit\n\xEF\xBB\xBF" "2 quit\n", 2},
    };
    for (auto& [text, line] : cases) {
        auto s = ParseScript(text);
        ASSERT_TRUE(s.error) << text;
        EXPECT_EQ(s.error->line, line) << text;
        EXPECT_FALSE(s.error->message.empty());
    }
}

TEST(Script, ByteOrderMarkAndQuotedNamesWithBlanks) {
    auto s = ParseScript(
        "\xEF\xBB\xBF# saved by an editor that marks UTF-8\n"
        "1 axis \"Mouse ScrollWheel\" 0.5\n"
        "2 button \"Fire 1\" down # quoted, then a comment\n"
        "3 click \"Play\"\n"
        "4 axis \"Hash # inside\" -1\n");
    ASSERT_FALSE(s.error) << s.error->line << ": " << s.error->message;
    ASSERT_EQ(s.events.size(), 4u);
    EXPECT_EQ(s.events[0].name, "Mouse ScrollWheel");
    EXPECT_FLOAT_EQ(s.events[0].value, 0.5f);
    EXPECT_EQ(s.events[1].name, "Fire 1");
    EXPECT_TRUE(s.events[1].down);
    EXPECT_EQ(s.events[2].name, "Play");
    EXPECT_EQ(s.events[3].name, "Hash # inside");
    // The literal is split because a hex escape takes in every hex digit that follows, so the 1
    // would become part of the last byte.
    auto plain = ParseScript("\xEF\xBB\xBF" "1 quit\n");
    ASSERT_FALSE(plain.error);
    EXPECT_EQ(plain.events.size(), 1u);
}

// A state line carries a label that names its report beside --state-out's file.
TEST(Script, StateLinesNameTheirReportBesideTheEndOfRunOne) {
    auto s = ParseScript("3 state walked\n1 key W down\n");
    ASSERT_FALSE(s.error);
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[1].verb, ScriptEvent::Verb::State);
    EXPECT_EQ(s.events[1].name, "walked");
    EXPECT_TRUE(WritesStates(s.events));
    EXPECT_FALSE(WritesStates(ParseScript("1 quit\n").events));
    // Only a dot past the first character of the file name starts an extension. The dots in
    // a.b/state and .hidden do not, so there the label goes on the end.
    const std::pair<const char*, const char*> paths[] = {
        {"out/state.json", "out/state-walked.json"}, {"state", "state-walked"},
        {"a.b/state", "a.b/state-walked"},             {"out/.hidden", "out/.hidden-walked"},
        {"run.2/state.json", "run.2/state-walked.json"},
    };
    for (auto& [out, want] : paths) EXPECT_EQ(StatePathFor(out, "walked"), want) << out;
}

// A wait holds the lines after it until its condition holds, then they keep their spacing from it;
// a time-out gives up with a warning and goes on the same way.
TEST(ScriptPlayer, AWaitHoldsTheLinesAfterItUntilItsObjectExists) {
    struct Case {
        const char* script;
        double createAt;    // when the awaited object appears (never: -1)
        double expectedAt;  // when the axis line after the wait takes effect
        bool gaveUp;
    };
    // A Door that appears at 1.0 releases the wait, and the axis line follows 0.7 - 0.2 = 0.5 s
    // later, at 1.5. With a limit of 2 s the wait begun at 0.2 gives up at 2.2, which puts the
    // axis line at 2.7.
    const Case cases[] = {
        {"0.2 wait object Door\n0.7 axis Horizontal 1\n", 1.0, 1.5, false},
        {"0.2 wait object Door\n0.7 axis Horizontal 1\n", 0.1, 0.7, false},  // already there: no delay
        {"0.2 wait object Never 2\n0.7 axis Horizontal 1\n", -1, 2.7, true},
        {"0.2 wait object Door 5\n0.7 axis Horizontal 1\n", 1.0, 1.5, false},
    };
    constexpr double kDt = 1.0 / 60.0;
    for (const Case& c : cases) {
        engine::Engine engine;
        auto parsed = ParseScript(c.script);
        ASSERT_FALSE(parsed.error) << c.script;
        ScriptPlayer player(parsed.events);
        double appliedAt = -1;
        // 400 frames are about 6.7 s, well past the latest expected 2.7; if the axis never moves,
        // appliedAt stays -1 and the check below fails.
        for (int frame = 0; frame < 400 && appliedAt < 0; ++frame) {
            const double now = engine.time().realtimeSinceStartup();
            // Made before Feed, in the frame that reaches createAt, so the player can find it in
            // that frame. The 1e-9 absorbs clock rounding, and Find prevents a second Door.
            if (c.createAt >= 0 && now + kDt >= c.createAt - 1e-9 && !engine.Find("Door"))
                engine.CreateGameObject("Door");
            player.Feed(engine, now + kDt);
            engine.Step(kDt);
            if (engine.service<engine::Input>().GetAxisRaw("Horizontal") == 1.0f)
                appliedAt = engine.time().realtimeSinceStartup();
        }
        EXPECT_NEAR(appliedAt, c.expectedAt, kDt + 1e-6) << c.script;
        // Compared with gaveUp, so the warning must also be absent when the object turned up.
        EXPECT_EQ(engine.log().Contains(engine::LogLevel::Warning, "script line 1: gave up waiting for object Never after 2 s"),
                  c.gaveUp)
            << c.script;
        EXPECT_TRUE(player.finished());
    }
}

}  // namespace
