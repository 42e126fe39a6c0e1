#pragma once
// Turns the sky steadily: the sky material's "_Rotation" is the game's seconds since start times
// `speed`, in degrees (it keeps growing past 360; the sky wraps it).
#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class Material;
}

namespace game {

class RotateSkyBox : public engine::Behaviour {
    ENGINE_TYPE(RotateSkyBox)
public:
    std::shared_ptr<engine::Material> myMatSky;
    float speed = 1.0f;

protected:
    void Update() override;
};

}  // namespace game
