#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void RenderWorld::Register(ParticleSystem* p) { particles_.push_back(Ref<ParticleSystem>(p)); }

void RenderWorld::Unregister(ParticleSystem* p) {
    std::erase_if(particles_, [p](const Ref<ParticleSystem>& r) { return !r || r.get() == p; });
}

void RenderWorld::OnRender() {
    const Time& time = engine().time();
    for (size_t i = 0; i < particles_.size(); ++i) {
        ParticleSystem* p = particles_[i].get();
        if (!p || !p->isActiveAndEnabled()) continue;
        p->Simulate(p->useUnscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
    }
}

}  // namespace engine
