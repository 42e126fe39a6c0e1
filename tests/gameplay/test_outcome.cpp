// The countdown, the finish points, the outcome and its rewards, the scene's buttons.
#include <algorithm>
#include <climits>
#include <vector>

#include "GameplayFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"

using game::GameManager;
using game::SaveData;
using gameplaytest::AtPoint;
using gameplaytest::Coins;
using gameplaytest::GameplayTest;
using gameplaytest::json;
using gameplaytest::kFrame;
using gameplaytest::Level;

namespace {

// Fixture for playing a level to its end and watching what follows. A test sets its levels with
// UseLevels, starts one with Play or Played, brings on the outcome through Complete or the
// GameLoose operation, and then steps the engine until a panel or the freeze appears. The helpers
// here read the timer's text and colour, close the briefing and measure a scene load; the engine
// `e` and the lookups by name are inherited from GameplayTest.
struct OutcomeTest : GameplayTest {
    // A plain pointer to the controller of the scene in play. A scene load destroys that
    // controller, so a test that starts another run sets `c` again, and one that watches the old
    // scene go holds an engine::Ref instead.
    game::Kiv_GameController* c = nullptr;
    GameManager& gm() { return GameManager::Instance(); }
    std::string TimerText() { return Widget<engine::Text>("Timer_txt")->text; }
    // Compares with exact pure red, the colour the timer takes from fifteen seconds down in a
    // level with time to count.
    bool TimerRed() { return Widget<engine::Text>("Timer_txt")->color == glm::vec4(1, 0, 0, 1); }
    // Plays the level past its briefing, as OKAY or SKIP close it; the countdown starts then.
    game::Kiv_GameController* Played(int level) {
        game::Kiv_GameController* controller = Play(level);
        Any("StartingPanel")->SetActive(false);
        // The controller notices the closed panel during this step and runs its first tick, so
        // callers find one second already gone: a two-minute level reads 01:59 on return.
        e->Step(gameplaytest::kFrame);
        return controller;
    }
    // Steps until the scene of `old` has gone, checking on the way that it stood still under the
    // loading screen with its bar filling to full; returns the frames the load took.
    int LoadFrames(const engine::Ref<game::Kiv_GameController>& old) {
        // One fill amount per frame, sampled before the step, because the step may destroy the
        // scene that owns the bar.
        std::vector<float> fills;
        int frames = 0;
        // The Ref turns false once its controller is destroyed, which ends the loop; the limit of
        // 120 frames keeps a load that never finishes from hanging the test.
        while (old && frames < 120) {
            EXPECT_TRUE(Shown("LoadingScreen")) << "frame " << frames;
            EXPECT_FLOAT_EQ(e->time().timeScale(), 0) << "frame " << frames;
            if (engine::Image* bar = old->Game_Elements.LoadingBar.get()) fills.push_back(bar->fillAmount());
            e->Step(kFrame);
            ++frames;
        }
        EXPECT_FALSE(old) << "the scene was not loaded";
        // A missing bar is reported here, since fills.back() on an empty vector is undefined.
        // ADD_FAILURE is used because the ASSERT macros cannot be used in a function that returns
        // a value.
        if (fills.empty()) {
            ADD_FAILURE() << "no loading bar";
            return frames;
        }
        EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
        // The last sample comes from the frame before the one that removed the old scene, so the
        // player gets to see a full bar.
        EXPECT_FLOAT_EQ(fills.back(), 1.0f) << "full before the scene takes over";
        return frames;
    }
    // Reports n objectives as done through the same operation the scene offers. An ASSERT that
    // fails here leaves this helper, not the test that called it.
    void Complete(int n = 1) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(e->InvokeOperation("KivDemo", "TaskComplete"));
    }
};

// Seconds of scaled time between the moment a run is decided and the moment its panel appears; the
// freeze follows one second after the panel.
const double kDelay = 1.5;  // the scene's GameWinDelay and GameLooseDelay

}  // namespace

TEST_F(OutcomeTest, TheTwoMinuteCountdown) {
    UseLevels({Level({{"isTimeBased", true}, {"minutes", 2}, {"objectives", {AtPoint(0, 20)}}})});
    c = Played(1);
    const double t0 = e->time().time();  // the first tick comes with set-up
    // 120 seconds less the first tick leaves 119, which is 01:59. The times below count from here,
    // one tick a second.
    EXPECT_EQ(TimerText(), "01:59");
    EXPECT_FALSE(TimerRed());

    // The ticks take off whole seconds, which a float holds exactly, so comparing with == is
    // sound. From 119 down to 16 takes 103 ticks.
    double t = StepUntil([&] { return c->LevelTime == 16; });
    EXPECT_NEAR(t, t0 + 103, 1e-6);
    EXPECT_EQ(TimerText(), "00:16");
    EXPECT_FALSE(TimerRed());
    EXPECT_FALSE(Shown("CountDown"));

    // Sixteen and fifteen are tested as neighbours to pin the edge: the red text and the CountDown
    // object start at 15, 104 ticks after t0, and not one tick sooner.
    t = StepUntil([&] { return c->LevelTime == 15; });
    EXPECT_NEAR(t, t0 + 104, 1e-6);
    EXPECT_EQ(TimerText(), "00:15");
    EXPECT_TRUE(TimerRed());
    EXPECT_TRUE(Shown("CountDown"));

    // The loss comes on the tick that reaches zero, 119 seconds after t0, and not on a further
    // tick below it.
    t = StepUntil([&] { return gm().GameStatus.has_value(); });
    EXPECT_NEAR(t, t0 + 119, 1e-6);
    EXPECT_EQ(TimerText(), "00:00");
    EXPECT_EQ(*gm().GameStatus, "Loose");
    EXPECT_FALSE(Shown("CountDown"));
    // The repeating tick has to be cancelled with the loss, or it would go on taking seconds off
    // during the delay before the panel.
    EXPECT_FALSE(c->IsInvoking("GameTimer"));
    // Running out of time gives the general reason text, not the one for an escaped convoy that
    // GameLoose shows for index 1.
    EXPECT_EQ(Widget<engine::Text>("ReasonText")->text, "Mission failed!");
    EXPECT_EQ(OneShots("LevelFailed"), 1);
    EXPECT_EQ(OneShots("LevelComplete"), 0);
    EXPECT_FALSE(Shown("BGMusic"));

    double shown = StepUntil([&] { return Shown("LevelFailed"); });
    EXPECT_NEAR(shown, t + kDelay, 1e-6);
    EXPECT_TRUE(Shown("ReasonIcon"));
    // The freeze waits a second after the panel, so from the loss to the standstill it is 1.5 + 1
    // = 2.5 seconds.
    double frozen = StepUntil([&] { return e->time().timeScale() == 0; });
    EXPECT_NEAR(frozen, shown + 1, 1e-6);
    // A loss leaves the saved level where it was.
    EXPECT_EQ(SaveData::Instance->Level, 1);
}

// The briefing holds the player's input, so a timed level's clock waits for it: the full time
// shows while it is up, and the countdown's first tick comes as it closes.
TEST_F(OutcomeTest, TheCountdownWaitsForTheBriefingToClose) {
    UseLevels({Level({{"isTimeBased", true}, {"minutes", 1}, {"objectives", {AtPoint(0, 20)}}})});
    // Play, unlike Played, leaves the briefing up, which is the state this test needs.
    c = Play(1);
    ASSERT_TRUE(Shown("StartingPanel"));
    EXPECT_TRUE(Shown("Timer"));
    EXPECT_EQ(TimerText(), "01:00");
    // Half the level's minute passes under the briefing; a clock that ran meanwhile would read 30
    // here.
    e->Advance(30);
    EXPECT_FLOAT_EQ(c->LevelTime, 60);
    EXPECT_EQ(TimerText(), "01:00");
    EXPECT_FALSE(c->IsInvoking("GameTimer"));

    Any("StartingPanel")->SetActive(false);
    e->Step(gameplaytest::kFrame);
    const double t0 = e->time().time();
    // One step after the panel closes, the first tick has already been taken: 60 becomes 59.
    EXPECT_EQ(TimerText(), "00:59");
    EXPECT_TRUE(c->IsInvoking("GameTimer"));
    const double t = StepUntil([&] { return gm().GameStatus.has_value(); });
    // With 59 left at t0 and one tick a second, zero is reached 59 seconds later.
    EXPECT_NEAR(t, t0 + 59, 1e-6) << "the whole minute is the player's";
    EXPECT_EQ(*gm().GameStatus, "Loose");

    // A level lost while its briefing is up has no countdown to start.
    UseLevels({Level({{"isTimeBased", true}, {"minutes", 1}, {"objectives", {AtPoint(0, 20)}}})});
    // A new run, so the status and the clock left by the loss above do not carry over into this
    // part.
    c = Play(1);
    ASSERT_TRUE(e->InvokeOperation("KivDemo", "GameLoose", 0));
    // The run is decided before the panel closes. Closing it is the usual cue for the countdown,
    // and here that cue must be ignored, leaving the full 60 seconds untouched.
    Any("StartingPanel")->SetActive(false);
    e->Advance(2);
    EXPECT_FALSE(c->IsInvoking("GameTimer"));
    EXPECT_FLOAT_EQ(c->LevelTime, 60);
}

TEST_F(OutcomeTest, ALevelOfNoTimeGoesBelowZeroAndIsNeverLostOnTime) {
    // Neither minutes nor seconds are given, so the level's time is zero. The second, empty level
    // keeps level 1 from being the last one, whose win would show FinalComplete instead of
    // LevelComplete.
    UseLevels({Level({{"isTimeBased", true},
                      {"giveReward", true},
                      {"rewardLevels", {Coins(0, 100, 50)}},
                      {"objectives", {AtPoint(0, 20)}}}),
               Level()});
    c = Played(1);
    // The first tick takes 0 to -1, which steps over the exact zero at which a run is lost.
    EXPECT_FLOAT_EQ(c->LevelTime, -1);
    EXPECT_EQ(TimerText(), "00:-01");
    e->Advance(30);
    // The clock stays at -1 after thirty seconds, so no further tick has been taken.
    EXPECT_FLOAT_EQ(c->LevelTime, -1);
    EXPECT_FALSE(gm().GameStatus.has_value());
    EXPECT_FALSE(TimerRed());

    // Won, it pays nothing: there is no time to measure a percentage against.
    Complete();
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Level 1 allows no time, so it pays no reward"));
    // The bracket covers 0 to 100 percent and would pay 50 in a level that had time; with a total
    // of zero there is nothing to divide by, and the balance stays at 0.
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    StepUntil([&] { return Shown("LevelComplete"); });
    // The win panel still comes up, but its reward part stays hidden because nothing was paid.
    EXPECT_FALSE(Shown("LevelRewardPnl"));
}

TEST_F(OutcomeTest, PauseTimerHoldsTheCountdownWithoutStoppingTime) {
    UseLevels({Level({{"isTimeBased", true}, {"minutes", 1}, {"objectives", {AtPoint(0, 20)}}})});
    c = Played(1);
    ASSERT_TRUE(e->InvokeOperation("KivDemo", "PauseTimer"));
    e->Advance(10);
    // Played has used one second, so 59 is the value held. Ten seconds with the timer paused
    // change nothing, although the time scale stays at 1.
    EXPECT_FLOAT_EQ(c->LevelTime, 59);
    EXPECT_FLOAT_EQ(e->time().timeScale(), 1);
    ASSERT_TRUE(e->InvokeOperation("KivDemo", "ResumeTimer"));
    e->Advance(10);
    // The ticks carry on from the held value: 59 less ten seconds is 49, with no catching up for
    // the pause.
    EXPECT_FLOAT_EQ(c->LevelTime, 49);
}

TEST_F(OutcomeTest, ThreeFinishPointsInOrderThroughTheTrigger) {
    UseLevels({Level({{"objectives", {AtPoint(0, 20), AtPoint(20, 20), AtPoint(20, 40)}}}), Level()});
    c = Play(1);
    engine::GameObject* robot = Any("PlayerRobot1");
    // Finish points are named after the level and a number that starts at 1. Any also finds them
    // after they have been switched off, which the checks below rely on.
    auto trigger = [&](int k) {
        return Any("FinishPoint_1_" + std::to_string(k))->GetComponent<engine::BoxCollider>();
    };
    // Puts the robot on the spot at once instead of driving it there, so the briefing may stay up;
    // the 0.2 seconds let the physics notice the overlap with the trigger.
    auto walkTo = [&](float x, float z) {
        robot->transform()->set_position({x, 0, z});
        e->Advance(0.2);
    };

    // A finish point that is not yet the current one does not count.
    walkTo(20, 20);
    // The trigger of point 2 is still off, so standing in it takes nothing from the three
    // objectives.
    EXPECT_EQ(gm().Objectives, 3);

    walkTo(0, 20);
    EXPECT_EQ(gm().Objectives, 2);
    // FinishCount is the number of the current finish point, counted from 1. Reaching point 1
    // hides it, moves the count to 2 and switches on the trigger of point 2 alone.
    EXPECT_EQ(c->FinishCount, 2);
    EXPECT_FALSE(Any("FinishPoint_1_1")->activeSelf());
    EXPECT_TRUE(trigger(2)->enabled());
    EXPECT_FALSE(trigger(3)->enabled());

    // The same spot that was ignored at the start counts now, since point 2 has become the current
    // one.
    walkTo(20, 20);
    EXPECT_EQ(gm().Objectives, 1);
    EXPECT_EQ(c->FinishCount, 3);
    EXPECT_FALSE(Any("FinishPoint_1_2")->activeSelf());
    EXPECT_TRUE(trigger(3)->enabled());

    walkTo(20, 40);
    EXPECT_EQ(gm().Objectives, 0);
    // After the last point the count stays at 3; a fourth would lie past the end of the list.
    EXPECT_EQ(c->FinishCount, 3);
    EXPECT_FALSE(Any("FinishPoint_1_3")->activeSelf());
    EXPECT_TRUE(c->decided());
    EXPECT_TRUE(Shown("InstantBlackScreen"));
    EXPECT_EQ(OneShots("LevelComplete"), 1);
    StepUntil([&] { return Shown("LevelComplete"); });
    // Winning level 1 opens level 2, which is why the catalogue above has a second level.
    EXPECT_EQ(SaveData::Instance->Level, 2);
}

TEST_F(OutcomeTest, TheWinSequenceAdvancesProgressShowsThePanelAndFreezes) {
    UseLevels({Level({{"objectives", {AtPoint(0, 20), AtPoint(0, 40)}}}), Level()});
    c = Play(1);
    // The first of two objectives: the run must go on, undecided and uncovered.
    Complete();
    EXPECT_FALSE(c->decided());
    EXPECT_FALSE(Shown("InstantBlackScreen"));
    // Taken just before the deciding call, because the delay to the panel is measured from that
    // moment.
    const double won = e->time().time();
    Complete();
    // At once: progress saved, the cover up, the countdown cancelled, the music off.
    EXPECT_EQ(Progress()["Level"], 2);
    EXPECT_TRUE(Shown("InstantBlackScreen"));
    EXPECT_FALSE(Shown("BGMusic"));
    EXPECT_TRUE(c->TimerPaused);
    double shown = StepUntil([&] { return Shown("LevelComplete"); });
    // The panel waits for the delay, while the progress and the cover checked above are in place
    // as soon as Complete returns.
    EXPECT_NEAR(shown, won + kDelay, 1e-6);
    EXPECT_FALSE(Shown("FinalComplete"));
    EXPECT_FALSE(Shown("PlayerCars"));
    double frozen = StepUntil([&] { return e->time().timeScale() == 0; });
    EXPECT_NEAR(frozen, shown + 1, 1e-6);
    // Frozen: scaled time stands still however long the panel is up.
    e->Advance(5);
    // Advance passes five seconds of frames, but at a time scale of 0 none of them reaches the
    // scaled clock.
    EXPECT_NEAR(e->time().time(), frozen, 1e-9);
}

TEST_F(OutcomeTest, ADecidedRunIgnoresLaterChecks) {
    UseLevels({Level({{"objectives", {AtPoint(0, 20)}},
                      {"giveReward", true},
                      {"minutes", 1},
                      {"rewardLevels", {Coins(0, 100, 10)}}}),
               Level()});
    c = Play(1);
    Complete();
    // The count is already at zero. Without the guard for a decided run, this call would win again
    // and pay the ten coins a second time.
    Complete();
    ASSERT_TRUE(e->InvokeOperation("KivDemo", "GameLoose", 0));
    // Four seconds outlast the 1.5 of the delay, so a failed panel queued by the late GameLoose
    // would have appeared by now.
    e->Advance(4);
    EXPECT_EQ(OneShots("LevelComplete"), 1);
    EXPECT_EQ(OneShots("LevelFailed"), 0);
    // The level is not time-based, so 100 percent of its time is left and the bracket pays; one
    // log line and a balance of 10 show that it paid once.
    EXPECT_EQ(e->log().Count("Reward # 0-> 10 Coins"), 1);
    EXPECT_EQ(SaveData::Instance->Coins, 10);
    EXPECT_TRUE(Shown("LevelComplete"));
    EXPECT_FALSE(Shown("LevelFailed"));
    EXPECT_EQ(SaveData::Instance->Level, 2);
}

TEST_F(OutcomeTest, ALevelWithoutObjectivesIsLostWhenTheRobotFalls) {
    UseLevels({Level()});
    c = Play(1);
    // The objective count is zero from the start, the same number a finished level has. The loss
    // must still be taken as a loss and not read as a win.
    ASSERT_TRUE(e->InvokeOperation("KivDemo", "GameLoose", 0));
    EXPECT_EQ(OneShots("LevelComplete"), 0);
    EXPECT_EQ(OneShots("LevelFailed"), 1);
    StepUntil([&] { return Shown("LevelFailed"); });
    EXPECT_FALSE(Shown("LevelComplete"));
    EXPECT_EQ(SaveData::Instance->Level, 1);
}

TEST_F(OutcomeTest, LossReasonsAreShownOrReported) {
    UseLevels({Level({{"objectives", {AtPoint(0, 20)}}})});
    c = Play(1);
    // The argument picks the reason from the scene's list: index 1 brings its own text and icon.
    ASSERT_TRUE(e->InvokeOperation("KivDemo", "GameLoose", 1));
    EXPECT_EQ(Widget<engine::Text>("ReasonText")->text, "The convoy got away!");
    ASSERT_TRUE(Widget<engine::Image>("ReasonIcon")->sprite.has_value());
    EXPECT_EQ(Widget<engine::Image>("ReasonIcon")->sprite->name, "ConvoyEscaped");

    // A second loss in the same run changes nothing.
    ASSERT_TRUE(e->InvokeOperation("KivDemo", "GameLoose", 0));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Game loose being called multiple times !"));
    EXPECT_EQ(Widget<engine::Text>("ReasonText")->text, "The convoy got away!");

    c = Play(1);  // a new run
    ASSERT_TRUE(e->InvokeOperation("KivDemo", "GameLoose", 5));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "Game over reason for index 5 does not exist !"));
    // An index outside the list clears the text, so the reason of the earlier run does not show
    // through. The run is still lost and the panel comes, without an icon.
    EXPECT_EQ(Widget<engine::Text>("ReasonText")->text, "");
    StepUntil([&] { return Shown("LevelFailed"); });
    EXPECT_FALSE(Shown("ReasonIcon"));
}

TEST_F(OutcomeTest, RewardBracketsAtAQuarterOfTheTimeLeft) {
    UseLevels({Level({{"isTimeBased", true},
                      {"minutes", 2},
                      {"giveReward", true},
                      {"objectives", {AtPoint(0, 20)}},
                      {"rewardLevels", {Coins(0, 25, 10), Coins(25, 50, 100), Coins(26, 100, 1000)}}}),
               Level()});
    c = Played(1);
    StepUntil([&] { return c->LevelTime == 30; });
    Complete();
    // 30 of 120 seconds left is exactly 25 percent.
    EXPECT_FLOAT_EQ(c->TimePerct, 25);
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Reward # 0-> 10 Coins"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Reward # 0-> 100 Coins"));
    EXPECT_FALSE(e->log().Contains("1000"));
    // `reward` keeps the amount of the last bracket that paid, while the balance and the panel's
    // LevelCoins have the sum, 10 + 100 = 110.
    EXPECT_EQ(c->reward, 100);
    EXPECT_EQ(SaveData::Instance->Coins, 110);
    EXPECT_EQ(Progress()["Coins"], 110);
    EXPECT_EQ(Widget<engine::Text>("TotalCoins")->text, "110");
    EXPECT_EQ(Widget<engine::Text>("LevelCoins")->text, "110");
    StepUntil([&] { return Shown("LevelComplete"); });
    EXPECT_TRUE(Shown("LevelRewardPnl"));
}

TEST_F(OutcomeTest, RewardPercentagesAreTruncated) {
    // 599 of 1000 seconds left is 59.9 percent, which counts as 59.
    UseLevels({Level({{"minutes", 16},
                      {"seconds", 40},
                      {"giveReward", true},
                      {"objectives", {AtPoint(0, 20)}},
                      {"rewardLevels", {Coins(59, 59, 5), Coins(60, 100, 50)}}})});
    c = Play(1);
    // 16 minutes 40 seconds are 1000 seconds. The level is not time-based, so no tick disturbs the
    // value set here.
    c->LevelTime = 599;
    Complete();
    EXPECT_NEAR(c->TimePerct, 59.9f, 1e-4f);
    // Truncated to 59, the share falls in the first bracket and pays 5. Rounded to 60 it would
    // have paid 50 from the second.
    EXPECT_EQ(SaveData::Instance->Coins, 5);
    EXPECT_EQ(c->reward, 5);
}

TEST_F(OutcomeTest, OtherRewardsAreLoggedButPayNoCoinsAndUncoveredPercentagesPayNothing) {
    // Written out by hand to get a reward type other than coins: rewardInfo is a list, here of one
    // object with a type and an amount.
    json other = {{"minTime", 0}, {"maxTime", 100}, {"rewardInfo", {{{"type", "Other"}, {"amount", 7}}}}};
    UseLevels(
        {Level({{"minutes", 1}, {"giveReward", true}, {"objectives", {AtPoint(0, 20)}}, {"rewardLevels", {other}}}),
         Level({{"minutes", 1},
                {"giveReward", true},
                {"objectives", {AtPoint(0, 20)}},
                {"rewardLevels", {Coins(0, 50, 9)}}}),
         Level()});
    c = Play(1);
    Complete();
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Reward # 0-> 7 Other"));
    // A reward of another type reaches the log but leaves the coin balance alone.
    EXPECT_EQ(SaveData::Instance->Coins, 0);

    c = Play(2);  // not time-based: all the time is left, 100 percent, no bracket covers it
    Complete();
    EXPECT_FLOAT_EQ(c->TimePerct, 100);
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    StepUntil([&] { return Shown("LevelComplete"); });
    EXPECT_FALSE(Shown("LevelRewardPnl"));
}

TEST_F(OutcomeTest, AWinWithoutBracketsIsReported) {
    UseLevels({Level({{"giveReward", true}, {"objectives", {AtPoint(0, 20)}}})});
    c = Play(1);
    Complete();
    // Set-up has its own message, with a capital R in "Rewards"; this one comes when the level is
    // won and there is no bracket to pay from.
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "No rewards have been defined in the inspector !"));
}

TEST_F(OutcomeTest, CoinsSaturateInsteadOfWrapping) {
    // Fifty below the largest int, so the first reward of 2,000,000,000 already goes over the top.
    // The progress is written before Play so that the run starts from it.
    SaveProgress([](SaveData& d) { d.Coins = INT_MAX - 50; });
    UseLevels({Level({{"minutes", 1},
                      {"giveReward", true},
                      {"objectives", {AtPoint(0, 20)}},
                      {"rewardLevels", {Coins(0, 100, 2000000000), Coins(0, 100, 2000000000)}}})});
    c = Play(1);
    Complete();
    EXPECT_EQ(SaveData::Instance->Coins, INT_MAX);
    EXPECT_EQ(Progress()["Coins"], INT_MAX);
    // The sum paid in the run is clamped as well: the two rewards make 4,000,000,000, and INT_MAX
    // is 2,147,483,647.
    EXPECT_EQ(c->coinsPaid(), INT_MAX);
    // The lower end needs two steps: INT_MAX + INT_MIN is -1, and adding INT_MIN once more would
    // pass the bottom, so the balance stops at INT_MIN.
    c->UpDateCoins(INT_MIN);
    c->UpDateCoins(INT_MIN);
    EXPECT_EQ(SaveData::Instance->Coins, INT_MIN);
}

TEST_F(OutcomeTest, UpdateLevelOnTheHighestAndOnAnEarlierLevel) {
    // Level 4 is the furthest one open. Five levels are given so that winning the fourth has a
    // fifth to open.
    SaveProgress([](SaveData& d) { d.Level = 4; });
    std::vector<json> levels(5, Level({{"objectives", {AtPoint(0, 20)}}}));
    UseLevels(levels);
    Play(4);
    Complete();
    EXPECT_EQ(Progress()["Level"], 5);

    SaveProgress([](SaveData& d) { d.Level = 4; });
    // The whole text is kept, not just the level, so a change to any other value in the file would
    // show too. These levels give no reward, so a win has no coins to save either.
    const std::string before = ProgressText();
    Play(2);
    Complete();
    e->Advance(3);
    // Winning level 2 must not pull the saved level back from 4 to 3.
    EXPECT_EQ(SaveData::Instance->Level, 4);
    EXPECT_EQ(ProgressText(), before);
}

TEST_F(OutcomeTest, TheFinalLevelAndNextLevel) {
    UseLevels(std::vector<json>(3, Level({{"objectives", {AtPoint(0, 20)}}})));
    c = Play(3);
    EXPECT_EQ(c->PlayableLevels, 3);
    Complete();
    StepUntil([&] { return Shown("FinalComplete"); });
    EXPECT_FALSE(Shown("LevelComplete"));
    // Goes past the freeze a second after the panel, so NextLevel is tried from the standstill a
    // player would be in.
    e->Advance(2);
    ASSERT_TRUE(e->InvokeOperation("Kiv_GameController", "NextLevel"));
    e->Advance(0.5);
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
    // The same controller is still there, so the scene was not replaced.
    EXPECT_EQ(Controller(), c) << "no scene load past the last level";
    EXPECT_FALSE(Shown("LoadingScreen"));

    c = Play(2);
    Complete();
    StepUntil([&] { return Shown("LevelComplete"); });
    e->Advance(2);
    // Taken before the click, because the load destroys this controller and `c` could not tell
    // that it had gone.
    engine::Ref<game::Kiv_GameController> old(c);
    ASSERT_TRUE(e->service<engine::UISystem>().Click("NextBtn"));
    // The level number moves on with the click itself, before the new scene exists, as the scene
    // reads it when it is built.
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
    // A second tap while the next level loads changes nothing.
    ASSERT_TRUE(e->InvokeOperation("Kiv_GameController", "NextLevel"));
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
    // Three frames are the fixed cost of a load, as the menu in RetryAndMainMenu shows; the rest
    // are for preparing the level's mesh.
    EXPECT_EQ(LoadFrames(old), game::GamePlayScene::kBakeFrames + 3);
    game::Kiv_GameController* next = Controller();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(old) << "the scene was loaded again";
    EXPECT_EQ(next->currentLevel, 3);
    // The win had frozen time and the load ran frozen, so the new run has to set the scale back to
    // 1.
    EXPECT_FLOAT_EQ(e->time().timeScale(), 1);
    EXPECT_FALSE(Shown("LoadingScreen"));
}

TEST_F(OutcomeTest, RetryAndMainMenu) {
    UseLevels({Level({{"objectives", {AtPoint(0, 20)}}})});
    // An empty scene under the menu's name, so that MainMenu has something to load.
    e->scenes().Register("MainMenu", [](engine::Engine&) {});
    c = Play(1);
    ASSERT_TRUE(e->InvokeOperation("KivDemo", "GameLoose", 0));
    // Retry is tapped once time stands still, which means the load has to go forward at a time
    // scale of 0.
    StepUntil([&] { return e->time().timeScale() == 0; });
    engine::Ref<game::Kiv_GameController> failed(c);
    ASSERT_TRUE(e->service<engine::UISystem>().Click("FailedRetryBtn"));
    EXPECT_EQ(LoadFrames(failed), game::GamePlayScene::kBakeFrames + 3);
    game::Kiv_GameController* again = Controller();
    ASSERT_NE(again, nullptr);
    // GameManager outlives the scene, so the loss and the finished count must be cleared for the
    // new run; otherwise the retry would start already lost.
    EXPECT_FALSE(GameManager::Instance().GameStatus.has_value());
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    EXPECT_FLOAT_EQ(e->time().timeScale(), 1);

    engine::Ref<game::Kiv_GameController> left(again);
    ASSERT_TRUE(e->InvokeOperation("Kiv_GameController", "MainMenu"));
    // A retry tapped as the menu loads is ignored: the menu comes.
    ASSERT_TRUE(e->InvokeOperation("Kiv_GameController", "RetryLevel"));
    EXPECT_EQ(LoadFrames(left), 3) << "a scene without prepare steps: the full bar for a frame, then the menu";
    EXPECT_EQ(e->scenes().activeSceneName(), "MainMenu");
}

TEST_F(OutcomeTest, PauseAndResume) {
    // With sound off, audio is held for two reasons while the pause menu is up, and resuming may
    // lift just one of them.
    SaveProgress([](SaveData& d) { d.Sound = false; });
    UseLevels({Level({{"isTimeBased", true}, {"minutes", 1}, {"objectives", {AtPoint(0, 20)}}})});
    c = Played(1);
    ASSERT_TRUE(e->service<engine::UISystem>().Click("PauseBtn"));
    EXPECT_TRUE(Shown("PauseMenu"));
    EXPECT_FLOAT_EQ(e->time().timeScale(), 0);
    EXPECT_TRUE(e->service<engine::Audio>().paused());
    e->Advance(10);
    // Ten seconds in the menu cost no time: 59 is what the first tick left. The three seconds
    // after resuming bring it to 56.
    EXPECT_FLOAT_EQ(c->LevelTime, 59);
    ASSERT_TRUE(e->service<engine::UISystem>().Click("ResumeBtn"));
    EXPECT_FALSE(Shown("PauseMenu"));
    EXPECT_FLOAT_EQ(e->time().timeScale(), 1);
    EXPECT_TRUE(e->service<engine::Audio>().paused()) << "sound is off in the progress file";
    e->Advance(3);
    EXPECT_FLOAT_EQ(c->LevelTime, 56);

    ASSERT_TRUE(e->InvokeOperation("Kiv_GameController", "StorePlay"));
    // Opening the store from play stops time, as the pause menu does.
    EXPECT_FLOAT_EQ(e->time().timeScale(), 0);
}

TEST_F(OutcomeTest, ShowInstructionCountsAFinishPointWithoutMovingIt) {
    UseLevels({Level({{"objectives", {AtPoint(0, 20), AtPoint(0, 40)}}})});
    c = Play(1);
    ASSERT_TRUE(e->InvokeOperation("Kiv_GameController", "ShowInstruction"));
    // The count moves from 1 to 2 without an objective being done, so it now runs ahead of the
    // objectives.
    EXPECT_EQ(c->FinishCount, 2);
    // Objective checks past the end of the list stay inside it.
    Complete(2);
    EXPECT_TRUE(c->decided());
}

TEST_F(OutcomeTest, TheOutcomeAndThePauseAskForTheirAdSequences) {
    engine::GameObject* adsObj = e->CreateGameObject("AdManager");
    auto* ads = adsObj->AddComponent<game::AdManager>();
    // The sequences are picked by index and the highest checked below is 3, so four entries are
    // needed.
    ads->adSequences.resize(4);
    for (auto& s : ads->adSequences) {
        s.adSequence = {game::AdNetwork::EMPTY};
        s.skipFirst = false;
    }
    // Play loads the scene, which would otherwise destroy this object and leave `ads` dangling.
    e->DontDestroyOnLoad(adsObj);
    UseLevels({Level({{"objectives", {AtPoint(0, 20)}}}), Level()});
    c = Play(1);
    ASSERT_EQ(game::AdManager::Instance(), ads);
    ASSERT_TRUE(e->service<engine::UISystem>().Click("PauseBtn"));
    EXPECT_EQ(ads->currentSequence(), 2);
    // Resuming is needed before the win: in the pause's frozen time, the delay to the panel would
    // not run out.
    ASSERT_TRUE(e->service<engine::UISystem>().Click("ResumeBtn"));
    Complete();
    // One second is inside the 1.5 of the delay, so the sequence is still 2, the one the pause
    // asked for. The win's, 3, comes with its panel.
    e->Advance(1.0);
    EXPECT_EQ(ads->currentSequence(), 2) << "asked for with the panel, not before";
    StepUntil([&] { return Shown("LevelComplete"); });
    EXPECT_EQ(ads->currentSequence(), 3);
}

// What the player sees of the outcome: the failed and win panels cover what lies under them (a
// loss during the briefing shows no briefing through it), and the reward's title and amount sit
// apart on their panel.
TEST_F(OutcomeTest, OutcomePanelsAreOpaqueAndTheRewardTitleClearsTheAmount) {
    UseLevels({Level(), Level()});
    c = Play(1);
    ASSERT_TRUE(Shown("StartingPanel"));
    for (const char* panel : {"LevelFailed", "LevelComplete", "FinalComplete"}) {
        engine::Image* image = Widget<engine::Image>(panel);
        ASSERT_NE(image, nullptr) << panel;
        // An alpha of exactly 1, since anything less would let the briefing or the HUD show
        // through.
        EXPECT_EQ(image->color.a, 1.0f) << panel;
    }
    ASSERT_TRUE(e->InvokeOperation("KivDemo", "GameLoose", 0));
    StepUntil([&] { return Shown("LevelFailed"); });
    // A later sibling is drawn over an earlier one, so the higher index puts the failed panel on
    // top.
    EXPECT_GT(Any("LevelFailed")->transform()->GetSiblingIndex(), Any("StartingPanel")->transform()->GetSiblingIndex())
        << "the failed panel draws over the briefing";

    const engine::Rect title = Widget<engine::Text>("RewardTitle")->rectTransform()->screenRect();
    const engine::Rect amount = Widget<engine::Text>("LevelCoins")->rectTransform()->screenRect();
    // Screen y grows upward here: title.y is the title's lower edge, and amount.y plus the height
    // is the amount's upper edge.
    EXPECT_GE(title.y, amount.y + amount.height) << "the title stands above the amount";
}

// Only the chosen level (after the range fallback) is built; the other records keep their data.
TEST_F(OutcomeTest, OnlyTheChosenLevelIsBuilt) {
    struct Case {
        int asked, played;
    };
    // Level 2 exists and is played as asked; level 9 is outside the three given, so level 1 is
    // played in its place.
    for (Case k : {Case{2, 2}, Case{9, 1}}) {
        SCOPED_TRACE(k.asked);
        UseLevels({Level({{"objectives", {AtPoint(0, 20)}}, {"details", "first"}}),
                   Level({{"objectives", {AtPoint(0, 30)}}, {"details", "second"}}), Level({{"details", "third"}})});
        c = Play(k.asked);
        ASSERT_NE(c, nullptr);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(Any("Level_" + std::to_string(n)) != nullptr, n == k.played) << "Level_" << n;
        ASSERT_EQ(c->Levels.size(), 3u);
        EXPECT_EQ(c->Levels[2].LevelDetails, "third");
        // Picks a level that was not played: index 1 when level 1 is, index 0 when level 2 is. Its
        // single objective must still be in the record although none of its objects were built.
        EXPECT_EQ(c->Levels[k.played == 1 ? 1 : 0].Objectives.size(), 1u);
        EXPECT_TRUE(Shown("FinishPoint_" + std::to_string(k.played) + "_1"));
    }
}
