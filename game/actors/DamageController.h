#pragma once
// A physical contact with something tagged "Beam" lowers the slider of the object tagged
// "Slider" by 10. Other contacts, and a scene without such a slider, change nothing.
#include "engine/core/Behaviour.h"

namespace game {

class DamageController : public engine::Behaviour {
    ENGINE_TYPE(DamageController)
public:
    static constexpr float kBeamDamage = 10.0f;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
