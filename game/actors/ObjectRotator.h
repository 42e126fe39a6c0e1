#pragma once
// Turns its object about one local axis at `RotarSpeed` degrees a second, keeping the other two
// of the Euler angles it had when created. The angle counts in -360..360 (its sign follows the
// speed's) and wraps at a whole turn.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace game {

enum class Axis { X = 0, Y = 1, Z = 2 };

class ObjectRotator : public engine::Behaviour {
    ENGINE_TYPE(ObjectRotator)
public:
    Axis RotateAxis = Axis::X;
    float RotarSpeed = 0.0f;
    float rotateDegree = 0.0f;
    glm::vec3 OriginalRotate{0.0f};

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace game
