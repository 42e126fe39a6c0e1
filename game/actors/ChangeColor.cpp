/*
 * Recolours one renderer from a seeded random sequence; two objects with the same seed flash
 * alike.
 */
#include "game/actors/ChangeColor.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace game {

namespace {
// Takes hue in 0..1, where 1 wraps to 0. For h 0.5, s 1, v 1: c is 1, hp is 3 and x is 1, which
// gives {0, 1, 1}, cyan.
glm::vec3 HsvToRgb(float h, float s, float v) {
    const float c = v * s;
    const float hp = std::fmod(h * 6.0f, 6.0f);
    const float x = c * (1.0f - std::abs(std::fmod(hp, 2.0f) - 1.0f));
    glm::vec3 rgb(0.0f);
    if (hp < 1) rgb = {c, x, 0};
    else if (hp < 2) rgb = {x, c, 0};
    else if (hp < 3) rgb = {0, c, x};
    else if (hp < 4) rgb = {0, x, c};
    else if (hp < 5) rgb = {x, 0, c};
    else rgb = {c, 0, x};
    return rgb + glm::vec3(v - c);
}
}  // namespace

void ChangeColor::Awake() {
    rend = GetComponent<engine::Renderer>();
    rng_.seed(seed);
}

void ChangeColor::FixedUpdate() {
    engine::Renderer* r = rend.get();
    if (!r) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Drawn in the order h, s, v; another order changes the colours a seed gives.
    const float h = unit(rng_), s = unit(rng_), v = unit(rng_);
    r->material()->color = glm::vec4(HsvToRgb(h, s, v), 1.0f);
}

}  // namespace game
