#pragma once
// How each kind of effect looks: the particle systems one pooled effect carries, made once when
// the effect is, and the bursts it emits each time it is shown. Tuned by eye in the window.
#include <vector>

#include "engine/core/Object.h"
#include "plugins/effects/Effects.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace effects {

// Adds the kind's particle systems as children of `root`, in the order Burst expects them.
std::vector<engine::Ref<engine::ParticleSystem>> BuildLooks(engine::Engine& engine, engine::GameObject* root,
                                                            EffectKind kind);
// Sizes the systems for `scale` and emits one burst; a plume starts emitting steadily instead.
void ShowLooks(const std::vector<engine::Ref<engine::ParticleSystem>>& systems, EffectKind kind, float scale);

}  // namespace effects
