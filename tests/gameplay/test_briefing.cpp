// The starting panel's typewriter and buttons, and the tutorial's messages.
#include "GameplayFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/session/AutoType.h"
#include "game/session/GameTutorial.h"

using gameplaytest::AtPoint;
using gameplaytest::GameplayTest;
using gameplaytest::json;
using gameplaytest::kFrame;
using gameplaytest::Level;
using game::GameManager;

namespace {

struct BriefingTest : GameplayTest {
    // Needs the gameplay scene to be built, since a missing BriefingText gives a null widget. The
    // text can be read while the panel is hidden too, because the lookup includes inactive
    // objects.
    std::string Briefing() { return Widget<engine::Text>("BriefingText")->text; }
};

}  // namespace

TEST_F(BriefingTest, TheBriefingIsTypedOnRealTimeThenTheOkayButtonShows) {
    UseLevels({Level({{"details", "Go, robot!"}, {"objectives", {AtPoint(0, 20)}}})});
    Play(1);
    const double start = e->time().realtimeSinceStartup();
    EXPECT_EQ(Briefing(), "G");
    EXPECT_FALSE(Shown("OkayBtn"));
    // Pausing the game does not slow the typing down.
    ASSERT_TRUE(e->InvokeOperation("Kiv_GameController", "PauseGame"));
    const double shown = RealUntil([&] { return Shown("OkayBtn"); });
    // Ten characters each cost one frame plus 0.2 s, the last one included, so the button is due
    // about 2.17 s after the G.
    EXPECT_NEAR(shown - start, 10 * (kFrame + 0.2), 1e-6);
    EXPECT_EQ(Briefing(), "Go, robot!");
    EXPECT_EQ(OneShots("TypeClick"), 1) << "only the first character clicks: the rest come while the sound is paused";
}

TEST_F(BriefingTest, EachCharacterClicksAndTakesAFrameAndAPause) {
    // Four characters in five bytes: the accented e is two bytes in UTF-8 and must appear in one
    // step. A step is 13 frames, as 0.2 s is 12 frames at 60 a second.
    UseLevels({Level({{"details", "Hi\xc3\xa9!"}, {"objectives", {AtPoint(0, 20)}}})});
    Play(1);
    EXPECT_EQ(Briefing(), "H");
    e->StepFrames(13);  // one frame, then 0.2 s
    EXPECT_EQ(Briefing(), "Hi");
    e->StepFrames(13);
    EXPECT_EQ(Briefing(), "Hi\xc3\xa9") << "a character is never cut in half";
    e->StepFrames(13);
    EXPECT_EQ(Briefing(), "Hi\xc3\xa9!");
    EXPECT_EQ(OneShots("TypeClick"), 4);
    EXPECT_FALSE(Shown("OkayBtn"));
    e->StepFrames(13);
    EXPECT_TRUE(Shown("OkayBtn"));
}

TEST_F(BriefingTest, AnEmptyBriefingShowsTheOkayButtonAtOnce) {
    // There is no details member, so nothing is typed and the button is up after the first frame.
    UseLevels({Level({{"objectives", {AtPoint(0, 20)}}})});
    Play(1);
    EXPECT_TRUE(Shown("OkayBtn"));
    EXPECT_EQ(Briefing(), "");
}

TEST_F(BriefingTest, TheSkipButtonComesAfterFourSecondsOfGameTime) {
    // A hundred characters need about 21.7 s, so typing is still going when the skip button
    // appears at 4 s.
    UseLevels({Level({{"details", std::string(100, 'x')}, {"objectives", {AtPoint(0, 20)}}})});
    Play(1);
    const double start = e->time().time();
    EXPECT_FALSE(Shown("SkipBtn"));
    double t = StepUntil([&] { return Shown("SkipBtn"); });
    EXPECT_NEAR(t - start, 4, 1e-6);
    EXPECT_FALSE(Shown("OkayBtn")) << "still typing";

    // Game time: a pause holds it back.
    Play(1);
    const double realStart = e->time().realtimeSinceStartup();
    ASSERT_TRUE(e->InvokeOperation("Kiv_GameController", "PauseGame"));
    // Two seconds pass on the real clock only; with the four of game time still owed, the button
    // comes at 6 s, give or take a frame.
    e->Advance(2);
    ASSERT_TRUE(e->InvokeOperation("Kiv_GameController", "ResumeGame"));
    double real = RealUntil([&] { return Shown("SkipBtn"); });
    EXPECT_NEAR(real - realStart, 6, kFrame + 1e-6);

    // Skipping hides the panel and lets the game run.
    ASSERT_TRUE(e->service<engine::UISystem>().Click("SkipBtn"));
    EXPECT_FALSE(Shown("StartingPanel"));
    EXPECT_FLOAT_EQ(e->time().timeScale(), 1);
}

// The level starts when the player leaves the briefing: until then the robot takes no input from
// the keys, the virtual axes or the on-screen controls, while the briefing's own buttons work.
TEST_F(BriefingTest, TheRobotWaitsForThePlayerToLeaveTheBriefing) {
    // Eleven characters take about 2.4 s, less than the 3.5 s advanced below, so the okay button
    // is up by the time it is clicked.
    UseLevels({Level({{"details", "Walk north."}, {"objectives", {AtPoint(0, 40)}}})});
    Play(1);
    engine::Input& input = e->service<engine::Input>();
    engine::GameObject* body = Controller()->MyPlayerIs.get();
    ASSERT_NE(body, nullptr);
    e->Advance(0.5);
    const glm::vec3 start = body->transform()->position();
    input.QueueAxis("Vertical", 1.0f);
    input.QueueKey("W", true);
    input.QueueButton("Jump", true);
    e->Advance(3.0);
    const glm::vec3 waited = body->transform()->position();
    EXPECT_LT(glm::length(glm::vec2(waited.x - start.x, waited.z - start.z)), 0.05f);
    EXPECT_NEAR(waited.y, start.y, 0.05f) << "no jump either";
    EXPECT_TRUE(input.blocked());

    ASSERT_TRUE(Shown("OkayBtn"));
    ASSERT_TRUE(e->service<engine::UISystem>().Click("OkayBtn"));
    e->Step(kFrame);
    EXPECT_FALSE(Shown("StartingPanel"));
    EXPECT_FALSE(input.blocked());
    // The stick's value set during the briefing walks the robot now; the key held through it
    // counts again only once pressed anew.
    EXPECT_FALSE(input.GetKey("W"));
    e->Advance(2.0);
    // The forward axis moves the robot along +z, as the spawn has heading 0; it must cover more
    // than 2 m in 2 s.
    EXPECT_GT(body->transform()->position().z - waited.z, 2.0f);
}

TEST_F(BriefingTest, TheBriefingIsTheCurrentLevels) {
    UseLevels({Level({{"details", "one"}}), Level({{"details", "two"}})});
    // Levels are numbered from 1, so this is the second entry. Its three characters need 0.65 s,
    // well within the two seconds advanced.
    Play(2);
    e->Advance(2);
    EXPECT_EQ(Briefing(), "two");
}

TEST_F(BriefingTest, TheTutorialSequence) {
    // The first objective has no finish point: finishing the tutorial completes it. The second is
    // a gate to walk to.
    UseLevels({Level({{"tutorial", {"walk", "fold", "drive"}},
                      {"objectives", {{{"instruction", "training"}}, AtPoint(0, 20)}}})});
    game::Kiv_GameController* c = Play(1);
    auto* tutorial = e->FindObjectOfType<game::GameTutorial>();
    ASSERT_NE(tutorial, nullptr);
    e->Step(kFrame);
    EXPECT_TRUE(Shown("MsgPanel"));
    EXPECT_TRUE(Shown("TutorialMsg1"));
    EXPECT_FALSE(Shown("TutorialMsg2"));
    EXPECT_TRUE(tutorial->waiting());
    EXPECT_EQ(tutorial->expected(), 1);

    // Out of turn: ignored.
    ASSERT_TRUE(e->InvokeOperation("GameTutorial", "ShowInstruction", 2));
    EXPECT_TRUE(Shown("TutorialMsg1"));

    ASSERT_TRUE(e->service<engine::UISystem>().Click("TutorialOkBtn1"));
    const double done1 = e->time().time();
    EXPECT_FALSE(Shown("MsgPanel"));
    // activeSelf, because Shown would also be false if just a parent were hidden; this proves the
    // message itself was switched off.
    EXPECT_FALSE(Any("TutorialMsg1")->activeSelf());
    EXPECT_FALSE(tutorial->waiting());
    ASSERT_TRUE(e->InvokeOperation("GameTutorial", "ShowInstruction", 2));  // during the gap: ignored
    double t = StepUntil([&] { return Shown("TutorialMsg2"); });
    EXPECT_NEAR(t - done1, 3, 1e-6);
    EXPECT_TRUE(Shown("MsgPanel"));
    EXPECT_EQ(tutorial->expected(), 2);

    ASSERT_TRUE(e->service<engine::UISystem>().Click("TutorialOkBtn2"));
    StepUntil([&] { return Shown("TutorialMsg3"); });
    // Objectives counts what is left, and the training still stands until the third message is
    // closed and its 3 s gap is over.
    EXPECT_EQ(GameManager::Instance().Objectives, 2);

    ASSERT_TRUE(e->service<engine::UISystem>().Click("TutorialOkBtn3"));
    const double done3 = e->time().time();
    t = StepUntil([&] { return GameManager::Instance().Objectives == 1; });
    EXPECT_NEAR(t - done3, 3, 1e-6);
    EXPECT_FALSE(Shown("MsgPanel"));
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(Shown("TutorialMsg" + std::to_string(k)));
    // The training counted as the first objective: the gate is next.
    EXPECT_EQ(c->FinishCount, 2);
    // Leaves time for a second completion to show up, should the tutorial report its objective
    // twice.
    e->Advance(5);
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
}

TEST_F(BriefingTest, TheTutorialStaysWithItsLevel) {
    UseLevels({Level({{"tutorial", {"walk"}}, {"objectives", {{{"instruction", "training"}}}}}),
               Level({{"objectives", {AtPoint(0, 20)}}})});
    Play(2);
    e->Step(kFrame);
    // Both lookups include inactive objects, so this shows the tutorial was not built at all, not
    // just hidden.
    EXPECT_EQ(e->FindObjectOfType<game::GameTutorial>(true), nullptr);
    EXPECT_EQ(Any("MsgPanel"), nullptr);
}

TEST_F(BriefingTest, ANewTextReplacesTheOneBeingTyped) {
    UseLevels({Level({{"details", "abcdefgh"}, {"objectives", {AtPoint(0, 20)}}})});
    Play(1);
    auto* typer = e->FindObjectOfType<game::AutoType>();
    int ends = 0;
    typer->OnTextTypingEnd.push_back([&] { ++ends; });
    // The a is already there; b and c follow after 13 and 26 frames, so abc is on screen when the
    // new text cuts in.
    e->StepFrames(30);
    typer->StartTyping("xy");
    EXPECT_EQ(Briefing(), "x");
    // The old text would have needed about 1.2 s more, so 3 s is long enough for a leftover typing
    // run to overwrite xy or raise the end event a second time.
    e->Advance(3);
    EXPECT_EQ(Briefing(), "xy");
    EXPECT_EQ(ends, 1);
}
