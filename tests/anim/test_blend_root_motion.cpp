/*
 * Checks blend weights on bare trees first, then root motion, transitions and events on an
 * Animator that an engine steps frame by frame. The motor tests share one controller: parameters
 * set on the Animator choose the state and the blend, the blend mixes the clips' root motion, and
 * the result moves the body unless a behaviour takes it over. Parameters have to be set before the
 * step that should see them. Expected distances follow from clip speed times stepped time.
 */
#include <gtest/gtest.h>

#include "AnimTestKit.h"
#include "engine/math/Euler.h"

using namespace engine;
using animtest::Clip;
using animtest::MoveClip;

namespace {

// Looks a parameter up without inserting it; a name absent from the map reads as 0.
float P(const std::unordered_map<std::string, float>& m, const std::string& n) {
    auto it = m.find(n);
    return it == m.end() ? 0.0f : it->second;
}

TEST(BlendTreeWeights, OneDimensionalBlendsTheSurroundingPairAndClampsOutside) {
    BlendTree t;
    t.parameterX = "x";
    // Weights come back in the order the children were added, not by threshold. At x = 0.25 the
    // neighbours are a (0) and b (0.5), halfway apart, so child 0 and child 2 get 0.5 each and c,
    // child 1, gets 0.
    t.Add1D(Clip("a", 1), 0.0f).Add1D(Clip("c", 1), 1.0f).Add1D(Clip("b", 1), 0.5f);  // thresholds out of order
    struct Case {
        float x;
        std::vector<float> w;
    } cases[] = {{-1.0f, {1, 0, 0}}, {0.0f, {1, 0, 0}}, {0.25f, {0.5f, 0, 0.5f}},
                 {0.75f, {0, 0.5f, 0.5f}}, {1.0f, {0, 1, 0}}, {3.0f, {0, 1, 0}}};
    for (const Case& c : cases) {
        auto w = t.ChildWeights([&](const std::string&) { return c.x; });
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(w[i], c.w[i], 1e-5f) << "x=" << c.x << " child " << i;
    }
}

TEST(BlendTreeWeights, TwoDimensionalIsExactAtChildrenAndSumsToOne) {
    BlendTree t;
    t.type = BlendTree::Type::Cartesian2D;
    t.parameterX = "x";
    t.parameterY = "y";
    std::vector<glm::vec2> pts{{0, 0}, {0, 1}, {-1, 0}, {1, 0}, {0.5f, 0.5f}};
    for (auto& p : pts) t.Add2D(Clip("c", 1), p);
    for (size_t i = 0; i < pts.size(); ++i) {
        std::unordered_map<std::string, float> m{{"x", pts[i].x}, {"y", pts[i].y}};
        auto w = t.ChildWeights([&](const std::string& n) { return P(m, n); });
        for (size_t j = 0; j < pts.size(); ++j) EXPECT_NEAR(w[j], i == j ? 1.0f : 0.0f, 1e-5f);
    }
    // The first point lies among the children; the other two lie outside them, where weights must
    // still be non-negative and sum to one.
    for (glm::vec2 p : {glm::vec2(0.3f, 0.2f), glm::vec2(-0.7f, 0.9f), glm::vec2(4, -3)}) {
        std::unordered_map<std::string, float> m{{"x", p.x}, {"y", p.y}};
        auto w = t.ChildWeights([&](const std::string& n) { return P(m, n); });
        float sum = 0;
        for (float x : w) {
            sum += x;
            EXPECT_GE(x, 0.0f);
        }
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
}

// The walking motor's state machine: "Grounded" blends idle/walk/run and turns by
// ("Turn", "Forward"); "Airborne" blends by "Jump" and "JumpLeg".
std::shared_ptr<AnimatorController> MotorController() {
    auto c = std::make_shared<AnimatorController>();
    // OnGround starts true, otherwise the first step would already begin the transition to
    // Airborne.
    c->AddFloat("Forward").AddFloat("Turn").AddBool("OnGround", true).AddFloat("Jump").AddFloat("JumpLeg");
    auto grounded = std::make_shared<BlendTree>();
    grounded->type = BlendTree::Type::Cartesian2D;
    grounded->parameterX = "Turn";
    grounded->parameterY = "Forward";
    auto turnLeft = Clip("TurnLeft", 1.0f);
    // The turn clips rotate on the spot, 90 degrees over their one second, with opposite signs for
    // left and right.
    turnLeft->SetRootMotion(glm::vec3(0), -90.0f);
    auto turnRight = Clip("TurnRight", 1.0f);
    turnRight->SetRootMotion(glm::vec3(0), 90.0f);
    // Each clip's speed is three times its Forward coordinate, which keeps blended speed linear:
    // Forward 0.25 lies halfway between idle and walk and gives 0.75. Changing one speed or
    // position alone breaks the proportionality test.
    grounded->Add2D(MoveClip("Idle", 0.0f), {0, 0})
        .Add2D(MoveClip("Walk", 1.5f), {0, 0.5f})
        .Add2D(MoveClip("Run", 3.0f), {0, 1})
        .Add2D(turnLeft, {-1, 0})
        .Add2D(turnRight, {1, 0});
    auto airborne = std::make_shared<BlendTree>();
    airborne->type = BlendTree::Type::Cartesian2D;
    airborne->parameterX = "JumpLeg";
    airborne->parameterY = "Jump";
    airborne->Add2D(Clip("Rise", 1), {0, 5}).Add2D(Clip("Fall", 1), {0, -5}).Add2D(Clip("LegL", 1), {-1, 0})
        .Add2D(Clip("LegR", 1), {1, 0});
    AnimatorLayer& l = c->AddLayer();
    // Added first because the layer starts in its first state, and the tests expect Grounded from
    // the first frame.
    l.AddState("Grounded", grounded);
    l.AddState("Airborne", airborne);
    l.AddState("Crouching", MoveClip("Crouch", 0.8f));
    // The two transitions test the same bool in opposite senses, so only one can apply at a time
    // and the layer settles on the state that matches OnGround.
    l.AddTransition("Grounded", "Airborne").IfNot("OnGround").Duration(0.1f);
    l.AddTransition("Airborne", "Grounded").If("OnGround").Duration(0.1f);
    return c;
}

// Sums the motion of each frame and, through its return value, decides whether the Animator still
// applies it: true means this behaviour has taken it. It must sit on the Animator's own object,
// where GetComponent looks.
struct MoveWatcher : Behaviour {
    ENGINE_TYPE(MoveWatcher)
public:
    bool takeOver = false;
    int calls = 0;
    glm::vec3 moved{0.0f};
    bool OnAnimatorMove() override {
        ++calls;
        moved += GetComponent<Animator>()->deltaPosition();
        return takeOver;
    }
};

struct MotorAnimator : ::testing::Test {
    std::unique_ptr<Engine> e = animtest::QuietEngine();
    GameObject* body = nullptr;
    Animator* anim = nullptr;
    MoveWatcher* watcher = nullptr;
    void SetUp() override {
        Engine::BuildScope b(*e);
        body = e->CreateGameObject("Robot");
        anim = body->AddComponent<Animator>();
        anim->set_controller(MotorController());
        watcher = body->AddComponent<MoveWatcher>();
    }
};

TEST_F(MotorAnimator, MovesBetweenGroundedAndAirborneOnItsConditions) {
    e->Step(1.0 / 60);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
    anim->SetBool("OnGround", false);
    anim->SetFloat("Jump", 4.0f);
    e->Step(1.0 / 60);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("Airborne"));
    e->StepFrames(6);  // the 0.1 s blend is over
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(anim->currentStateName(), "Airborne");
    anim->SetBool("OnGround", true);
    // Eight frames are about 0.133 s, enough for the frame that starts the transition and the 0.1
    // s blend.
    e->StepFrames(8);
    EXPECT_EQ(anim->currentStateName(), "Grounded");
}

TEST_F(MotorAnimator, RootMotionIsProportionalToForward) {
    for (float forward : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        // Back to the origin on every pass, so the position read below is this second's travel
        // alone.
        body->transform()->set_position(glm::vec3(0));
        anim->SetFloat("Forward", forward);
        e->StepFrames(60);  // one second
        glm::vec3 p = body->transform()->position();
        EXPECT_NEAR(p.z, 3.0f * forward, 1e-3f) << "Forward " << forward;
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(anim->velocity()), 3.0f * forward, 1e-3f);
    }
}

TEST_F(MotorAnimator, RootMotionFollowsTheBodysHeadingAndTurnsIt) {
    // A yaw of 90 degrees points the body's forward along world +X; half a second at speed 3 then
    // gives x = 1.5.
    body->transform()->set_eulerAngles(glm::vec3(0, 90, 0));
    anim->SetFloat("Forward", 1.0f);
    e->StepFrames(30);
    EXPECT_NEAR(body->transform()->position().x, 1.5f, 1e-3f);  // forward is +X
    anim->SetFloat("Forward", 0.0f);
    anim->SetFloat("Turn", 1.0f);
    e->StepFrames(60);
    // One second of the right turn adds 90 degrees to the starting 90.
    EXPECT_NEAR(body->transform()->eulerAngles().y, 180.0f, 0.05f);
}

TEST_F(MotorAnimator, BehaviourThatTakesTheMotionStopsTheDefault) {
    watcher->takeOver = true;
    anim->SetFloat("Forward", 1.0f);
    e->StepFrames(60);
    EXPECT_EQ(watcher->calls, 60);
    // The watcher receives the full 3 units while the transform stays put, so the motion is
    // computed even when it isn't applied.
    EXPECT_NEAR(watcher->moved.z, 3.0f, 1e-3f);
    EXPECT_EQ(body->transform()->position(), glm::vec3(0));
    watcher->takeOver = false;
    // Now the watcher declines the motion, yet the body must still not move, because applying it
    // is switched off. The count goes from 60 to 70.
    anim->applyRootMotion = false;
    e->StepFrames(10);
    EXPECT_EQ(watcher->calls, 70);  // still told
    EXPECT_EQ(body->transform()->position(), glm::vec3(0));
}

TEST_F(MotorAnimator, PlaybackSpeedScalesTimeAndMotion) {
    anim->SetFloat("Forward", 1.0f);
    anim->speed = 0.5f;
    e->StepFrames(60);
    // Sixty frames at half speed play 0.5 s: 3.0 * 0.5 = 1.5 units, and half of the one-second
    // loop.
    EXPECT_NEAR(body->transform()->position().z, 1.5f, 1e-3f);
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-3f);
}

TEST_F(MotorAnimator, UpperBodyLayerWithoutRootMotionKeepsTheLegsMoving) {
    // A second layer that only poses the arms, at full weight, over a running body.
    auto c = std::make_shared<AnimatorController>(*MotorController());
    c->AddBool("Aim");
    auto aim = Clip("Aim", 1.0f);
    aim->SetCurve("Arm", "localEulerAngles.x", AnimationCurve::Constant(-80.0f));
    AnimatorLayer& upper = c->AddLayer("UpperBody");
    // A state without a clip: the layer poses nothing until Aim is set.
    upper.AddState("Empty");
    upper.AddState("Aim", aim);
    upper.AddTransition("Empty", "Aim").If("Aim");
    // The name must match the curve's path, "Arm", and the parent must be the animated body.
    GameObject* arm = e->CreateGameObject("Arm", body);
    // The controller goes in before the parameters, since Aim exists only in this one.
    anim->set_controller(c);
    anim->SetFloat("Forward", 1.0f);
    anim->SetBool("Aim", true);
    e->StepFrames(60);
    EXPECT_EQ(anim->currentStateName(1), "Aim");
    EXPECT_NEAR(body->transform()->position().z, 3.0f, 1e-3f);
    // The angle reads back in the range 0 to 360, so -80 becomes 280.
    EXPECT_NEAR(arm->transform()->localEulerAngles().x, 280.0f, 1e-3f);
}

struct Footsteps : Behaviour {
    ENGINE_TYPE(Footsteps)
    ENGINE_OPERATIONS(Footsteps, LeftFoot, Hit)
public:
    std::vector<std::string> heard;
    // The frame number is stored too, so the test pins down when the event arrived and not just
    // that it did.
    void LeftFoot() { heard.push_back("left@" + std::to_string(engine().time().frameCount())); }
    void Hit(int amount) { heard.push_back("hit " + std::to_string(amount)); }
};

TEST(AnimatorEvents, EventsFireOncePerPassAsMessages) {
    auto e = animtest::QuietEngine();
    auto walk = MoveClip("Walk", 1.0f, 1.0f);
    walk->AddEvent(0.5f, "LeftFoot").AddEvent(0.0f, "Hit", 30).AddEvent(0.75f, "NobodyListens");
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer().AddState("Walk", walk);
    Footsteps* f;
    {
        Engine::BuildScope b(*e);
        GameObject* g = e->CreateGameObject("g");
        g->AddComponent<Animator>()->set_controller(c);
        f = g->AddComponent<Footsteps>();
    }
    // Steps of 0.25 s land exactly on the event times: 0.5 s is frame 2 and 1.5 s is frame 6,
    // while the event at 0 fires at the start, at 1 s and at 2 s.
    e->StepFrames(8, 0.25);  // two loops
    // An event fires in the frame whose playback reaches its time; one at 0 also at each loop's end.
    EXPECT_EQ(f->heard, (std::vector<std::string>{"hit 30", "left@2", "hit 30", "left@6", "hit 30"}));
    // Playback passes 0.75 twice, but the missing receiver is logged once.
    EXPECT_EQ(e->log().Count("'NobodyListens'"), 1);
}

}  // namespace
