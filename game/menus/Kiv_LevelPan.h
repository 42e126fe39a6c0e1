#pragma once
// Pans and zooms the level map's orthographic main camera: one finger (or the mouse) drags the
// map so the world point first touched stays under the finger, two fingers pinch to zoom, the
// scroll wheel zooms; the size is kept inside [zoomOutMin, zoomOutMax] on every frame. With
// LimitToMap the camera (looking straight down, +Z up on the screen) stops where the map's picture
// ends: the view never shows past [MapMin, MapMax] (x and z), and a view larger than the map is
// centred on it.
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
    bool LimitToMap = false;
    glm::vec2 MapMin{0.0f};  // x, z
    glm::vec2 MapMax{0.0f};

    void Update() override;

    // Orthographic size becomes clamp(size - increment, zoomOutMin, zoomOutMax).
    void zoom(float increment);

private:
    engine::Camera* MainCamera();
    void KeepOnMap(engine::Camera& cam);
    bool warnedNoCamera = false;
};

}  // namespace game
