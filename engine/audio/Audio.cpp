/*
 * Keeps the list of live voices and turns changes in sources, holds and master volume into backend
 * calls by voice id. StartVoice decides whether a new voice plays, is dropped or takes another's
 * place; from then on OnFrameBegin advances its position and ends it by the clip's length, so the
 * backend is never asked whether a sound has finished. Wherever a voice leaves the list, the
 * backend gets a Stop for it, which keeps the two in step.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace engine {

Audio::Audio(Engine& engine) : Service(engine) {
    auto silent = std::make_unique<SilentAudioBackend>(engine.time());
    // A plain pointer to what backend_ owns, taken before the move empties the local one.
    silent_ = silent.get();
    backend_ = std::move(silent);
}

Audio::~Audio() = default;

void Audio::set_paused(bool on) {
    paused_ = on;
    UpdateHolds();
}

void Audio::set_interrupted(bool on) {
    if (interrupted_ == on) return;
    interrupted_ = on;
    UpdateHolds();
}

// A value that is not finite leaves the volume as it was, since clamping cannot be relied on to
// mend a NaN.
void Audio::set_volume(float v) {
    if (!std::isfinite(v)) return;
    volume_ = math::Clamp01(v);
    for (auto& voice : voices_)
        if (const AudioSource* s = voice.source.get())
            backend_->SetVolume(voice.id, EffectiveVolume(*s, voice.volumeScale));
}

// Lowering the limit stops nothing by itself: room is made only when a voice starts.
void Audio::set_maxVoices(int n) { maxVoices_ = std::max(1, n); }

void Audio::set_backend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    // The ids mean something only to the old backend, so the stops must come before it is
    // replaced.
    for (auto& v : voices_) backend_->Stop(v.id, StopReason::Stopped);
    voices_.clear();
    backend_ = std::move(backend);
    silent_ = dynamic_cast<SilentAudioBackend*>(backend_.get());
}

void Audio::OnSceneLoaded() {
    if (silent_) return;  // nothing to decode
    std::vector<std::string> paths;
    for (const AudioSource* s : engine().FindObjectsOfType<AudioSource>(true))
        if (s->clip && !s->clip->path().empty()) paths.push_back(s->clip->path());
    // Sorting brings equal paths together for unique, so a clip shared by several sources is
    // requested once.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    if (!paths.empty()) backend_->Preload(paths);
}

float Audio::EffectiveVolume(const AudioSource& s, float scale) const {
    return s.mute() ? 0.0f : s.volume() * scale * volume_;
}

bool Audio::ShouldHold(const AudioSource& s) const {
    return s.paused_ || interrupted_ || (paused_ && !s.ignoreListenerPause);
}

// Voices are kept in starting order and the comparison is strict, so the oldest of equals is
// chosen. With a full list of 128, 200, 200, a new 128 replaces the first 200, while a new 200 is
// refused.
bool Audio::MakeRoom(int priority) {
    if (static_cast<int>(voices_.size()) < maxVoices_) return true;
    auto victim = voices_.end();
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
        if (victim == voices_.end() || it->priority > victim->priority) victim = it;
    if (victim == voices_.end() || victim->priority <= priority) return false;
    backend_->Stop(victim->id, StopReason::Culled);
    voices_.erase(victim);
    return true;
}

int Audio::StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot) {
    VoiceStart start;
    // Counting starts at 1, which leaves 0 free to mean that no voice was kept.
    start.voice = ++lastVoice_;
    start.clip = clip->name();
    start.clipPath = clip->path();
    start.source = source.name();
    start.volume = EffectiveVolume(source, volumeScale);
    start.pitch = source.pitch();
    start.loop = !oneShot && source.loop;
    start.priority = source.priority();
    start.oneShot = oneShot;
    start.paused = ShouldHold(source);

    // Held one-shots are dropped: on release they would all sound at once.
    const bool dropped = oneShot && start.paused;
    // A dropped one-shot must not reach MakeRoom, or it would push out a live voice for nothing.
    const bool room = !dropped && MakeRoom(start.priority);
    // Even a refused voice is started and stopped at once, so the backend learns of it and why it
    // ended.
    backend_->Start(start);
    if (dropped || !room) {
        backend_->Stop(start.voice, dropped ? StopReason::Dropped : StopReason::Culled);
        return 0;
    }
    // The Ref tells when the source is gone; the raw owner pointer is only compared, never
    // followed.
    voices_.push_back({start.voice, Ref<AudioSource>(&source), &source, std::move(clip), volumeScale, oneShot,
                       start.priority, 0.0, start.paused});
    return start.voice;
}

void Audio::StopSource(const AudioSource& source, StopReason why) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.owner != &source) return false;
        backend_->Stop(v.id, why);
        return true;
    });
}

bool Audio::HasVoices(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == &source; });
}

double Audio::PositionOf(int voice) const {
    for (auto& v : voices_)
        if (v.id == voice) return v.position;
    return 0.0;
}

void Audio::Refresh(const AudioSource& source) {
    for (auto& v : voices_)
        if (v.owner == &source) backend_->SetVolume(v.id, EffectiveVolume(source, v.volumeScale));
}

void Audio::UpdateHolds() {
    for (auto& v : voices_) {
        const AudioSource* s = v.source.get();
        if (!s) continue;
        const bool hold = ShouldHold(*s);
        if (hold == v.held) continue;
        v.held = hold;
        backend_->SetPaused(v.id, hold);
    }
}

void Audio::OnFrameBegin() {
    backend_->Update();
    if (voices_.empty()) return;
    // ignoreListenerPause is a plain field that can change without a call here, so holds are
    // worked out again before time advances.
    UpdateHolds();
    const double dt = engine().time().unscaledDeltaTime();
    std::erase_if(voices_, [&](Voice& v) {
        const AudioSource* s = v.source.get();
        if (!s) {
            backend_->Stop(v.id, StopReason::Stopped);
            return true;
        }
        if (v.held) return false;
        // Pitch scales the speed: at pitch 2, a 0.02 s frame moves 0.04 s through the clip. A
        // negative pitch still counts forward.
        v.position += dt * std::abs(s->pitch());
        const double length = v.clip->length();
        const bool loops = !v.oneShot && s->loop;
        if (v.position + Time::kEpsilon < length) return false;
        // An empty clip ends even when looping, as fmod by zero gives NaN. Otherwise the overshoot
        // is kept: 2.5 s into a 2 s loop becomes 0.5.
        if (loops && length > 0) {
            v.position = std::fmod(v.position, length);
            return false;
        }
        backend_->Stop(v.id, StopReason::Ended);
        return true;
    });
}

}  // namespace engine
