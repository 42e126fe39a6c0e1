/*
 * Checks when the rate prompt may show itself and what each answer leaves behind for later runs. A
 * run is a fresh engine opened on the same preference file, so whatever carries over between runs
 * has passed through that file. The clock is a number the tests move by hand, and two counters
 * record the calls of the shown and settled hooks across runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "tests/support/TempDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/ui/UISystem.h"
#include "plugins/rateprompt/RatePrompt.h"

namespace {

using plugins::RatePrompt;
using plugins::RatePromptResult;

// In seconds, the unit of the test clock: 86400.
constexpr std::int64_t kDay = 24 * 60 * 60;

// Runs of the game on one preference store, each a fresh engine, on a clock the test moves.
struct RatePromptTest : ::testing::Test {
    // Declared before the engine, so it is destroyed after it and the preference file's directory
    // outlasts its user.
    enginetest::TempDir dir;
    std::unique_ptr<engine::Engine> e;
    std::int64_t now = 1'800'000'000;
    int shownHook = 0, settledHook = 0;

    RatePromptTest() { NewRun(); }

    // The prompt belongs to the engine, so the clock, link and hooks must be set again for each
    // run. The old engine is gone before the preferences are reopened. The counters are not reset,
    // so they add up over the runs.
    void NewRun() {
        e = std::make_unique<engine::Engine>();
        e->log().set_echo(false);
        e->prefs().Open(dir.file("prefs.json"));
        RatePrompt& p = Prompt();
        p.clock = [this] { return now; };
        p.settings.storeLink = "market://details?id=test.game";
        p.onShown = [this] {
            // Recorded before the panel appears.
            EXPECT_EQ(Prompt().panel(), nullptr);
            ++shownHook;
        };
        p.onSettled = [this] { ++settledHook; };
    }
    RatePrompt& Prompt() { return e->service<RatePrompt>(); }
    bool Click(const char* name) { return e->service<engine::UISystem>().Click(name); }
    void Frame() { e->Step(1.0 / 60.0); }
};

TEST_F(RatePromptTest, ShowsByItselfOnlyFromTheThirdRunAndADayAfterTheFirst) {
    struct Case {
        int run;
        std::int64_t sinceFirst;
        bool shows;
    };
    // Each row is the next run; the first run starts the clock.
    const Case cases[] = {{1, 0, false}, {2, 2 * kDay, false}, {3, kDay - 1, false}, {4, kDay, true}};
    const std::int64_t first = now;
    for (const Case& c : cases) {
        // The constructor has already made the first run.
        if (c.run > 1) NewRun();
        now = first + c.sinceFirst;
        EXPECT_EQ(Prompt().ShowIfConditionsAllow(), c.shows) << "run " << c.run;
        EXPECT_EQ(Prompt().visible(), c.shows) << "run " << c.run;
        EXPECT_EQ(Prompt().launches(), c.run);
    }
    EXPECT_EQ(shownHook, 1);
}

TEST_F(RatePromptTest, ShowNowIgnoresTheConditionsAndEachDisplayRunsTheShownHook) {
    ASSERT_FALSE(Prompt().ConditionsAllow());
    Prompt().ShowNow();
    EXPECT_TRUE(Prompt().visible());
    EXPECT_EQ(shownHook, 1);
    EXPECT_EQ(Prompt().timesShown(), 1);
    Prompt().ShowNow();  // already up: no second panel, no second record
    EXPECT_EQ(shownHook, 1);
    // Shown once in this run: the conditions hold it back from now on.
    ASSERT_TRUE(Click("RateLaterBtn"));
    EXPECT_FALSE(Prompt().ShowIfConditionsAllow());
}

TEST_F(RatePromptTest, AnswersCloseThePanelTellTheCallerAndAreRemembered) {
    std::vector<RatePromptResult> heard;
    auto listen = [&](RatePromptResult r) { heard.push_back(r); };
    const std::int64_t first = now;
    for (int run = 1; run <= 3; ++run) {
        if (run > 1) NewRun();
        // The count itself is not used. The call makes each run use the prompt once, the first of
        // them at the time from which the days are measured.
        Prompt().launches();
    }
    NewRun();
    now = first + 2 * kDay;
    ASSERT_TRUE(Prompt().ShowIfConditionsAllow(listen));

    // Later: asked again a day after the answer, not before.
    ASSERT_TRUE(Click("RateLaterBtn"));
    Frame();
    EXPECT_FALSE(Prompt().visible());
    // Later is an answer but not a final one, so the settled hook stays silent.
    EXPECT_EQ(settledHook, 0);
    NewRun();
    // The answer came at two days, so the wait ends at three. One second earlier is still too
    // soon.
    now = first + 3 * kDay - 1;
    EXPECT_FALSE(Prompt().ConditionsAllow());
    NewRun();
    now = first + 3 * kDay;
    ASSERT_TRUE(Prompt().ShowIfConditionsAllow(listen));

    // Rate: opens the store page and settles for good.
    ASSERT_TRUE(Click("RateNowBtn"));
    EXPECT_EQ(e->application().openedLinks(), std::vector<std::string>{"market://details?id=test.game"});
    EXPECT_EQ(settledHook, 1);
    NewRun();
    now += 100 * kDay;
    EXPECT_FALSE(Prompt().ConditionsAllow());
    // One entry per display, in order: each listener hears its own answer once, even though the
    // engines in between were replaced.
    EXPECT_EQ(heard, (std::vector<RatePromptResult>{RatePromptResult::Later, RatePromptResult::Rated}));
    EXPECT_EQ(shownHook, 2);
}

TEST_F(RatePromptTest, NeverSettlesForGoodAndASceneLoadDismissesAnOpenPrompt) {
    std::optional<RatePromptResult> heard;
    Prompt().ShowNow([&](RatePromptResult r) { heard = r; });
    e->scenes().LoadScene("MainMenu");
    Frame();
    EXPECT_FALSE(Prompt().visible());
    EXPECT_EQ(heard, RatePromptResult::Dismissed);

    Prompt().ShowNow([&](RatePromptResult r) { heard = r; });
    ASSERT_TRUE(Click("RateNeverBtn"));
    EXPECT_EQ(heard, RatePromptResult::Never);
    // Still 1 after two displays: Never settles the matter, and the dismissal before it did not.
    EXPECT_EQ(settledHook, 1);
    // Together with the 100 days below this meets both the run count and the waiting time, so only
    // the remembered answer can hold the prompt back.
    for (int i = 0; i < 5; ++i) {
        NewRun();
        Prompt().launches();
    }
    now += 100 * kDay;
    EXPECT_FALSE(Prompt().ConditionsAllow());
    // A menu's rate button still shows it on request.
    Prompt().ShowNow();
    EXPECT_TRUE(Prompt().visible());
}

TEST_F(RatePromptTest, RatingWithoutAStoreLinkIsLoggedAndStillSettles) {
    // The link is read when the button is pressed or the panel shown, so clearing it after NewRun
    // is early enough.
    Prompt().settings.storeLink.clear();
    Prompt().ShowNow();
    ASSERT_TRUE(Click("RateNowBtn"));
    EXPECT_TRUE(e->application().openedLinks().empty());
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Error, "no store link"));
    EXPECT_EQ(settledHook, 1);
}

}  // namespace
