#include "game/menus/MapPin.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

void MapPin::LateUpdate() {
    engine::Camera* cam = engine::Camera::main(engine());
    if (!cam) return;
    const glm::vec3 screen = cam->WorldToScreenPoint(worldPosition);
    // UI objects live in screen pixels; the layout takes this position back as the widget's own.
    transform()->set_position(glm::vec3(screen.x, screen.y, 0.0f));
}

}  // namespace game
