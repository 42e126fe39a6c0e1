/*
 * Drives a walking body from one Move call per physics step. Move brings the wish into the body's
 * own space, checks the ground, turns, then jumps or falls, sizes the capsule and feeds the
 * animator. OnAnimatorMove closes the loop by turning the animation's displacement into velocity.
 * The steps share m_IsGrounded, m_GroundNormal and m_GroundCheckDistance, so their order matters.
 */
#include "game/actors/ThirdPersonCharacterZupo.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "game/actors/ThirdPersonUserControlZupo.h"

namespace game {

void ThirdPersonCharacterZupo::Awake() {
    m_Animator = GetComponent<engine::Animator>();
    m_Rigidbody = GetComponent<engine::Rigidbody>();
    m_Capsule = GetComponent<engine::CapsuleCollider>();
    tpu = GetComponent<ThirdPersonUserControlZupo>();
    if (engine::CapsuleCollider* c = m_Capsule.get()) {
        m_CapsuleHeight = c->height();
        m_CapsuleCenter = c->center();
    }
    if (engine::Rigidbody* rb = m_Rigidbody.get()) rb->set_constraints(engine::RigidbodyConstraints::FreezeRotation);
    // The check distance shrinks during a jump; this copy is what the fall restores.
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

bool ThirdPersonCharacterZupo::TakesHorizontalInput() const {
    const ThirdPersonUserControlZupo* input = tpu.get();
    return !input || input->takeHorizontalInput;
}

void ThirdPersonCharacterZupo::Move(glm::vec3 move, bool crouch, bool jump) {
    // Only longer moves are cut to length 1, so a half-pushed stick still walks slowly while a
    // diagonal gains no speed.
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    move = transform()->InverseTransformDirection(move);
    // Must come before the projection, which needs this step's ground normal, and before the
    // choice between grounded and airborne handling.
    CheckGroundStatus();
    move = engine::math::ProjectOnPlane(move, m_GroundNormal);
    // In the body's space z is forward and x is right, so this is the angle to the wanted
    // direction in radians: 0 straight ahead, about 1.57 for a move to the right, and 0 for no
    // move.
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;

    ApplyExtraTurnRotation();
    if (m_IsGrounded)
        HandleGroundedMovement(crouch, jump);
    else
        HandleAirborneMovement();
    ScaleCapsuleForCrouching(crouch);
    UpdateAnimator(move);
}

void ThirdPersonCharacterZupo::CheckGroundStatus() {
    engine::RaycastHit hit;
    // Starts 0.1 above the body's position, so a ray of 0.1 just reaches that position and the
    // 0.01 used while rising ends above it.
    const glm::vec3 from = transform()->position() + glm::vec3(0.0f, 0.1f, 0.0f);
    auto& physics = engine().service<engine::Physics>();
    const bool onGround = physics.Raycast(from, glm::vec3(0.0f, -1.0f, 0.0f), hit, m_GroundCheckDistance);
    m_GroundNormal = onGround ? hit.normal : glm::vec3(0.0f, 1.0f, 0.0f);
    m_IsGrounded = onGround;
    if (engine::Animator* a = m_Animator.get()) a->applyRootMotion = onGround;
}

void ThirdPersonCharacterZupo::ApplyExtraTurnRotation() {
    // The angle still to turn scales the rate, so the turn eases out as the body lines up. With
    // the default speeds, a move straight to the right on level ground has forward 0 and gives
    // about 1.57 * 180 = 283.
    const float turnSpeed = engine::math::Lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
    const float dt = static_cast<float>(engine().time().deltaTime());
    transform()->Rotate(glm::vec3(0.0f, m_TurnAmount * turnSpeed * dt, 0.0f));
}

void ThirdPersonCharacterZupo::HandleGroundedMovement(bool crouch, bool jump) {
    engine::Animator* a = m_Animator.get();
    engine::Rigidbody* rb = m_Rigidbody.get();
    if (!jump || crouch || !a || !rb || !a->GetCurrentAnimatorStateInfo(0).IsName("Grounded")) return;
    const glm::vec3 v = rb->velocity();
    rb->set_velocity({v.x, m_JumpPower, v.z});
    // Cleared at once so that the rest of this step, and OnAnimatorMove until the next ground
    // check, treat the body as airborne and leave the jump's velocity alone.
    m_IsGrounded = false;
    a->applyRootMotion = false;
    m_GroundCheckDistance = 0.1f;
}

void ThirdPersonCharacterZupo::HandleAirborneMovement() {
    engine::Rigidbody* rb = m_Rigidbody.get();
    if (!rb) return;
    const glm::vec3 g = engine().service<engine::Physics>().gravity();
    // Gravity times the multiplier, whatever the body weighs: as a force (newtons) the extra
    // pull would be divided by the robot's 80 kg and the robot would float twice as high.
    rb->AddForce(g * m_GravityMultiplier - g, engine::ForceMode::Acceleration);
    // A body still rising must not count as landed. "Rising" means faster than a resting body's
    // contact jitter: one that sits on the ground reads a vertical speed of 0 or a hair above it,
    // and with the short ray it could never land again.
    m_GroundCheckDistance = rb->velocity().y < k_RisingSpeed ? m_OrigGroundCheckDistance : 0.01f;
}

void ThirdPersonCharacterZupo::ScaleCapsuleForCrouching(bool crouch) {
    engine::CapsuleCollider* c = m_Capsule.get();
    if (!c) return;
    if (m_IsGrounded && crouch) {
        // Halve only on the first crouched step; Move runs every physics step and would otherwise
        // keep shrinking the capsule.
        if (!m_Crouching) {
            c->set_height(c->height() * k_Half);
            c->set_center(c->center() * k_Half);
        }
        m_Crouching = true;
        return;
    }
    // Reached when crouch is let go or the body is in the air. While something is overhead the
    // capsule stays as it is; once clear, the size saved in Awake is put back.
    if (HeadRoomBlocked()) {
        m_Crouching = true;
        return;
    }
    c->set_height(m_CapsuleHeight);
    c->set_center(m_CapsuleCenter);
    m_Crouching = false;
}

bool ThirdPersonCharacterZupo::HeadRoomBlocked() const {
    const engine::CapsuleCollider* c = m_Capsule.get();
    const engine::Rigidbody* rb = m_Rigidbody.get();
    if (!c || !rb) return false;
    // A sphere of half the capsule's radius is swept up from the feet. With radius 0.4 and
    // standing height 2, its centre travels from 0.2 to 2.0 above the body's position; triggers do
    // not block it.
    const float r = c->radius() * k_Half;
    const glm::vec3 from = rb->position() + glm::vec3(0.0f, r, 0.0f);
    engine::RaycastHit hit;
    return engine().service<engine::Physics>().SphereCast(from, r, glm::vec3(0.0f, 1.0f, 0.0f), hit,
                                                         m_CapsuleHeight - r, engine::layers::AllLayers,
                                                         engine::QueryTriggerInteraction::Ignore);
}

void ThirdPersonCharacterZupo::UpdateAnimator(glm::vec3 move) {
    engine::Animator* a = m_Animator.get();
    if (!a) return;
    const float dt = static_cast<float>(engine().time().deltaTime());
    a->SetFloat("Forward", m_ForwardAmount, 0.1f, dt);
    a->SetFloat("Turn", m_TurnAmount, 0.1f, dt);
    a->SetBool("OnGround", m_IsGrounded);
    // The crouched states (and their slower walk) follow the capsule, so a robot kept small
    // under a low ceiling stays crouched too.
    a->SetBool("Crouch", m_Crouching);
    const engine::Rigidbody* rb = m_Rigidbody.get();
    a->SetFloat("Jump", m_IsGrounded || !rb ? 0.0f : rb->velocity().y);

    const float cycle = a->GetCurrentAnimatorStateInfo(0).normalizedTime + m_RunCycleLegOffset;
    // The fractional part is the place within the current loop, whatever the number of loops
    // played. A normalized time of 3.5 plus the default offset 0.2 leaves 0.7, in the second half,
    // so JumpLeg gets the negative sign.
    const float r = cycle - std::floor(cycle);
    if (m_IsGrounded) a->SetFloat("JumpLeg", (r < k_Half ? 1.0f : -1.0f) * m_ForwardAmount);

    if (m_IsGrounded && glm::length(move) > 0.0f)
        a->speed = TakesHorizontalInput() ? m_AnimSpeedMultiplier : 0.8f;
    else
        a->speed = 1.0f;
}

bool ThirdPersonCharacterZupo::OnAnimatorMove() {
    engine::Animator* a = m_Animator.get();
    engine::Rigidbody* rb = m_Rigidbody.get();
    const float dt = static_cast<float>(engine().time().deltaTime());
    if (!m_IsGrounded || dt <= 0.0f || !a || !rb) return true;
    float scale = m_MoveSpeedMultiplier;
    if (!TakesHorizontalInput()) {
        // Aim mode: the walk plays forwards, the body goes the way the stick says at 70 %.
        scale *= engine().service<engine::Input>().GetAxisRaw("Vertical") > 0.0f ? 0.7f : -0.7f;
    }
    // Displacement over time gives speed: 0.05 in a step of 0.02 s is 2.5 per second. The vertical
    // speed is kept below, so gravity goes on acting; the guard above rules out a division by zero
    // time.
    const glm::vec3 v = a->deltaPosition() * scale / dt;
    rb->set_velocity({v.x, rb->velocity().y, v.z});
    return true;
}

}  // namespace game
