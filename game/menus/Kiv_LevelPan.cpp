/*
 * Each frame turns pointer input into movement and zoom of the main camera. Update looks the
 * camera up afresh and does nothing without one; pinch and wheel both go through zoom, while a
 * drag moves the camera directly. KeepOnMap runs last because it needs the frame's final position
 * and orthographicSize.
 */
#include "game/menus/Kiv_LevelPan.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace game {


engine::Camera* Kiv_LevelPan::MainCamera() {
    engine::Camera* cam = engine::Camera::main(engine());
    if (!cam && !warnedNoCamera) {
        warnedNoCamera = true;
        engine().log().Warning("Kiv_LevelPan: there is no main camera to move");
    }
    return cam;
}

void Kiv_LevelPan::Update() {
    engine::Camera* cam = MainCamera();
    if (!cam) return;
    engine::Input& input = engine().service<engine::Input>();
    auto worldAt = [cam](glm::vec2 screen) { return cam->ScreenToWorldPoint(glm::vec3(screen, 0.0f)); };

    if (input.GetMouseButtonDown(0)) touchStart = worldAt(input.mousePosition());

    if (input.touchCount() == 2) {
        const engine::Touch t0 = input.GetTouch(0);
        const engine::Touch t1 = input.GetTouch(1);
        const glm::vec2 prev0 = t0.position - t0.deltaPosition;
        const glm::vec2 prev1 = t1.position - t1.deltaPosition;
        const float before = glm::length(prev0 - prev1);
        const float now = glm::length(t0.position - t1.position);
        // Fingers going from 200 to 250 units apart give an increment of 0.5, so a size of 5
        // becomes 4.5 and the map looks larger.
        zoom((now - before) * 0.01f);
    } else if (input.GetMouseButton(0)) {
        const glm::vec3 offset = touchStart - worldAt(input.mousePosition());
        cam->transform()->set_position(cam->transform()->position() + offset);
    }
    zoom(input.GetAxis("Mouse ScrollWheel"));
    KeepOnMap(*cam);
}

void Kiv_LevelPan::KeepOnMap(engine::Camera& cam) {
    if (!LimitToMap) return;
    const float halfHeight = cam.orthographicSize, halfWidth = halfHeight * cam.aspect();
    auto keep = [](float at, float lo, float hi, float half) {
        // With lo 0, hi 100 and half 20 the centre stays in 20..80; with half 60 it is put at 50.
        // The first test also keeps std::clamp from getting a low bound above its high one.
        return hi - lo <= 2.0f * half ? (lo + hi) * 0.5f : std::clamp(at, lo + half, hi - half);
    };
    glm::vec3 p = cam.transform()->position();
    const glm::vec3 kept{keep(p.x, MapMin.x, MapMax.x, halfWidth), p.y, keep(p.z, MapMin.y, MapMax.y, halfHeight)};
    if (kept != p) cam.transform()->set_position(kept);
}

void Kiv_LevelPan::zoom(float increment) {
    engine::Camera* cam = MainCamera();
    if (!cam) return;
    // The limits are put in order first, since std::clamp is undefined when its low bound is above
    // its high one.
    const float lo = std::min(zoomOutMin, zoomOutMax);
    const float hi = std::max(zoomOutMin, zoomOutMax);
    cam->orthographicSize = std::clamp(cam->orthographicSize - increment, lo, hi);
}

}  // namespace game
