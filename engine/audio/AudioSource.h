#pragma once
// Plays clips on its object. Play starts the clip (from the top, again if it is playing); a
// one-shot plays a clip over whatever else the source plays, at a volume scale. Playback runs on
// real (unscaled) time, so a frozen game's sounds still finish, and stands still while the source
// or the global audio pause holds it; isPlaying turns false once the clip's length (divided by
// |pitch|) has been heard. A paused source is not playing; a source held by the global pause is.
// Disabling the source or its object stops it.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
    ENGINE_TYPE(AudioSource)
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = true;           // plays `clip` whenever the source is enabled
    bool ignoreListenerPause = false;  // keeps playing through the global pause (menu clicks)
    float spatialBlend = 0.0f;         // 0: flat, 1: fully positional (device backend)

    float volume() const { return volume_; }
    void set_volume(float v);  // 0..1
    float pitch() const { return pitch_; }
    void set_pitch(float p);  // -3..3
    int priority() const { return priority_; }
    void set_priority(int p);  // 0 (most important) .. 256
    bool mute() const { return mute_; }
    void set_mute(bool on);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

    bool isPlaying() const;
    // Seconds into the clip Play started.
    double time() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Audio;
    bool CanPlay(const char* what) const;
    float volume_ = 1.0f, pitch_ = 1.0f;
    int priority_ = 128;
    bool mute_ = false;
    bool paused_ = false;
    int mainVoice_ = 0;
};

}  // namespace engine
