/*
 * Keeps a map of live voices and a bounded log of events. Start fills the map entry from which
 * later stop, pause and resume events take their clip, source, volume and priority.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/core/Time.h"

namespace engine {

void SilentAudioBackend::Start(const VoiceStart& v) {
    voices_[v.voice] = v;
    Record({v.oneShot ? AudioEventKind::OneShot : AudioEventKind::Play, v.clip, v.source,
                       time_.realtimeSinceStartup(), v.volume, v.priority, v.paused});
}

void SilentAudioBackend::Stop(int voice, StopReason why) {
    auto it = voices_.find(voice);
    // An unknown or already stopped voice is ignored and leaves no event.
    if (it == voices_.end()) return;
    AudioEvent e{AudioEventKind::Stop,         it->second.clip,   it->second.source,
                 time_.realtimeSinceStartup(), it->second.volume, it->second.priority};
    e.reason = why;
    Record(e);
    voices_.erase(it);
}

void SilentAudioBackend::SetPaused(int voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Record({paused ? AudioEventKind::Pause : AudioEventKind::Resume, it->second.clip, it->second.source,
                       time_.realtimeSinceStartup(), it->second.volume, it->second.priority, paused});
}

void SilentAudioBackend::Record(AudioEvent e) {
    // With 256 events held, the oldest goes before the new one is added.
    if (events_.size() == kMaxEvents) events_.pop_front();
    events_.push_back(std::move(e));
}

void SilentAudioBackend::SetVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    // Records no event, but the voice's later events carry the new volume.
    if (it != voices_.end()) it->second.volume = volume;
}

}  // namespace engine
