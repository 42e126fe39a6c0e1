// Sampling clips the fast way (a key cursor per curve, curves tied to their targets once) must
// give exactly what a fresh search and a name lookup give, whatever order times come in and
// however the clips change under the player.
#include <gtest/gtest.h>

#include <vector>

#include "AnimTestKit.h"

using namespace engine;
using animtest::Clip;

namespace {

AnimationCurve Uneven() {
    return AnimationCurve({{0.0f, 1.0f}, {0.1f, 3.0f}, {0.15f, -2.0f}, {0.5f, 0.0f}, {0.9f, 8.0f}, {1.0f, 1.0f}});
}

TEST(CurveCursor, GivesTheSameValueAsASearchWhateverTheOrderOfTimes) {
    const AnimationCurve c = Uneven();
    struct Case {
        const char* what;
        std::vector<float> times;
    };
    const Case cases[] = {
        {"forward in frame steps", {0.0f, 0.016f, 0.033f, 0.05f, 0.066f, 0.083f, 0.1f, 0.116f, 0.133f, 0.15f, 0.3f}},
        {"round a loop and back to the start", {0.85f, 0.95f, 0.99f, 0.01f, 0.12f}},
        {"a long jump ahead, then back", {0.02f, 0.97f, 0.11f, 0.6f}},
        {"on the keys themselves", {0.1f, 0.15f, 0.5f, 0.9f, 0.15f, 0.0f, 1.0f}},
        {"outside the keys", {-1.0f, 0.5f, 2.0f, 0.95f, -0.5f}},
        {"frames inside one segment, then its ends", {0.2f, 0.3f, 0.45f, 0.15f, 0.96f, 0.99f, 1.0f, 0.0f, 0.01f}},
    };
    for (const Case& k : cases) {
        unsigned cursor = 0;
        for (float t : k.times) EXPECT_EQ(c.Evaluate(t, cursor), c.Evaluate(t)) << k.what << " at " << t;
    }
    // And the values are the curve's: halfway along two segments, and held past the ends.
    unsigned cursor = 0;
    EXPECT_FLOAT_EQ(c.Evaluate(0.05f, cursor), 2.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.7f, cursor), 4.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(5.0f, cursor), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(-5.0f, cursor), 1.0f);
    // A cursor left from a longer curve is no harm.
    unsigned stale = 1000;
    EXPECT_EQ(c.Evaluate(0.3f, stale), c.Evaluate(0.3f));
}

struct ClipSampling : ::testing::Test {
    std::unique_ptr<Engine> e = animtest::QuietEngine();
    GameObject* g = nullptr;
    GameObject* arm = nullptr;
    Animation* anim = nullptr;
    void SetUp() override {
        Engine::BuildScope b(*e);
        g = e->CreateGameObject("Robot");
        arm = e->CreateGameObject("Arm", g);
        anim = g->AddComponent<Animation>();
        anim->playAutomatically = false;
    }
};

TEST_F(ClipSampling, AClipEditedOrReplacedAfterItPlayedIsSampledAnew) {
    auto walk = Clip("Walk", 1.0f);
    walk->SetCurve("", "localPosition.y", AnimationCurve::Linear(0, 0, 1, 1));
    anim->AddClip(walk);
    anim->Play("Walk");
    e->Step(0.25);
    EXPECT_NEAR(g->transform()->localPosition().y, 0.25f, 1e-5f);

    // Curves added to the clip while it plays take part from the next frame.
    walk->SetCurve("Arm", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 2));
    walk->SetCurve("", "localPosition.y", AnimationCurve::Constant(7.0f));
    e->Step(0.25);
    EXPECT_NEAR(arm->transform()->localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(g->transform()->localPosition().y, 7.0f, 1e-5f);

    // A clip put in under the same name replaces it, curves and all.
    auto other = Clip("Walk", 1.0f);
    other->SetCurve("Arm", "localPosition.z", AnimationCurve::Constant(-3.0f));
    anim->AddClip(other);
    anim->Play("Walk");
    e->Step(0.1);
    EXPECT_NEAR(arm->transform()->localPosition().z, -3.0f, 1e-5f);
    EXPECT_NEAR(arm->transform()->localPosition().x, 1.0f, 1e-5f);  // no longer animated: left as it was
}

TEST_F(ClipSampling, ClipsListingTheirCurvesInAnotherOrderBlendPropertyByProperty) {
    auto a = Clip("A", 1.0f);
    a->SetCurve("", "localPosition.x", AnimationCurve::Constant(2.0f));
    a->SetCurve("Arm", "localPosition.y", AnimationCurve::Constant(4.0f));
    auto b = Clip("B", 1.0f);
    b->SetCurve("Arm", "localPosition.y", AnimationCurve::Constant(8.0f));
    b->SetCurve("Arm", "localPosition.z", AnimationCurve::Constant(5.0f));  // only B names it
    b->SetCurve("", "localPosition.x", AnimationCurve::Constant(6.0f));
    anim->AddClip(a);
    anim->AddClip(b);
    anim->Play("A");
    e->Step(0.1);
    anim->CrossFade("B", 1.0f);
    e->Step(0.25);  // B's weight 0.25, A's 0.75
    EXPECT_NEAR(g->transform()->localPosition().x, 3.0f, 1e-5f);
    EXPECT_NEAR(arm->transform()->localPosition().y, 5.0f, 1e-5f);
    EXPECT_NEAR(arm->transform()->localPosition().z, 5.0f, 1e-5f);  // the only clip naming it has it all
    e->StepFrames(10, 0.1);  // faded over: B alone
    EXPECT_NEAR(g->transform()->localPosition().x, 6.0f, 1e-5f);
    EXPECT_NEAR(arm->transform()->localPosition().y, 8.0f, 1e-5f);
}

}  // namespace

namespace {

TEST_F(ClipSampling, APoseThatHoldsStillMarksNothingMovedYetPutsBackWhatOthersMoved) {
    // A held rotation on the arm (as model files store it, four parts) and a held height.
    const glm::quat held = glm::normalize(glm::quat(0.9f, 0.1f, 0.3f, 0.2f));
    auto aim = Clip("Aim", 1.0f);
    aim->SetCurve("Arm", "localRotation.x", AnimationCurve::Constant(held.x));
    aim->SetCurve("Arm", "localRotation.y", AnimationCurve::Constant(held.y));
    aim->SetCurve("Arm", "localRotation.z", AnimationCurve::Constant(held.z));
    aim->SetCurve("Arm", "localRotation.w", AnimationCurve::Constant(held.w));
    aim->SetCurve("Arm", "localPosition.y", AnimationCurve::Constant(1.5f));
    anim->AddClip(aim);
    anim->Play("Aim");
    e->Step(0.1);
    const glm::quat first = arm->transform()->localRotation();
    EXPECT_NEAR(glm::dot(first, held), 1.0f, 1e-6f);
    const unsigned long version = arm->transform()->worldVersion();
    e->StepFrames(3, 0.1);
    EXPECT_EQ(arm->transform()->worldVersion(), version);  // nothing to draw again
    EXPECT_EQ(arm->transform()->localRotation(), first);

    // Moved by something else between frames, it is put back exactly.
    arm->transform()->set_localRotation(glm::quat(1, 0, 0, 0));
    arm->transform()->set_localPosition({0.0f, 9.0f, 0.0f});
    e->Step(0.1);
    EXPECT_EQ(arm->transform()->localRotation(), first);
    EXPECT_EQ(arm->transform()->localPosition().y, 1.5f);
}

}  // namespace

namespace {

// Targets are kept between frames: a part destroyed and made again under its name is found
// anew, and parts destroyed elsewhere change nothing for the ones still there.
TEST_F(ClipSampling, APartMadeAgainUnderItsNameIsAnimatedAgain) {
    const glm::quat turned = glm::normalize(glm::quat(0.8f, 0.0f, 0.6f, 0.0f));
    auto wave = Clip("Wave", 1.0f);
    wave->SetCurve("Arm", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 1));
    wave->SetCurve("Arm", "localRotation.x", AnimationCurve::Constant(turned.x));
    wave->SetCurve("Arm", "localRotation.y", AnimationCurve::Constant(turned.y));
    wave->SetCurve("Arm", "localRotation.z", AnimationCurve::Constant(turned.z));
    wave->SetCurve("Arm", "localRotation.w", AnimationCurve::Constant(turned.w));
    wave->SetCurve("", "localPosition.y", AnimationCurve::Linear(0, 0, 1, 2));
    anim->AddClip(wave);
    anim->Play("Wave");
    e->Step(0.25);
    EXPECT_NEAR(arm->transform()->localPosition().x, 0.25f, 1e-5f);

    e->Destroy(arm);
    e->Destroy(e->CreateGameObject("Elsewhere"));
    e->Step(0.25);  // the old arm goes at the end of this frame
    EXPECT_NEAR(g->transform()->localPosition().y, 1.0f, 1e-5f);
    GameObject* again = e->CreateGameObject("Arm", g);
    e->Step(0.25);
    EXPECT_NEAR(again->transform()->localPosition().x, 0.75f, 1e-5f);
    EXPECT_NEAR(glm::dot(again->transform()->localRotation(), turned), 1.0f, 1e-6f);
    EXPECT_NEAR(g->transform()->localPosition().y, 1.5f, 1e-5f);
}

// A clip naming one property twice (its curve list edited by hand) blends the two even when
// it plays alone.
TEST_F(ClipSampling, AClipNamingAPropertyTwiceAveragesItsCurves) {
    auto twice = Clip("Twice", 1.0f);
    twice->SetCurve("Arm", "localPosition.x", AnimationCurve::Constant(2.0f));
    twice->curves.push_back({"Arm", "localPosition.x", AnimationCurve::Constant(4.0f)});
    anim->AddClip(twice);
    anim->Play("Twice");
    e->Step(0.1);
    EXPECT_FLOAT_EQ(arm->transform()->localPosition().x, 3.0f);
}

}  // namespace
