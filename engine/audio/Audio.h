#pragma once
// The engine's sound: every voice the sources play, the global pause and the master volume, and
// the backend that makes them heard (silent until the windowed runner installs a device backend).
//
// The global pause (the game's "sound off") holds every voice except those of sources that ignore
// it; a source started during the pause starts held and is heard once the pause is released, but
// a one-shot played during the pause is dropped, so released sound never arrives as a burst of
// stale effects. At most maxVoices voices live at once: a new voice takes the place of the least
// important one (highest priority number, oldest first) when that one is less important than it,
// else the new voice is culled.
//
// An interruption (a full-screen ad taking the sound, as the system does for another app's
// activity) holds every voice, pause-proof sources too, like the pause; it is kept apart from the
// game's pause so that ending it leaves the game's "sound off" as it was.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Service.h"

namespace engine {

class AudioSource;
class SilentAudioBackend;

class Audio : public Service {
public:
    static constexpr int kRank = service_rank::Audio;
    explicit Audio(Engine& engine);
    ~Audio() override;

    bool paused() const { return paused_; }
    void set_paused(bool on);
    bool interrupted() const { return interrupted_; }
    void set_interrupted(bool on);
    float volume() const { return volume_; }
    void set_volume(float v);  // master, 0..1
    int maxVoices() const { return maxVoices_; }
    void set_maxVoices(int n);

    AudioBackend& backend() { return *backend_; }
    // Live voices are stopped on the old backend first.
    void set_backend(std::unique_ptr<AudioBackend> backend);
    // The default backend while it is installed, else null.
    SilentAudioBackend* silentBackend() { return silent_; }
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    // --- for AudioSource ---
    // Returns the voice id, or 0 when the voice was dropped or culled.
    int StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot);
    void StopSource(const AudioSource& source, StopReason why);
    bool HasVoices(const AudioSource& source) const;
    double PositionOf(int voice) const;
    void Refresh(const AudioSource& source);  // volume or mute changed
    void UpdateHolds();                       // pause state changed

    void OnFrameBegin() override;  // advances playback by the frame's real time
    void OnSceneLoaded() override;  // the backend decodes the scene's sounds ahead

private:
    struct Voice {
        int id;
        Ref<AudioSource> source;
        const AudioSource* owner;
        std::shared_ptr<AudioClip> clip;
        float volumeScale;
        bool oneShot;
        int priority;
        double position = 0;
        bool held = false;
    };
    float EffectiveVolume(const AudioSource& s, float scale) const;
    bool ShouldHold(const AudioSource& s) const;
    bool MakeRoom(int priority);

    std::unique_ptr<AudioBackend> backend_;
    SilentAudioBackend* silent_ = nullptr;
    std::vector<Voice> voices_;
    bool paused_ = false;
    bool interrupted_ = false;
    float volume_ = 1.0f;
    int maxVoices_ = 32;
    int lastVoice_ = 0;
};

}  // namespace engine
