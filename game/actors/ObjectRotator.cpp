/*
 * Writes a running angle over one saved Euler component; that axis's starting angle is replaced,
 * not added to: 350 plus 20 gives 10.
 */
#include "game/actors/ObjectRotator.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace game {

void ObjectRotator::Awake() { OriginalRotate = transform()->localEulerAngles(); }

void ObjectRotator::Update() {
    rotateDegree = std::fmod(rotateDegree + RotarSpeed * static_cast<float>(engine().time().deltaTime()), 360.0f);
    glm::vec3 e = OriginalRotate;
    e[static_cast<int>(RotateAxis)] = rotateDegree;
    transform()->set_localEulerAngles(e);
}

}  // namespace game
