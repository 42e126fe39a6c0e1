#pragma once
// Plays the Audio service's voices on the sound device through SDL_mixer: clips from WAV or OGG
// files read through the asset reader, decoded once and kept, one mixer channel per voice. The service decides which voices
// live (priorities, the global pause, lengths); this only starts, stops, holds and sets volumes.
// SDL_mixer has no per-channel pitch, so pitch changes how long the service lets a voice live but
// not how it sounds.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/Assets.h"

struct Mix_Chunk;

namespace engine {
class Log;
}

namespace engine::gfx {

class SdlMixerBackend : public AudioBackend {
public:
    // Null with the reason when there is no sound device.
    static std::unique_ptr<SdlMixerBackend> Open(Log& log, std::shared_ptr<const platform::AssetSource> assets,
                                                 std::string* error);
    ~SdlMixerBackend() override;

    void Start(const VoiceStart& v) override;
    void Stop(int voice, StopReason why) override;
    void SetPaused(int voice, bool paused) override;
    void SetVolume(int voice, float volume) override;

    int playingChannels() const;

private:
    SdlMixerBackend(Log& log, std::shared_ptr<const platform::AssetSource> assets)
        : log_(log), assets_(std::move(assets)) {}
    Mix_Chunk* ChunkFor(const std::string& path);
    int ChannelOf(int voice) const;

    Log& log_;
    std::shared_ptr<const platform::AssetSource> assets_;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: the file could not be decoded (reported once)
    std::vector<int> voiceOnChannel_;           // 0: free
};

}  // namespace engine::gfx
