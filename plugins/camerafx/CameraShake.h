#pragma once
// Shakes its object: Shake(power, duration) moves it, on every frame of scaled time for
// `duration` seconds, to a random point inside a circle of radius `power` around where it would
// otherwise stand, in the world x-y plane (its z never changes). When the time is up the object
// is put back where it would stand and the shake ends. A new shake replaces a running one.
//
// The shake undoes its own offset before adding the next, so it works on a camera that nothing
// else moves as well as on one that another behaviour places every frame: if the object was
// moved since the shake last wrote it, that new place is the centre.
//
// Frames with no game time (paused) leave the object still. The random sequence comes from
// `seed`, so a run replays exactly.
#include <cstdint>
#include <random>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace plugins {

class CameraShake : public engine::Behaviour {
    ENGINE_TYPE(CameraShake)
public:
    std::uint32_t seed = 7;

    void Shake(float power, float duration);
    bool shaking() const { return remaining_ > 0.0; }
    // Where the object would stand without the shake.
    glm::vec3 restPosition() const;

    void Awake() override { random_.seed(seed); }
    void LateUpdate() override;

protected:
    void OnDisable() override;

private:
    void Settle();
    std::mt19937 random_;
    float power_ = 0.0f;
    double remaining_ = 0.0;
    glm::vec3 offset_{0.0f};   // applied now
    glm::vec3 rest_{0.0f};     // the centre it was applied around, kept exactly
    glm::vec3 written_{0.0f};  // the position the shake left
    bool applied_ = false;
};

}  // namespace plugins
