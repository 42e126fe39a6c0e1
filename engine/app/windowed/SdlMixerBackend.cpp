#include "engine/app/windowed/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#ifdef __linux__
#include <dlfcn.h>
#endif

#include "engine/core/Log.h"

namespace engine::gfx {

namespace {
constexpr int kChannels = 32;
int MixVolume(float v) {
    return int(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

#ifdef __linux__
void Quiet(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card ALSA writes a screenful of its own errors while SDL looks for
// a device; we report the missing device in one line instead. SDL loads ALSA itself, so its
// error handler is set through the same shared library.
void SilenceAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&Quiet);
    // Kept loaded: the handler must outlive SDL's use of the library.
}
#else
void SilenceAlsa() {}
#endif
}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(Log& log, std::string* error) {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend(log));
    Mix_AllocateChannels(kChannels);
    b->voiceOnChannel_.assign(kChannels, 0);
    return b;
}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) log_.Error("Sound could not be loaded: " + path + " (" + Mix_GetError() + ")");
    chunks_[path] = chunk;
    return chunk;
}

int SdlMixerBackend::ChannelOf(int voice) const {
    for (size_t c = 0; c < voiceOnChannel_.size(); ++c)
        if (voiceOnChannel_[c] == voice && Mix_Playing(int(c))) return int(c);
    return -1;
}

void SdlMixerBackend::Start(const VoiceStart& v) {
    if (v.clipPath.empty()) return;  // a clip without a file has nothing to be heard
    Mix_Chunk* chunk = ChunkFor(v.clipPath);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
    if (channel < 0) {
        // More voices than channels: the service allows them, so make room.
        const int n = int(voiceOnChannel_.size()) + 16;
        Mix_AllocateChannels(n);
        voiceOnChannel_.resize(size_t(n), 0);
        channel = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
        if (channel < 0) return;
    }
    voiceOnChannel_[size_t(channel)] = v.voice;
    Mix_Volume(channel, MixVolume(v.volume));
    if (v.paused) Mix_Pause(channel);
}

void SdlMixerBackend::Stop(int voice, StopReason) {
    const int c = ChannelOf(voice);
    if (c >= 0) Mix_HaltChannel(c);
    for (int& v : voiceOnChannel_)
        if (v == voice) v = 0;
}

void SdlMixerBackend::SetPaused(int voice, bool paused) {
    const int c = ChannelOf(voice);
    if (c < 0) return;
    paused ? Mix_Pause(c) : Mix_Resume(c);
}

void SdlMixerBackend::SetVolume(int voice, float volume) {
    const int c = ChannelOf(voice);
    if (c >= 0) Mix_Volume(c, MixVolume(volume));
}

int SdlMixerBackend::playingChannels() const {
    int n = 0;
    for (size_t c = 0; c < voiceOnChannel_.size(); ++c) n += Mix_Playing(int(c)) && !Mix_Paused(int(c)) ? 1 : 0;
    return n;
}

}  // namespace engine::gfx
