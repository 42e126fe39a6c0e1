#include "game/actors/RobotAnimation.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/BlendTree.h"

namespace game {

namespace {

std::shared_ptr<engine::AnimationClip> Clip(const char* name, float speed, float length = 1.0f) {
    auto c = std::make_shared<engine::AnimationClip>(name, length, engine::WrapMode::Loop);
    c->SetRootMotion(glm::vec3(0.0f, 0.0f, speed));
    return c;
}

}  // namespace

std::shared_ptr<engine::AnimatorController> MakeWalkingRobotController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddFloat("Forward").AddFloat("Turn").AddBool("OnGround", true).AddFloat("Jump").AddFloat("JumpLeg");
    // The combat layer's parameters.
    c->AddBool("Aim").AddBool("Shoot").AddTrigger("Stomp").AddTrigger("Stomp2");

    auto grounded = std::make_shared<engine::BlendTree>();
    grounded->type = engine::BlendTree::Type::Cartesian2D;
    grounded->parameterX = "Turn";
    grounded->parameterY = "Forward";
    grounded->Add2D(Clip("Idle", 0.0f), {0.0f, 0.0f})
        .Add2D(Clip("Walk", 1.6f, 1.1f), {0.0f, 0.5f})
        .Add2D(Clip("Run", 4.5f, 0.7f), {0.0f, 1.0f})
        .Add2D(Clip("TurnLeft", 0.0f), {-1.0f, 0.0f})
        .Add2D(Clip("TurnRight", 0.0f), {1.0f, 0.0f});

    auto airborne = std::make_shared<engine::BlendTree>();
    airborne->type = engine::BlendTree::Type::Cartesian2D;
    airborne->parameterX = "JumpLeg";
    airborne->parameterY = "Jump";
    airborne->Add2D(Clip("Rise", 0.0f), {0.0f, 5.0f})
        .Add2D(Clip("Fall", 0.0f), {0.0f, -5.0f})
        .Add2D(Clip("LegLeft", 0.0f), {-1.0f, 0.0f})
        .Add2D(Clip("LegRight", 0.0f), {1.0f, 0.0f});

    engine::AnimatorLayer& l = c->AddLayer();
    l.AddState("Grounded", grounded);
    l.AddState("Airborne", airborne);
    l.AddTransition("Grounded", "Airborne").IfNot("OnGround").Duration(0.1f);
    l.AddTransition("Airborne", "Grounded").If("OnGround").Duration(0.1f);
    return c;
}

}  // namespace game
