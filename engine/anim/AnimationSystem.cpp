/*
 * Keeps the enabled animated components sorted by creation number and evaluates them once per
 * animation step. Each gets scaled or real time by its own mode, and a failure in one is reported
 * without stopping the rest.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/AnimatedComponent.h"
#include "engine/core/Engine.h"

namespace engine {

void AnimationSystem::Add(AnimatedComponent* c) {
    auto it = std::lower_bound(active_.begin(), active_.end(), c,
                               [](const AnimatedComponent* a, const AnimatedComponent* b) {
                                   return a->sequence_ < b->sequence_;
                               });
    // Creation numbers are handed out once each, so the search lands on c itself if it is
    // registered, and adding it again does nothing.
    if (it != active_.end() && *it == c) return;
    active_.insert(it, c);
}

void AnimationSystem::Remove(AnimatedComponent* c) {
    auto it = std::find(active_.begin(), active_.end(), c);
    if (it != active_.end()) active_.erase(it);
}

void AnimationSystem::OnAnimate(double dt) {
    // A root-motion handler or an animation event may switch players on or off: walk a copy.
    snapshot_.assign(active_.begin(), active_.end());
    const float scaled = static_cast<float>(dt);
    const float unscaled = static_cast<float>(engine().time().unscaledDeltaTime());
    for (auto& r : snapshot_) {
        AnimatedComponent* c = r.get();
        // A player destroyed or switched off by an earlier one is skipped; one switched on during
        // the step waits for the next.
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            c->Evaluate(c->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
        } catch (...) {
            engine().ReportException("animation", c);
        }
    }
    snapshot_.clear();
}

}  // namespace engine
