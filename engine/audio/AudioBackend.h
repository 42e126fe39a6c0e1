#pragma once
// What plays the voices the Audio service decides on: a device (SDL_mixer) or nothing (the silent
// backend of headless runs and tests). The service owns timing, pausing and priorities; a backend
// only starts, stops, pauses and sets the volume of voices by id.
#include <string>
#include <vector>

namespace engine {

struct VoiceStart {
    int voice = 0;
    std::string clip;      // clip name
    std::string clipPath;  // file, when the clip has one
    std::string source;    // name of the object whose source plays it
    float volume = 1.0f;   // effective: source volume, one-shot scale, master volume, mute
    float pitch = 1.0f;
    bool loop = false;
    int priority = 128;  // 0 most important .. 256 least
    bool oneShot = false;
    bool paused = false;  // starts held (the global pause is on, or the source is paused)
};

enum class StopReason { Stopped, Ended, Dropped, Culled };

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Start(const VoiceStart& v) = 0;
    virtual void Stop(int voice, StopReason why) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // Sound files (clip paths) a scene may play: a device decodes them ahead, in the background.
    virtual void Preload(const std::vector<std::string>& /*clipPaths*/) {}
    // Once a frame, before anything of the frame plays.
    virtual void Update() {}
};

}  // namespace engine
