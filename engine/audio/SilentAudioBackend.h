#pragma once
// Plays nothing and writes down everything it is asked to do, with the real time of the frame:
// headless runs use it, tests read its events. It keeps the most recent kMaxEvents only, so a
// long headless session (a soak, a demo left running) does not grow without end.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class Time;

enum class AudioEventKind { Play, OneShot, Stop, Pause, Resume };

struct AudioEvent {
    AudioEventKind kind;
    std::string clip;
    std::string source;
    double time = 0;  // real seconds since start
    float volume = 1.0f;
    int priority = 128;
    bool paused = false;  // Play/OneShot: started held, not audible
    StopReason reason = StopReason::Stopped;
};

class SilentAudioBackend : public AudioBackend {
public:
    static constexpr size_t kMaxEvents = 256;
    explicit SilentAudioBackend(const Time& time) : time_(time) {}

    void Start(const VoiceStart& v) override;
    void Stop(int voice, StopReason why) override;
    void SetPaused(int voice, bool paused) override;
    void SetVolume(int voice, float volume) override;

    const std::deque<AudioEvent>& events() const { return events_; }
    void Clear() { events_.clear(); }
    // Voices started and not stopped.
    int liveVoices() const { return static_cast<int>(voices_.size()); }

private:
    const Time& time_;
    std::map<int, VoiceStart> voices_;
    void Record(AudioEvent e);

    std::deque<AudioEvent> events_;
};

}  // namespace engine
