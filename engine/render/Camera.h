#pragma once
// A view into the scene: perspective (vertical fieldOfView in degrees) or orthographic
// (orthographicSize = half the view's height in world units), looking along its object's +Z with
// +Y up. Its pixel rectangle is its viewport rectangle (0..1) of the screen.
//
// Points: viewport coordinates are 0..1 from the bottom left of the camera's rectangle, screen
// coordinates are pixels from the bottom left of the screen; in both, z is the distance in world
// units in front of the camera along its forward axis. The screen's centre at depth d is the
// camera's position plus d times its forward.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Ray.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
    ENGINE_TYPE(Camera)
public:
    float fieldOfView = 60.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;                      // cameras draw from low to high depth
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height as fractions of the screen
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    unsigned cullingMask = ~0u;

    // x, y, width, height in screen pixels.
    glm::vec4 pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the point (parallel to forward when orthographic).
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

    // For the renderer, in the graphics library's convention (view looks down -Z, clip z -1..1).
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    // The first enabled camera on an active object tagged "MainCamera", in load order; null when none.
    static Camera* main(Engine& engine);
    // Enabled cameras on active objects, by depth (then load order).
    static std::vector<Camera*> allCameras(Engine& engine);

private:
    float SafeFov() const;
    float SafeSize() const;
};

}  // namespace engine
