#pragma once
// The gameplay scene's sounds.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"

namespace game {

struct SFX_Objects {
    std::vector<engine::Ref<engine::GameObject>> BGMusicLoops;  // all deactivated when the level ends
    std::shared_ptr<engine::AudioClip> LevelCompleteSFX;
    std::shared_ptr<engine::AudioClip> LevelFailedSFX;
    engine::Ref<engine::GameObject> CountDown;  // active during the last 15 seconds
    std::shared_ptr<engine::AudioClip> TextSound;
};

}  // namespace game
