/*
 * Moves an object by a fresh random offset each frame and takes the offset away at the end. Shake
 * only stores the power and the time; LateUpdate finds the centre through restPosition, draws the
 * offset and writes the position. Settle restores the object when time runs out or the component
 * is disabled.
 */
#include "plugins/camerafx/CameraShake.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace plugins {

void CameraShake::Shake(float power, float duration) {
    if (!std::isfinite(power) || !std::isfinite(duration) || power < 0.0f) {
        engine().log().Warning("Camera shake on " + name() + " ignored: power and duration must be numbers, power 0 or more");
        return;
    }
    power_ = power;
    remaining_ = duration;
    // A duration of zero or less ends a running shake at once.
    if (remaining_ <= 0.0) Settle();
}

glm::vec3 CameraShake::restPosition() const {
    const glm::vec3 p = transform()->position();
    // Compared with a tolerance: a parented transform gives back its position with rounding.
    return applied_ && glm::distance(p, written_) < 1e-4f ? rest_ : p;
}

void CameraShake::LateUpdate() {
    if (!applied_ && remaining_ <= 0.0) return;
    const double dt = engine().time().deltaTime();
    if (dt <= 0.0) return;
    if (remaining_ <= engine::Time::kEpsilon) {
        Settle();
        return;
    }
    rest_ = restPosition();
    const glm::vec3 rest = rest_;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // The square root spreads the points evenly over the disc: with power 2, a draw of 0.25 gives
    // radius 1, as the inner half-radius holds a quarter of the area.
    const float r = power_ * std::sqrt(unit(random_));
    const float a = 2.0f * engine::math::kPi * unit(random_);
    offset_ = glm::vec3(r * std::cos(a), r * std::sin(a), 0.0f);
    written_ = rest + offset_;
    transform()->set_position(written_);
    applied_ = true;
    remaining_ -= dt;
}

void CameraShake::OnDisable() {
    remaining_ = 0.0;
    Settle();
}

void CameraShake::Settle() {
    remaining_ = 0.0;
    if (!applied_) return;
    transform()->set_position(restPosition());
    applied_ = false;
    offset_ = glm::vec3(0.0f);
}

}  // namespace plugins
