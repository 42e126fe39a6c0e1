#pragma once
// The walking robot's input reader: every frame it watches for a jump press, every physics step
// it builds the move from "Horizontal"/"Vertical" (relative to the camera when one is set, else
// to the world), key C held for crouching, and hands it to the motor on the same object.
// With takeHorizontalInput off (the robot's aim mode) sideways input is ignored and walking is
// limited to 60 %, pulling back walking backwards.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class ThirdPersonCharacterZupo;

class ThirdPersonUserControlZupo : public engine::Behaviour {
    ENGINE_TYPE(ThirdPersonUserControlZupo)
public:
    bool takeHorizontalInput = true;
    engine::Ref<engine::Transform> m_Cam;

    glm::vec3 lastMove() const { return m_Move; }
    bool jumpPending() const { return m_Jump; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    engine::Ref<ThirdPersonCharacterZupo> m_Character;
    glm::vec3 m_CamForward{0.0f, 0.0f, 1.0f};
    glm::vec3 m_Move{0.0f};
    bool m_Jump = false;
};

}  // namespace game
