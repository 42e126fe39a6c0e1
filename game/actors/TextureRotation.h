#pragma once
// Scrolls the main texture of its renderer's own material: the offset is the game's seconds
// since start times (`ScrollX`, `ScrollY`).
#include "engine/core/Behaviour.h"

namespace game {

class TextureRotation : public engine::Behaviour {
    ENGINE_TYPE(TextureRotation)
public:
    float ScrollX = 0.5f;
    float ScrollY = 0.5f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

protected:
    void Update() override;
};

}  // namespace game
