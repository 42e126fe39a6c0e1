#include "game/actors/RobotAnimation.h"

#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/BlendTree.h"

namespace game {

namespace {

constexpr std::string_view kUpperBody = "Hips/Waist/Torso";

// A looping clip without curves: it moves the body along z at the given speed but poses no joint.
std::shared_ptr<engine::AnimationClip> Clip(const char* name, float speed, float length = 1.0f) {
    auto c = std::make_shared<engine::AnimationClip>(name, length, engine::WrapMode::Loop);
    c->SetRootMotion(glm::vec3(0.0f, 0.0f, speed));
    return c;
}

void AddParameters(engine::AnimatorController& c) {
    // OnGround starts true; otherwise the machine would leave for Airborne before the motor has
    // reported its first ground check.
    c.AddFloat("Forward").AddFloat("Turn").AddBool("OnGround", true).AddFloat("Jump").AddFloat("JumpLeg");
    c.AddBool("Crouch");
    // The combat layer's parameters.
    c.AddBool("Aim").AddBool("Shoot").AddTrigger("Stomp").AddTrigger("Stomp2");
}

// The states of layer 0 that every robot shares, given its motions.
void AddBaseLayer(engine::AnimatorController& c, engine::Motion grounded, engine::Motion airborne,
                  engine::Motion crouch, engine::Motion stomp, engine::Motion stomp2) {
    engine::AnimatorLayer& l = c.AddLayer();
    l.AddState("Grounded", std::move(grounded));
    l.AddState("Airborne", std::move(airborne));
    l.AddState("Crouching", std::move(crouch));
    l.AddState("Stomp", std::move(stomp));
    l.AddState("Stomp2", std::move(stomp2));
    // These start from any state, so a stomp can also interrupt a jump, a crouch or the other
    // stomp.
    l.AddAnyStateTransition("Stomp").If("Stomp").Duration(0.1f);
    l.AddAnyStateTransition("Stomp2").If("Stomp2").Duration(0.1f);
    // The stomp states are left out on purpose of the list: losing the ground during a stomp does
    // not cut it short.
    for (const char* from : {"Grounded", "Crouching"}) l.AddTransition(from, "Airborne").IfNot("OnGround").Duration(0.1f);
    l.AddTransition("Airborne", "Grounded").If("OnGround").Duration(0.1f);
    l.AddTransition("Grounded", "Crouching").If("Crouch").Duration(0.15f);
    l.AddTransition("Crouching", "Grounded").IfNot("Crouch").Duration(0.15f);
    // An exit time of 1.0 is the end of the clip, so the stomp plays out in full. It returns to
    // Grounded in every case, and the transitions above then lead on to Airborne or Crouching if
    // needed.
    for (const char* from : {"Stomp", "Stomp2"}) l.AddTransition(from, "Grounded").ExitTime(1.0f).Duration(0.15f);
}

// A copy of a clip without its root motion and events (stepping on the spot).
std::shared_ptr<engine::AnimationClip> InPlace(const engine::AnimationClip& clip, const char* name) {
    auto c = std::make_shared<engine::AnimationClip>(clip);
    c->name = name;
    c->rootVelocityX = c->rootVelocityY = c->rootVelocityZ = c->rootAngularVelocityY = {};
    // Without this the copy would go on calling the walk's footstep methods.
    c->events.clear();
    return c;
}

// A copy that moves only the torso, head and arms.
std::shared_ptr<engine::AnimationClip> UpperBodyOnly(const engine::AnimationClip& clip) {
    auto c = InPlace(clip, "");
    c->name = clip.name + "UpperBody";
    // The character after the prefix must be a slash or the end, so "Hips/Waist/Torso/Head" stays
    // while a sibling such as "Hips/Waist/TorsoPlate" goes, as do the hips and legs.
    std::erase_if(c->curves, [](const engine::PropertyCurve& pc) {
        const std::string_view p = pc.path;
        return !(p.starts_with(kUpperBody) && (p.size() == kUpperBody.size() || p[kUpperBody.size()] == '/'));
    });
    return c;
}

std::shared_ptr<engine::AnimationClip> WithHit(const engine::AnimationClip& clip, float at, const char* function,
                                               float amount) {
    auto c = std::make_shared<engine::AnimationClip>(clip);
    // Played once, so the hit event cannot come round again in a second loop. The function name
    // must be one of the operations PlayerController lists, and the amount is passed to it as its
    // argument.
    c->wrapMode = engine::WrapMode::Once;
    c->AddEvent(at, function, engine::Value(amount));
    return c;
}

}  // namespace

std::shared_ptr<engine::AnimatorController> MakeRobotController(const engine::Model& model) {
    auto clip = [&](const char* name) -> std::shared_ptr<engine::AnimationClip> {
        // Hands out a fresh copy on each call, so callers may edit the result.
        if (engine::ClipPtr c = model.FindClip(name)) return std::make_shared<engine::AnimationClip>(*c);
        // A model without the clip still gets every state, standing still.
        return std::make_shared<engine::AnimationClip>(name, 1.0f);
    };
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = model.name;
    AddParameters(*c);

    auto walk = clip("Walk");
    // Turn runs across and Forward upwards: (0, 0.75) lies halfway between Walk and Run. The turns
    // reuse the walk without its root motion, so the robot steps round without travelling.
    auto grounded = std::make_shared<engine::BlendTree>();
    grounded->type = engine::BlendTree::Type::Cartesian2D;
    grounded->parameterX = "Turn";
    grounded->parameterY = "Forward";
    grounded->Add2D(clip("Idle"), {0.0f, 0.0f})
        .Add2D(walk, {0.0f, 0.5f})
        .Add2D(clip("Run"), {0.0f, 1.0f})
        .Add2D(InPlace(*walk, "TurnLeft"), {-1.0f, 0.0f}, 0.7f)
        .Add2D(InPlace(*walk, "TurnRight"), {1.0f, 0.0f}, 0.7f);

    auto airborne = std::make_shared<engine::BlendTree>();
    // At a vertical speed of 0, the top of a jump, both clips count half; beyond 3 either way one
    // plays alone.
    airborne->type = engine::BlendTree::Type::Simple1D;
    airborne->parameterX = "Jump";
    // "Jump" is the vertical speed: the tuck while rising, arms out while falling.
    airborne->Add1D(clip("Fall"), -3.0f).Add1D(clip("Jump"), 3.0f);

    // Crouched, the stick walks low and slow: the crouch-walk's own root motion moves the body.
    auto crouched = std::make_shared<engine::BlendTree>();
    // Forward 0.25 mixes the two evenly, and above 0.5 the crouch-walk gets no faster.
    crouched->type = engine::BlendTree::Type::Simple1D;
    crouched->parameterX = "Forward";
    crouched->Add1D(clip("Crouch"), 0.0f).Add1D(clip("CrouchWalk"), 0.5f);

    AddBaseLayer(*c, grounded, airborne, crouched,
                 WithHit(*clip("Stomp"), RobotStompTiming::kStompHit, "Damage", RobotStompTiming::kStompDamage),
                 WithHit(*clip("Stomp2"), RobotStompTiming::kStomp2Hit, "Damage1", RobotStompTiming::kStomp2Damage));

    engine::AnimatorLayer& upper = c->AddLayer("UpperBody");
    // The layer always has full weight; its "Empty" state has no motion, so it adds no pose until
    // Aim is set.
    upper.defaultWeight = 1.0f;
    upper.AddState("Empty");
    upper.AddState("Aim", UpperBodyOnly(*clip("Aim")));
    upper.AddState("Shoot", UpperBodyOnly(*clip("Shoot")));
    upper.AddTransition("Empty", "Aim").If("Aim").Duration(0.15f);
    // Shoot can be reached only through Aim, so setting the Shoot parameter alone does nothing
    // here.
    upper.AddTransition("Aim", "Shoot").If("Shoot").Duration(0.05f);
    upper.AddTransition("Shoot", "Aim").IfNot("Shoot").Duration(0.1f);
    for (const char* from : {"Aim", "Shoot"}) upper.AddTransition(from, "Empty").IfNot("Aim").Duration(0.2f);
    return c;
}

std::shared_ptr<engine::AnimatorController> MakeWalkingRobotController() {
    auto c = std::make_shared<engine::AnimatorController>();
    // Aim and Shoot exist here too, although no state uses them, so the combat layer can set them
    // on either robot.
    AddParameters(*c);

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
    airborne->type = engine::BlendTree::Type::Simple1D;
    airborne->parameterX = "Jump";
    airborne->Add1D(Clip("Fall", 0.0f), -3.0f).Add1D(Clip("Rise", 0.0f), 3.0f);

    // These clips move nothing, but their lengths still time the stomp: the hit event must fall
    // within them, and their end brings back Grounded.
    auto stomp = std::make_shared<engine::AnimationClip>("Stomp", 1.2f, engine::WrapMode::Once);
    auto stomp2 = std::make_shared<engine::AnimationClip>("Stomp2", 1.4f, engine::WrapMode::Once);
    auto crouched = std::make_shared<engine::BlendTree>();
    crouched->type = engine::BlendTree::Type::Simple1D;
    crouched->parameterX = "Forward";
    crouched->Add1D(Clip("Crouch", 0.0f), 0.0f).Add1D(Clip("CrouchWalk", 0.9f, 1.2f), 0.5f);
    AddBaseLayer(*c, grounded, airborne, crouched, WithHit(*stomp, RobotStompTiming::kStompHit, "Damage", RobotStompTiming::kStompDamage),
                 WithHit(*stomp2, RobotStompTiming::kStomp2Hit, "Damage1", RobotStompTiming::kStomp2Damage));
    return c;
}

}  // namespace game
