/*
 * Converts points between world, viewport and screen space, builds picking rays and the renderer's
 * matrices, and finds the enabled cameras of a scene. The screen conversions are chains through
 * viewport space, and all of them take their size from pixelRect, which reads the current Screen
 * on each call. Settings are sanitised at the point of use, so the public fields keep what was
 * written to them.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Settings that would divide by zero or fold the view are read as the nearest sane value.
constexpr float kMinDepth = 1e-6f;

}  // namespace

float Camera::SafeFov() const { return std::isfinite(fieldOfView) ? math::Clamp(fieldOfView, 1e-3f, 179.0f) : 60.0f; }

// A negative size passes through with its sign; zero, tiny and non-finite sizes become 1e-6.
float Camera::SafeSize() const {
    return std::isfinite(orthographicSize) && std::abs(orthographicSize) > 1e-6f ? orthographicSize : 1e-6f;
}

// Both edges are clamped before the size is taken, so a rectangle hanging off the screen is cut,
// not moved. On an 800 pixel wide screen, x 0.75 with width 0.5 gives x 600 and width 200.
glm::vec4 Camera::pixelRect() const {
    const Screen& s = engine().service<Screen>();
    const float w = static_cast<float>(s.width()), h = static_cast<float>(s.height());
    const float x0 = math::Clamp01(rect.x), y0 = math::Clamp01(rect.y);
    const float x1 = math::Clamp01(rect.x + rect.z), y1 = math::Clamp01(rect.y + rect.w);
    return {x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().z)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().w)); }

float Camera::aspect() const {
    const glm::vec4 r = pixelRect();
    // An empty rectangle counts as square, which keeps the divisions by the aspect finite.
    return r.w > 0 && r.z > 0 ? r.z / r.w : 1.0f;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Transform* t = transform();
    // Only rotation and position are undone; the object's scale plays no part in the view.
    const glm::vec3 local = glm::inverse(t->rotation()) * (world - t->position());
    const float a = aspect();
    if (orthographic) {
        const float size = SafeSize();
        return {0.5f + local.x / (2.0f * size * a), 0.5f + local.y / (2.0f * size), local.z};
    }
    // With a 60 degree view tanHalf is about 0.577, so at depth 10 the top edge lies 5.77 units up
    // and maps to 0.5 + 5.77 / 11.54 = 1.
    const float tanHalf = std::tan(SafeFov() * 0.5f * math::Deg2Rad);
    float z = local.z;
    // Only the divisor is kept away from zero. The returned z is the true depth, negative for
    // points behind the camera.
    if (std::abs(z) < kMinDepth) z = z < 0 ? -kMinDepth : kMinDepth;
    return {0.5f + local.x / (2.0f * z * tanHalf * a), 0.5f + local.y / (2.0f * z * tanHalf), local.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& v) const {
    const float a = aspect();
    glm::vec3 local;
    if (orthographic) {
        const float size = SafeSize();
        local = {(v.x - 0.5f) * 2.0f * size * a, (v.y - 0.5f) * 2.0f * size, v.z};
    } else {
        // The inverse of WorldToViewportPoint: a perspective offset grows with v.z, so at depth 0
        // every viewport point lands on the camera itself.
        const float tanHalf = std::tan(SafeFov() * 0.5f * math::Deg2Rad);
        local = {(v.x - 0.5f) * 2.0f * v.z * tanHalf * a, (v.y - 0.5f) * 2.0f * v.z * tanHalf, v.z};
    }
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
    const glm::vec4 r = pixelRect();
    return {r.z > 0 ? (s.x - r.x) / r.z : 0.0f, r.w > 0 ? (s.y - r.y) / r.w : 0.0f, s.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    const glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& v) const {
    const glm::vec3 nearPoint = ViewportToWorldPoint({v, nearClipPlane});
    if (orthographic) return {nearPoint, transform()->forward()};
    // Through a point one unit out rather than from the camera: stays valid with a near plane of 0.
    const glm::vec3 far = ViewportToWorldPoint({v, 1.0f});
    return {nearPoint, glm::normalize(far - transform()->position())};
}

Ray Camera::ScreenPointToRay(const glm::vec2& s) const {
    return ViewportPointToRay(glm::vec2(ScreenToViewportPoint({s, 0.0f})));
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    // The engine looks along +Z and the graphics library along -Z, so z is flipped after the move
    // into camera space.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    // A far plane not beyond the near one would give a zero or inverted depth range, so it is put
    // one unit behind the near plane.
    const float n = nearClipPlane, f = farClipPlane > nearClipPlane ? farClipPlane : nearClipPlane + 1.0f;
    if (orthographic) {
        const float size = SafeSize();
        return glm::ortho(-size * a, size * a, -size, size, n, f);
    }
    // Perspective depth needs a near plane above zero; the orthographic branch takes nearClipPlane
    // as it is.
    return glm::perspective(SafeFov() * math::Deg2Rad, a, std::max(n, kMinDepth), f);
}

Camera* Camera::main(Engine& engine) {
    Camera* found = nullptr;
    engine.ForEachWithTag("MainCamera", false, [&](GameObject& g) {
        for (Camera* c : g.GetComponents<Camera>())
            if (c->enabled()) {
                found = c;
                return false;
            }
        return true;
    });
    return found;
}

std::vector<Camera*> Camera::allCameras(Engine& engine) {
    std::vector<Camera*> out;
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    // The stable sort keeps cameras of equal depth in the order they were found.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace engine
