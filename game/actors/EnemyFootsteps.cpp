/*
 * Plays one step clip per foot event, and stays silent when the source or that foot's clip is
 * absent.
 */
#include "game/actors/EnemyFootsteps.h"

#include "engine/audio/AudioSource.h"

namespace game {

void EnemyFootsteps::LeftFoot() {
    if (engine::AudioSource* s = source.get(); s && left) s->PlayOneShot(left, volume);
}

void EnemyFootsteps::RightFoot() {
    if (engine::AudioSource* s = source.get(); s && right) s->PlayOneShot(right, volume);
}

}  // namespace game
