#pragma once
// Keeps a screen-space widget over a point of the world as the main camera moves and zooms: the
// level buttons stay on their places of the map while the player pans it.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace game {

class MapPin : public engine::Behaviour {
    ENGINE_TYPE(MapPin)
public:
    glm::vec3 worldPosition{0.0f};

    // Late, so the camera has moved for the frame.
    void LateUpdate() override;
};

}  // namespace game
