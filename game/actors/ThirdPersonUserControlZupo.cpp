/*
 * Gathers input in two rhythms: Update catches the jump press, and FixedUpdate builds the move and
 * passes both to the character's Move. m_Jump carries the press from one to the other.
 */
#include "game/actors/ThirdPersonUserControlZupo.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ThirdPersonCharacterZupo.h"

namespace game {

void ThirdPersonUserControlZupo::Awake() { m_Character = GetComponent<ThirdPersonCharacterZupo>(); }

void ThirdPersonUserControlZupo::Update() {
    // A press lasts one frame and may fall between physics steps, so it is held until FixedUpdate
    // uses it; the early return also keeps the lunge to once per jump.
    if (m_Jump) return;
    m_Jump = engine().service<engine::Input>().GetButtonDown("Jump");
    if (!m_Jump) return;
    // A jump also lunges forward; the rise itself comes from the motor, on the ground only.
    if (auto* rb = GetComponent<engine::Rigidbody>())
        rb->AddForce(transform()->forward() * 500.0f, engine::ForceMode::Acceleration);
}

void ThirdPersonUserControlZupo::FixedUpdate() {
    auto& input = engine().service<engine::Input>();
    const float h = takeHorizontalInput ? input.GetAxis("Horizontal") : 0.0f;
    float v = input.GetAxis("Vertical");
    const bool crouch = input.GetKey("C");

    glm::vec3 move;
    if (engine::Transform* cam = m_Cam.get()) {
        // Dropping the height and normalizing again keeps walking speed the same however far the
        // camera looks down.
        m_CamForward = engine::math::Normalized(glm::vec3(1.0f, 0.0f, 1.0f) * cam->forward());
        // The move always points forwards here, so v = -1 becomes 0.6; the character's
        // OnAnimatorMove reads the stick's sign itself to send the body backwards.
        if (!takeHorizontalInput) v = engine::math::Clamp(std::abs(v), 0.0f, 0.6f);
        move = v * m_CamForward + h * cam->right();
    } else {
        move = v * glm::vec3(0.0f, 0.0f, 1.0f) + h * glm::vec3(1.0f, 0.0f, 0.0f);
    }
    m_Move = move;
    if (ThirdPersonCharacterZupo* character = m_Character.get()) character->Move(move, crouch, m_Jump);
    m_Jump = false;
}

}  // namespace game
