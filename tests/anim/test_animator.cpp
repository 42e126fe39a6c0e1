/*
 * Drives the Animator on a stepped clock and checks what comes out: the current state, the
 * normalised time and a bound "alpha" value. Controllers are built in code or from JSON, given to
 * an Animator with set_controller, steered through parameters and moved on by Engine::Step. Many
 * expectations rest on one timing rule: the step that takes a transition leaves the new state or
 * blend at 0, and time counts from the next step on. The rest covers layers, damping, looping exit
 * times and faulty input, which is logged or reported and leaves the animator working.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AnimTestKit.h"
#include "engine/math/Mathf.h"

using namespace engine;
using animtest::Clip;

namespace {

// A fade panel: Hidden -> FadeIn (on "In") -> Shown (at its end) -> FadeOut (on "Out") -> Gone.
std::shared_ptr<AnimatorController> FadeController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("In").AddBool("Out").AddTrigger("Flash").AddInt("Mode").AddFloat("Level", 0.5f);
    auto fadeIn = Clip("FadeIn", 1.0f, WrapMode::Once);
    fadeIn->SetCurve("", "alpha", AnimationCurve::Linear(0, 0, 1, 1));
    auto fadeOut = Clip("FadeOut", 0.5f, WrapMode::Once);
    // Linear takes start time, start value, end time and end value. FadeOut goes from 1 to 0 over
    // 0.5 s, so 0.25 s in it gives 0.5.
    fadeOut->SetCurve("", "alpha", AnimationCurve::Linear(0, 1, 0.5f, 0));
    auto hidden = Clip("Hidden", 1.0f);
    hidden->SetCurve("", "alpha", AnimationCurve::Constant(0));
    auto shown = Clip("Shown", 1.0f);
    shown->SetCurve("", "alpha", AnimationCurve::Constant(1));
    AnimatorLayer& l = c->AddLayer();
    // Hidden is added first and no default is named, so it is the state the animator starts in and
    // returns to on a reset.
    l.AddState("Hidden", hidden);
    l.AddState("FadeIn", fadeIn);
    l.AddState("Shown", shown);
    l.AddState("FadeOut", fadeOut);
    l.AddState("Gone");
    l.AddState("Flashed");
    l.AddTransition("Hidden", "FadeIn").If("In");
    l.AddTransition("FadeIn", "Shown").ExitTime(1.0f);
    l.AddTransition("Shown", "FadeOut").If("Out");
    l.AddTransition("FadeOut", "Gone").ExitTime(1.0f);
    l.AddAnyStateTransition("Flashed").If("Flash");
    return c;
}

struct AnimatorTest : ::testing::Test {
    std::unique_ptr<Engine> e = animtest::QuietEngine();
    GameObject* g = nullptr;
    Animator* anim = nullptr;
    float alpha = -1.0f;

    void SetUp() override {
        Engine::BuildScope build(*e);
        g = e->CreateGameObject("Panel");
        anim = g->AddComponent<Animator>();
        anim->set_controller(FadeController());
        anim->BindProperty("", "alpha", [this](float v) { alpha = v; });
    }
};

TEST_F(AnimatorTest, ParametersReadBackTheirValuesAndDefaults) {
    EXPECT_FLOAT_EQ(anim->GetFloat("Level"), 0.5f);
    anim->SetFloat("Level", 2.5f);
    anim->SetBool("In", true);
    anim->SetInteger("Mode", 3);
    EXPECT_FLOAT_EQ(anim->GetFloat("Level"), 2.5f);
    EXPECT_TRUE(anim->GetBool("In"));
    EXPECT_EQ(anim->GetInteger("Mode"), 3);
    anim->SetTrigger("Flash");
    EXPECT_TRUE(anim->IsTriggerSet("Flash"));
    anim->ResetTrigger("Flash");
    EXPECT_FALSE(anim->IsTriggerSet("Flash"));
    EXPECT_TRUE(anim->HasParameter("Mode"));
    EXPECT_FALSE(anim->HasParameter("Speed"));
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreLoggedOnceAndChangeNothing) {
    for (int i = 0; i < 3; ++i) anim->SetFloat("Speed", 1.0f);
    EXPECT_EQ(e->log().Count("has no parameter 'Speed'"), 1);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.0f);
    anim->SetFloat("In", 1.0f);  // a bool
    EXPECT_TRUE(e->log().Contains(LogLevel::Warning, "'In' is a bool, not a float"));
    EXPECT_FALSE(anim->GetBool("In"));
    anim->SetTrigger("In");
    EXPECT_FALSE(anim->GetBool("In"));
}

TEST_F(AnimatorTest, BoolsDriveTheFadeAndExitTimesChainStates) {
    e->Step(0.1);
    EXPECT_EQ(anim->currentStateName(), "Hidden");
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    anim->SetBool("In", true);
    e->Step(0.1);  // takes the transition; the new state starts at 0
    EXPECT_EQ(anim->currentStateName(), "FadeIn");
    EXPECT_NEAR(alpha, 0.0f, 1e-5f);
    // The step before took the transition and left FadeIn at 0. Five more of 0.1 s reach 0.5 of
    // the 1 s clip, and the next five its end.
    for (int i = 0; i < 5; ++i) e->Step(0.1);
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
    for (int i = 0; i < 5; ++i) e->Step(0.1);  // reaches normalised time 1: Shown
    EXPECT_EQ(anim->currentStateName(), "Shown");
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    anim->SetBool("Out", true);
    e->Step(0.1);
    EXPECT_EQ(anim->currentStateName(), "FadeOut");
    e->Step(0.25);
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
    e->Step(0.25);
    EXPECT_EQ(anim->currentStateName(), "Gone");
}

TEST_F(AnimatorTest, TriggerFiresOnceAndIsConsumed) {
    anim->SetTrigger("Flash");
    e->Step(0.1);
    EXPECT_EQ(anim->currentStateName(), "Flashed");
    EXPECT_FALSE(anim->IsTriggerSet("Flash"));
    // Puts the state back by hand. A trigger still set would send it to Flashed again on the next
    // step, because the any-state transition also applies to Hidden.
    anim->Play("Hidden");
    e->Step(0.1);
    EXPECT_EQ(anim->currentStateName(), "Hidden");  // not fired again
}

TEST_F(AnimatorTest, DeactivatingTheObjectReturnsToDefaultsWhileDisablingOnlyPauses) {
    anim->SetBool("In", true);
    e->Step(0.1);
    e->Step(0.3);
    ASSERT_EQ(anim->currentStateName(), "FadeIn");
    anim->set_enabled(false);
    e->Step(0.3);
    EXPECT_NEAR(anim->normalizedTime(), 0.3f, 1e-4f);  // paused, state kept
    anim->set_enabled(true);
    // Going inactive resets the parameters along with the state. Were "In" kept, the panel would
    // start fading in again as soon as it was stepped.
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_EQ(anim->currentStateName(), "Hidden");
    EXPECT_FALSE(anim->GetBool("In"));
}

TEST_F(AnimatorTest, ScaledTimeStopsAtTimeScaleZeroUnscaledRunsOn) {
    anim->SetBool("In", true);
    e->Step(0.1);
    e->time().set_timeScale(0);
    // With a zero scale the step adds no animation time, so FadeIn stays at 0; after the switch to
    // unscaled time the same 0.5 s counts in full.
    e->Step(0.5);
    EXPECT_NEAR(anim->normalizedTime(), 0.0f, 1e-5f);
    anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    e->Step(0.5);
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, PlayAndCrossFadeBlendBetweenStates) {
    // The blend starts inside the call, without a step. After 0.2 of 0.4 the two states weigh half
    // each, and the source remains the current state until the blend is complete.
    anim->CrossFade("Shown", 0.4f);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).name, "Shown");
    e->Step(0.2);
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);  // halfway between Hidden (0) and Shown (1)
    EXPECT_EQ(anim->currentStateName(), "Hidden");
    e->Step(0.2);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(anim->currentStateName(), "Shown");
    anim->Play("Nowhere");
    EXPECT_TRUE(e->log().Contains(LogLevel::Warning, "has no state 'Nowhere'"));
    EXPECT_EQ(anim->currentStateName(), "Shown");
}

TEST(AnimatorLayers, LaterLayersOverrideByTheirWeight) {
    auto e = animtest::QuietEngine();
    auto c = std::make_shared<AnimatorController>();
    auto low = Clip("Low", 1.0f);
    low->SetCurve("", "alpha", AnimationCurve::Constant(0));
    auto high = Clip("High", 1.0f);
    high->SetCurve("", "alpha", AnimationCurve::Constant(1));
    c->AddLayer("Base Layer").AddState("Low", low);
    AnimatorLayer& overlay = c->AddLayer("Overlay");
    // A later layer is mixed over the result below it by its weight: 0 * 0.75 + 1 * 0.25 = 0.25.
    // At weight 1 nothing of the base value remains.
    overlay.defaultWeight = 0.25f;
    overlay.AddState("High", high);
    Animator* a = e->CreateGameObject("a")->AddComponent<Animator>();
    a->set_controller(c);
    float alpha = -1;
    a->BindProperty("", "alpha", [&](float v) { alpha = v; });
    e->Step(0.1);
    EXPECT_NEAR(alpha, 0.25f, 1e-5f);
    EXPECT_EQ(a->GetLayerIndex("Overlay"), 1);
    a->SetLayerWeight(1, 1.0f);
    e->Step(0.1);
    EXPECT_NEAR(alpha, 1.0f, 1e-5f);
    a->SetLayerWeight(0, 0.0f);  // the base layer always plays fully
    EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1.0f);
    EXPECT_EQ(a->currentStateName(1), "High");
}

TEST(AnimatorDamping, DampedFloatIsCriticallyDampedTowardsTheTarget) {
    auto e = animtest::QuietEngine();
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("Forward");
    c->AddLayer().AddState("Idle");
    Animator* a;
    {
        Engine::BuildScope b(*e);
        a = e->CreateGameObject("a")->AddComponent<Animator>();
        a->set_controller(c);
    }
    // A second value is run by hand through math::SmoothDamp with the same target, smoothing time
    // and step. The parameter must match it on each frame, so the animator has to carry a velocity
    // from one damped call to the next.
    float prev = 0.0f, vel = 0.0f, reference = 0.0f;
    for (int i = 0; i < 60; ++i) {
        a->SetFloat("Forward", 1.0f, 0.1f, 1.0f / 60);
        reference = math::SmoothDamp(reference, 1.0f, vel, 0.1f, 1.0f / 60);
        float v = a->GetFloat("Forward");
        EXPECT_GE(v, prev);      // rises monotonically
        EXPECT_LE(v, 1.0f);      // never overshoots
        EXPECT_FLOAT_EQ(v, reference);
        prev = v;
    }
    EXPECT_GT(prev, 0.99f);
    // After one time constant the spring has covered most of the way but not all of it.
    a->SetFloat("Forward", 0.0f);
    float v = 0;
    // Six frames make 0.1 s, the smoothing time itself. The undamped call above set the value
    // straight to 0, so this is a new rise from there.
    for (int i = 0; i < 6; ++i) a->SetFloat("Forward", 1.0f, 0.1f, 1.0f / 60), v = a->GetFloat("Forward");
    EXPECT_GT(v, 0.4f);
    EXPECT_LT(v, 0.9f);
}

TEST(AnimatorExitTime, ExitTimesBelowOneComeRoundEveryLoop) {
    auto e = animtest::QuietEngine();
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("Go");
    auto loop = Clip("Loop", 1.0f);
    AnimatorLayer& l = c->AddLayer();
    l.AddState("Run", loop);
    l.AddState("Stop", loop);
    // Both are needed at once: the condition must hold when the loop passes its half-way point. Go
    // is set at 1.0, after the pass at 0.5, so the change waits for 1.5 and must not happen at
    // 1.25.
    l.AddTransition("Run", "Stop").If("Go").ExitTime(0.5f);
    Animator* a;
    {
        Engine::BuildScope b(*e);
        a = e->CreateGameObject("a")->AddComponent<Animator>();
        a->set_controller(c);
    }
    e->StepFrames(4, 0.25);  // nt 1.0; passed 0.5 without the condition
    EXPECT_EQ(a->currentStateName(), "Run");
    a->SetBool("Go", true);
    e->Step(0.25);  // nt 1.25: still waiting for the exit point
    EXPECT_EQ(a->currentStateName(), "Run");
    e->Step(0.25);  // nt 1.5
    EXPECT_EQ(a->currentStateName(), "Stop");
}

TEST(AnimatorData, ControllerFromJsonBuildsLayersAndReportsFaults) {
    auto e = animtest::QuietEngine();
    auto walk = animtest::MoveClip("Walk", 2.0f);
    std::vector<std::string> errors;
    auto j = nlohmann::json::parse(R"({
      "parameters": [{"name": "Forward", "type": "float"}, {"name": "Go", "type": "trigger"},
                     {"name": "Bad", "type": "vector"}],
      "layers": [{"name": "Base Layer", "default": "Moving",
        "states": [{"name": "Idle"},
                   {"name": "Moving", "motion": {"blend": "1d", "parameter": "Forward",
                      "children": [{"motion": null, "threshold": 0}, {"motion": "Walk", "threshold": 1}]}},
                   {"name": "Lost", "motion": "Fly"}],
        "transitions": [{"from": "Moving", "to": "Idle", "conditions": [{"mode": "if", "parameter": "Go"}],
                         "duration": 0.1}]}]})");
    // Faults are collected and do not stop the build: the parameter of unknown type is reported
    // first, then the missing clip, and the rest of the controller still works.
    auto c = AnimatorController::FromJson(j, {walk}, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Bad"), std::string::npos);
    EXPECT_NE(errors[1].find("no clip named 'Fly'"), std::string::npos);
    Animator* a;
    {
        Engine::BuildScope b(*e);
        a = e->CreateGameObject("a")->AddComponent<Animator>();
        a->set_controller(c);
    }
    // The named default beats the order of listing, in which Idle comes first, and it holds before
    // any step.
    EXPECT_EQ(a->currentStateName(), "Moving");
    a->SetTrigger("Go");
    // The first step takes the transition with the blend at 0, the second brings it to 0.05 s and
    // the third to its full 0.1 s.
    e->Step(0.05);
    EXPECT_TRUE(a->IsInTransition(0));
    e->Step(0.05);
    EXPECT_TRUE(a->IsInTransition(0));
    e->Step(0.05);  // the 0.1 s blend has run
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST(AnimatorData, BrokenTransitionsAreDroppedWithAWarning) {
    auto e = animtest::QuietEngine();
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("B");
    AnimatorLayer& l = c->AddLayer();
    l.AddState("A");
    l.AddTransition("A", "Missing").If("B");
    l.AddTransition("A", "A").If("Unknown");
    Animator* a = e->CreateGameObject("a")->AddComponent<Animator>();
    // Transitions are checked when the controller is set, so the warnings are there before any
    // step. Had the first one been kept, setting B would try to leave A.
    a->set_controller(c);
    EXPECT_TRUE(e->log().Contains(LogLevel::Warning, "names a missing state"));
    EXPECT_TRUE(e->log().Contains(LogLevel::Warning, "unknown parameter 'Unknown'"));
    a->SetBool("B", true);
    e->Step(0.1);
    EXPECT_EQ(a->currentStateName(), "A");
}

// Without a controller the parameter call and the step have no effect: the state name is empty and
// the state info is marked as not valid.
TEST(AnimatorData, AnimatorWithoutControllerIsInert) {
    auto e = animtest::QuietEngine();
    Animator* a = e->CreateGameObject("a")->AddComponent<Animator>();
    a->SetBool("In", true);
    e->Step(0.1);
    EXPECT_EQ(a->currentStateName(), "");
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).valid);
}

}  // namespace
