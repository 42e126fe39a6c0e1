/*
 * Derives the angle from total time, not per-frame steps, so changing speed makes it jump.
 */
#include "game/actors/RotateSkyBox.h"

#include "engine/core/Engine.h"
#include "engine/render/Material.h"

namespace game {

void RotateSkyBox::Update() {
    if (myMatSky) myMatSky->SetFloat("_Rotation", static_cast<float>(engine().time().time()) * speed);
}

}  // namespace game
