/*
 * Turns one source's calls into voices of the Audio service. Play stops the source's sound, starts
 * the clip and keeps the new voice's number in mainVoice_, which time() asks about; PlayOneShot
 * starts a voice without keeping its number. Starting a sound goes through service<Audio>(), while
 * the other calls use findService and do without Audio when it is absent.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace engine {

void AudioSource::set_volume(float v) {
    // A NaN or infinite volume leaves the old one standing.
    if (!std::isfinite(v)) return;
    volume_ = math::Clamp01(v);
    if (auto* a = engine().findService<Audio>()) a->Refresh(*this);
}

void AudioSource::set_pitch(float p) {
    if (std::isfinite(p)) pitch_ = math::Clamp(p, -3.0f, 3.0f);
}

void AudioSource::set_priority(int p) { priority_ = math::Clamp(p, 0, 256); }

void AudioSource::set_mute(bool on) {
    mute_ = on;
    if (auto* a = engine().findService<Audio>()) a->Refresh(*this);
}

bool AudioSource::CanPlay(const char* what) const {
    if (enabled() && gameObject()->activeInHierarchy()) return true;
    engine().log().Warning(std::string(what) + " on the disabled audio source of " + name() + " ignored");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip) {
        engine().log().Warning("Play on the audio source of " + name() + " has no clip");
        return;
    }
    Audio& audio = engine().service<Audio>();
    audio.StopSource(*this, StopReason::Stopped);
    // Play also ends an earlier Pause; otherwise isPlaying would stay false while the clip runs.
    paused_ = false;
    mainVoice_ = audio.StartVoice(*this, clip, 1.0f, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!oneShot) {
        engine().log().Warning("PlayOneShot on the audio source of " + name() + " has no clip");
        return;
    }
    // A negative, NaN or infinite scale becomes 0; the voice is still started.
    if (!std::isfinite(volumeScale) || volumeScale < 0) volumeScale = 0;
    engine().service<Audio>().StartVoice(*this, std::move(oneShot), volumeScale, true);
}

void AudioSource::Stop() {
    paused_ = false;
    if (auto* a = engine().findService<Audio>()) a->StopSource(*this, StopReason::Stopped);
    mainVoice_ = 0;
}

void AudioSource::Pause() {
    // The flag must change before UpdateHolds is called, as the call itself carries no pause
    // state.
    paused_ = true;
    if (auto* a = engine().findService<Audio>()) a->UpdateHolds();
}

void AudioSource::UnPause() {
    paused_ = false;
    if (auto* a = engine().findService<Audio>()) a->UpdateHolds();
}

bool AudioSource::isPlaying() const {
    auto* a = engine().findService<Audio>();
    return !paused_ && a && a->HasVoices(*this);
}

double AudioSource::time() const {
    auto* a = engine().findService<Audio>();
    return a ? a->PositionOf(mainVoice_) : 0.0;
}

void AudioSource::OnEnable() {
    // Runs at each enabling, so switching a source off and on starts its clip again.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
