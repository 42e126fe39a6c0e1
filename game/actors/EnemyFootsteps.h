#pragma once
// An enemy robot's footsteps: its walk clip's "LeftFoot" and "RightFoot" events play a quiet
// step where it walks (heard only nearby), so a patrol can be heard coming round a corner.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class EnemyFootsteps : public engine::Behaviour {
    ENGINE_TYPE(EnemyFootsteps)
    ENGINE_OPERATIONS(EnemyFootsteps, LeftFoot, RightFoot)
public:
    engine::Ref<engine::AudioSource> source;
    std::shared_ptr<engine::AudioClip> left, right;
    float volume = 0.35f;

    void LeftFoot();
    void RightFoot();
};

}  // namespace game
