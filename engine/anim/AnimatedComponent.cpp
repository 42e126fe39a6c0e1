/*
 * Ties a component to the animation step: attaching draws the next creation number, enabling
 * registers it, and disabling or detaching removes it, doing nothing when the service is not
 * found.
 */
#include "engine/anim/AnimatedComponent.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"

namespace engine {

void AnimatedComponent::OnAttached() { sequence_ = engine().service<AnimationSystem>().nextSequence_++; }

void AnimatedComponent::OnDetached() {
    if (auto* s = engine().findService<AnimationSystem>()) s->Remove(this);
}

void AnimatedComponent::OnEnable() { engine().service<AnimationSystem>().Add(this); }

void AnimatedComponent::OnDisable() {
    if (auto* s = engine().findService<AnimationSystem>()) s->Remove(this);
}

}  // namespace engine
