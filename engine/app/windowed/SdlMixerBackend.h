#pragma once
// Plays the Audio service's voices on the sound device through SDL_mixer: clips from WAV or OGG
// files read through the asset reader, decoded once and kept, one mixer channel per voice. The service decides which voices
// live (priorities, the global pause, lengths); this only starts, stops, holds and sets volumes.
// Decoding (with the change of rate) takes milliseconds, so it runs on background threads: a
// scene's sounds are decoded as it loads (Preload), and a voice whose sound is still being decoded
// starts at the next frame's beginning at the latest (Update), so that no frame stops for it.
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
    void Preload(const std::vector<std::string>& clipPaths) override;
    void Update() override;

    int playingChannels() const;

private:
    SdlMixerBackend(Log& log, std::shared_ptr<const platform::AssetSource> assets);
    struct Job;
    // The decoded sound, decoding it here (or waiting for its thread) when it is not yet.
    Mix_Chunk* ChunkFor(const std::string& path);
    void Decode(const std::vector<std::string>& paths);
    bool Decoded(const std::string& path) const;
    void Play(const VoiceStart& v, Mix_Chunk* chunk);
    int ChannelOf(int voice) const;

    Log& log_;
    std::shared_ptr<const platform::AssetSource> assets_;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: the file could not be decoded (reported once)
    std::vector<int> voiceOnChannel_;           // 0: free
    std::vector<VoiceStart> waiting_;           // started while their sound was being decoded
    std::map<std::string, std::pair<Job*, size_t>> decoding_;
    std::vector<std::unique_ptr<Job>> jobs_;
};

}  // namespace engine::gfx
