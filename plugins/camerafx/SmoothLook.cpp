#include "plugins/camerafx/SmoothLook.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Euler.h"
#include "engine/math/Mathf.h"

namespace plugins {

void SmoothLook::Reset() {
    base_ = transform()->rotation();
    yaw_ = pitch_ = shownYaw_ = shownPitch_ = 0.0f;
}

void SmoothLook::Update() {
    auto& input = engine().service<engine::Input>();
    yaw_ += input.GetAxis(xAxis) * sensitivityX;
    // Moving up looks up, which is a negative pitch.
    pitch_ = engine::math::Clamp(pitch_ - input.GetAxis(yAxis) * sensitivityY, minimumPitch, maximumPitch);

    const float dt = static_cast<float>(engine().time().unscaledDeltaTime());
    const float k = smoothTime > 0.0f ? 1.0f - std::exp(-dt / smoothTime) : 1.0f;
    shownYaw_ += (yaw_ - shownYaw_) * k;
    shownPitch_ += (pitch_ - shownPitch_) * k;

    // Yaw about the world's up, then pitch about the turned right axis.
    const glm::quat yawQ = engine::math::AngleAxis(shownYaw_, glm::vec3(0, 1, 0));
    const glm::quat pitchQ = engine::math::AngleAxis(shownPitch_, glm::vec3(1, 0, 0));
    transform()->set_rotation(yawQ * base_ * pitchQ);
}

}  // namespace plugins
