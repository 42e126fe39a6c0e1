#pragma once
// Pans and zooms the level map's orthographic main camera: one finger (or the mouse) drags the
// map so the world point first touched stays under the finger, two fingers pinch to zoom, the
// scroll wheel zooms; the size is kept inside [zoomOutMin, zoomOutMax] on every frame.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {
class Camera;
}

namespace game {

class Kiv_LevelPan : public engine::Behaviour {
    ENGINE_TYPE(Kiv_LevelPan)
    ENGINE_OPERATIONS(Kiv_LevelPan, zoom)
public:

    glm::vec3 touchStart{0.0f};  // world point under the pointer when it last went down
    float zoomOutMin = 1.0f;
    float zoomOutMax = 8.0f;

    void Update() override;

    // Orthographic size becomes clamp(size - increment, zoomOutMin, zoomOutMax).
    void zoom(float increment);

private:
    engine::Camera* MainCamera();
    bool warnedNoCamera = false;
};

}  // namespace game
