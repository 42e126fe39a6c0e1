#pragma once
// A light. A directional light shines along its object's forward (+Z) everywhere; point and spot
// lights reach `range` metres, a spot within spotAngle degrees of its forward.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
    ENGINE_TYPE(Light)
public:
    LightType type = LightType::Directional;
    glm::vec4 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
};

}  // namespace engine
