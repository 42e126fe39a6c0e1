/*
 * Multiplies the frame's turn on the right of the local rotation, so a tilted fan keeps spinning
 * about its own axis.
 */
#include "game/actors/LombFans.h"

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"

namespace game {

void LombFans::Update() {
    const float step = Speed * static_cast<float>(engine().time().deltaTime());
    transform()->set_localRotation(transform()->localRotation() * engine::math::AngleAxis(step, {0.0f, 0.0f, 1.0f}));
}

}  // namespace game
