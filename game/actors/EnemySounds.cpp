/*
 * Turns a sound name into an asset path, "enemy_shot" becoming "sounds/enemy_shot.wav", and loads
 * that asset if it exists or creates a clip otherwise.
 */
#include "game/actors/EnemySounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace game::enemies {

std::shared_ptr<engine::AudioClip> Sound(engine::Engine& e, const std::string& name, double seconds) {
    const std::string asset = "sounds/" + name + ".wav";
    if (e.resources().AssetExists(asset)) return engine::AudioClip::Load(name, e.resources().assets(), asset, seconds);
    return engine::AudioClip::Create(name, seconds);
}

}  // namespace game::enemies
