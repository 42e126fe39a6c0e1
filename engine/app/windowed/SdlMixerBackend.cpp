#include "engine/app/windowed/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>
#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "engine/core/BackgroundBatch.h"
#include "engine/core/Log.h"

namespace engine::gfx {

namespace {
constexpr int kChannels = 32;
int MixVolume(float v) {
    return int(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Desktop Linux only: Android reports __linux__ too, but plays through its own audio stack and
// ships no ALSA library.
#if defined(__linux__) && !defined(__ANDROID__)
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

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(Log& log, std::shared_ptr<const platform::AssetSource> assets,
                                                       std::string* error) {
    if (!assets) assets = platform::NoAssets();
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
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend(log, std::move(assets)));
    Mix_AllocateChannels(kChannels);
    b->voiceOnChannel_.assign(kChannels, 0);
    return b;
}

// Sounds decoded in the background: each chunk, or why there is none.
struct SdlMixerBackend::Job {
    std::vector<std::string> paths;
    std::vector<Mix_Chunk*> chunks;
    std::vector<std::string> errors;
    size_t left = 0;
    std::unique_ptr<BackgroundBatch> batch;  // last: its threads stop before the results go
};

SdlMixerBackend::SdlMixerBackend(Log& log, std::shared_ptr<const platform::AssetSource> assets)
    : log_(log), assets_(std::move(assets)) {}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    for (auto& job : jobs_) {
        job->batch.reset();  // the pieces begun are finished
        for (size_t i = 0; i < job->paths.size(); ++i)
            if (decoding_.count(job->paths[i]) && job->chunks[i]) Mix_FreeChunk(job->chunks[i]);
    }
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    if (!decoding_.count(path)) Decode({path});
    // Named rather than bound as a pair: the lambda below captures `job`.
    Job* const job = decoding_.at(path).first;
    const size_t i = decoding_.at(path).second;
    job->batch->Need(i);
    decoding_.erase(path);
    Mix_Chunk* chunk = job->chunks[i];
    if (!chunk) log_.Error("Sound could not be loaded: " + assets_->Describe(path) + " (" + job->errors[i] + ")");
    chunks_[path] = chunk;
    if (--job->left == 0) std::erase_if(jobs_, [job](const std::unique_ptr<Job>& j) { return j.get() == job; });
    return chunk;
}

bool SdlMixerBackend::Decoded(const std::string& path) const {
    if (chunks_.count(path)) return true;
    auto it = decoding_.find(path);
    return it == decoding_.end() || it->second.first->batch->Done(it->second.second);
}

void SdlMixerBackend::Decode(const std::vector<std::string>& paths) {
    auto job = std::make_unique<Job>();
    for (const std::string& path : paths)
        if (!path.empty() && !chunks_.count(path) && !decoding_.count(path) &&
            std::find(job->paths.begin(), job->paths.end(), path) == job->paths.end()) {
            decoding_[path] = {job.get(), job->paths.size()};
            job->paths.push_back(path);
        }
    const size_t n = job->paths.size();
    if (n == 0) return;
    job->chunks.assign(n, nullptr);
    job->errors.resize(n);
    job->left = n;
    Job* j = job.get();
    const auto mainThread = std::this_thread::get_id();
    job->batch = std::make_unique<BackgroundBatch>(
        n,
        [j, assets = assets_, mainThread](size_t i) {
            auto data = assets->ReadAll(j->paths[i]);
            if (!data) {
                j->errors[i] = "cannot be read";
                return;
            }
            // The mixer decodes the whole sound into the chunk, so the bytes can go afterwards.
            j->chunks[i] = Mix_LoadWAV_RW(SDL_RWFromConstMem(data->data(), int(data->size())), 1);
            if (!j->chunks[i]) j->errors[i] = Mix_GetError();
            // SDL keeps its error text in per-thread storage that it frees only for its own threads.
            if (std::this_thread::get_id() != mainThread) SDL_TLSCleanup();
        },
        BackgroundBatch::DefaultThreads());
    jobs_.push_back(std::move(job));
}

void SdlMixerBackend::Preload(const std::vector<std::string>& clipPaths) { Decode(clipPaths); }

void SdlMixerBackend::Update() {
    for (const VoiceStart& v : std::exchange(waiting_, {}))
        if (Mix_Chunk* chunk = ChunkFor(v.clipPath)) Play(v, chunk);
}

int SdlMixerBackend::ChannelOf(int voice) const {
    for (size_t c = 0; c < voiceOnChannel_.size(); ++c)
        if (voiceOnChannel_[c] == voice && Mix_Playing(int(c))) return int(c);
    return -1;
}

void SdlMixerBackend::Start(const VoiceStart& v) {
    if (v.clipPath.empty()) return;  // a clip without a file has nothing to be heard
    if (!Decoded(v.clipPath)) {
        waiting_.push_back(v);
        return;
    }
    if (!chunks_.count(v.clipPath) && !decoding_.count(v.clipPath)) {
        // Never asked for: decoded in the background, the voice starting by the next frame.
        Decode({v.clipPath});
        waiting_.push_back(v);
        return;
    }
    if (Mix_Chunk* chunk = ChunkFor(v.clipPath)) Play(v, chunk);
}

void SdlMixerBackend::Play(const VoiceStart& v, Mix_Chunk* chunk) {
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
    std::erase_if(waiting_, [voice](const VoiceStart& w) { return w.voice == voice; });
    const int c = ChannelOf(voice);
    if (c >= 0) Mix_HaltChannel(c);
    for (int& v : voiceOnChannel_)
        if (v == voice) v = 0;
}

void SdlMixerBackend::SetPaused(int voice, bool paused) {
    for (VoiceStart& w : waiting_)
        if (w.voice == voice) w.paused = paused;
    const int c = ChannelOf(voice);
    if (c < 0) return;
    paused ? Mix_Pause(c) : Mix_Resume(c);
}

void SdlMixerBackend::SetVolume(int voice, float volume) {
    for (VoiceStart& w : waiting_)
        if (w.voice == voice) w.volume = volume;
    const int c = ChannelOf(voice);
    if (c >= 0) Mix_Volume(c, MixVolume(volume));
}

int SdlMixerBackend::playingChannels() const {
    int n = 0;
    for (size_t c = 0; c < voiceOnChannel_.size(); ++c) n += Mix_Playing(int(c)) && !Mix_Paused(int(c)) ? 1 : 0;
    return n;
}

}  // namespace engine::gfx
