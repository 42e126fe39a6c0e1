/*
 * Moves one transform back and forth by interpolating between two markers. Their positions are
 * read again every frame, but the leg's length is measured once in Start.
 */
#include "game/actors/UpDownMovement.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace game {

void UpDownMovement::Start() {
    startTime = static_cast<float>(engine().time().time());
    // With moveThisObject set, this replaces whatever objectToUse held before.
    if (moveThisObject) objectToUse = transform();
    if (pointA && pointB)
        journeyLength = glm::distance(pointA->transform()->position(), pointB->transform()->position());
}

void UpDownMovement::Update() {
    engine::Transform* moved = objectToUse.get();
    if (!moved || !pointA || !pointB) return;
    const float now = static_cast<float>(engine().time().time());
    // Distance comes from the time since the leg began, not from summed steps: at speed 2 over a
    // length of 10, 2.5 seconds give 5 and a fraction of 0.5.
    distCovered = (now - startTime) * moveSpeed;
    // Two end points in one place: the object stays there (and flips every frame).
    fracJourney = journeyLength > 0.0f ? distCovered / journeyLength : 1.0f;
    const glm::vec3 a = pointA->transform()->position(), b = pointB->transform()->position();
    const glm::vec3 from = reverseMove ? b : a, to = reverseMove ? a : b;
    const float t = std::clamp(fracJourney, 0.0f, 1.0f);
    moved->set_position(from + (to - from) * t);
    const glm::vec3 p = moved->position();
    if (glm::distance(p, b) == 0.0f || glm::distance(p, a) == 0.0f) {
        reverseMove = !reverseMove;
        startTime = now;
    }
}

}  // namespace game
