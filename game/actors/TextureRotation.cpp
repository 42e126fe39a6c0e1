/*
 * Derives the offset from total elapsed time instead of adding up steps, so uneven frames cause no
 * drift.
 */
#include "game/actors/TextureRotation.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace game {

void TextureRotation::Update() {
    const float now = static_cast<float>(engine().time().time());
    offsetX = now * ScrollX;
    offsetY = now * ScrollY;
    if (auto* r = GetComponent<engine::Renderer>()) r->material()->mainTextureOffset = {offsetX, offsetY};
}

}  // namespace game
