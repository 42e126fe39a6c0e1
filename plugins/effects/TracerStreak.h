#pragma once
// Draws a fast-moving object (a bullet) as a glowing streak: its mesh is stretched along its
// forward to the distance it covers in `seconds` of flight (at least as long as it is wide, at
// most maxLength), so a bullet at 60 m/s reads as a tracer line, not a dot. The object's owner
// moves it in physics steps and keeps it facing its flight (the projectile pool does), so the
// speed is measured step by step, after the owner's move (owners are made before what they move). Needs a MeshFilter on its object; its
// first frame after being enabled shows it round, since it has not moved yet.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class MeshFilter;
}

namespace effects {

class TracerStreak : public engine::Behaviour {
    ENGINE_TYPE(TracerStreak)
public:
    float seconds = 0.04f;
    float maxLength = 4.0f;

    float length() const { return length_; }

protected:
    void OnEnable() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::MeshFilter> filter_;
    glm::vec3 last_{0.0f};
    float width_ = 0.0f;  // the mesh's size across, as its owner set it
    float length_ = 0.0f;
};

}  // namespace effects
