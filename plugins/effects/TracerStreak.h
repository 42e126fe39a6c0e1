#pragma once
// Draws a fast-moving object (a bullet) as a glowing streak: its mesh is stretched along its
// forward to the distance it covers in `seconds` of flight (at least as long as it is wide, at
// most maxLength), so a bullet at 60 m/s reads as a tracer line, not a dot. The object's owner
// moves it in physics steps and keeps it facing its flight (the projectile pool does), and
// calls Follow after each move, so the speed is measured step by step with no hook of its own
// per bullet. Its first step after being enabled shows it round, since it has not moved yet.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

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
    // Stretches `filter` (the MeshFilter on this object) for the step of `dt` seconds that has
    // just moved the object to `now`.
    void Follow(engine::MeshFilter& filter, const glm::vec3& now, float dt);

protected:
    void OnEnable() override;

private:
    glm::vec3 last_{0.0f};
    float width_ = 0.0f;  // the mesh's size across, as its owner set it
    float length_ = 0.0f;
};

}  // namespace effects
