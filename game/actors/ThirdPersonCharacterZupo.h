#pragma once
// The walking robot's motor: turns the move its input reader hands over each physics step into
// turning, jumping, crouching and the animator's parameters, and turns the animation's root
// motion into the body's velocity while it stands on the ground.
//
// The animator's state machine must have a state "Grounded" on layer 0 (jumps start only there)
// and the parameters "Forward", "Turn", "OnGround", "Jump", "JumpLeg" and "Crouch" (the crouched
// states: the capsule is small).
#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class ThirdPersonUserControlZupo;

class ThirdPersonCharacterZupo : public engine::Behaviour {
    ENGINE_TYPE(ThirdPersonCharacterZupo)
public:
    float m_MovingTurnSpeed = 360.0f;
    float m_StationaryTurnSpeed = 180.0f;
    float m_JumpPower = 12.0f;
    float m_GravityMultiplier = 2.0f;
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1.0f;
    float m_AnimSpeedMultiplier = 1.0f;
    float m_GroundCheckDistance = 0.1f;

    // One motor step; called once per physics step by the input reader.
    void Move(glm::vec3 move, bool crouch, bool jump);

    bool isGrounded() const { return m_IsGrounded; }
    bool isCrouching() const { return m_Crouching; }
    float forwardAmount() const { return m_ForwardAmount; }
    float turnAmount() const { return m_TurnAmount; }
    glm::vec3 groundNormal() const { return m_GroundNormal; }

    void Awake() override;
    bool OnAnimatorMove() override;

private:
    static constexpr float k_Half = 0.5f;
    static constexpr float k_RisingSpeed = 0.5f;  // m/s upwards that counts as still rising
    void CheckGroundStatus();
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool crouch, bool jump);
    void HandleAirborneMovement();
    void ScaleCapsuleForCrouching(bool crouch);
    bool HeadRoomBlocked() const;
    void UpdateAnimator(glm::vec3 move);
    bool TakesHorizontalInput() const;

    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::Animator> m_Animator;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0.1f;
    float m_TurnAmount = 0.0f;
    float m_ForwardAmount = 0.0f;
    glm::vec3 m_GroundNormal{0.0f, 1.0f, 0.0f};
    float m_CapsuleHeight = 0.0f;
    glm::vec3 m_CapsuleCenter{0.0f};
    engine::Ref<engine::CapsuleCollider> m_Capsule;
    bool m_Crouching = false;
    engine::Ref<ThirdPersonUserControlZupo> tpu;
};

}  // namespace game
