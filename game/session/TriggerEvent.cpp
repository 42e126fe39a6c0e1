/*
 * Passes an overlap on to onTriggerEnter's handlers only after checking this object's colliders,
 * then the other's tag.
 */
#include "game/session/TriggerEvent.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void TriggerEvent::OnTriggerEnter(engine::Collider& other) {
    bool ownTriggerOn = false;
    // One enabled trigger collider is enough, even beside solid or disabled ones.
    for (auto* c : gameObject()->GetComponents<engine::Collider>())
        ownTriggerOn = ownTriggerOn || (c->isTrigger() && c->isActiveAndEnabled());
    if (!ownTriggerOn) return;
    if (!tagFilter.empty()) {
        // A collider need not have a body, hence the null test below.
        engine::Rigidbody* body = other.attachedRigidbody();
        const bool tagged = other.gameObject()->CompareTag(tagFilter) ||
                            (body && body->gameObject()->CompareTag(tagFilter));
        if (!tagged) return;
    }
    onTriggerEnter.Invoke(*this);
}

}  // namespace game
