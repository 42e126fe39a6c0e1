// The sound device backend under the Audio service (SDL's dummy device: mixed, not heard), and
// the game's shipped sounds.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/TempDir.h"
#include "engine/app/windowed/SdlMixerBackend.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"

namespace gfxtest {
namespace {

class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        e = std::make_unique<engine::Engine>();
        e->log().set_echo(false);
        std::string error;
        auto device = engine::gfx::SdlMixerBackend::Open(e->log(), engine::platform::FileAssets(""), &error);
        if (!device) GTEST_SKIP() << "no sound device: " << error;
        mixer = device.get();
        e->service<engine::Audio>().set_backend(std::move(device));
    }
    void TearDown() override { e.reset(); }

    engine::AudioSource* Source(const std::string& file, bool loop) {
        engine::GameObject* g = e->CreateGameObject("Speaker");
        auto* s = g->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        s->loop = loop;
        s->clip = engine::AudioClip::Create(file, 10.0, file);
        return s;
    }

    std::unique_ptr<engine::Engine> e;
    engine::gfx::SdlMixerBackend* mixer = nullptr;
};

TEST_F(SoundDevice, SourcesPlayHoldForTheGlobalPauseAndStop) {
    engine::AudioSource* music = Source(std::string(IRONFOLD_ASSETS_DIR) + "/sounds/music_menu.wav", true);
    e->Step(1.0 / 60);
    music->Play();
    e->Step(1.0 / 60);
    EXPECT_EQ(mixer->playingChannels(), 1);

    engine::Audio& audio = e->service<engine::Audio>();
    audio.set_paused(true);
    e->Step(1.0 / 60);
    EXPECT_EQ(mixer->playingChannels(), 0);
    audio.set_paused(false);
    e->Step(1.0 / 60);
    EXPECT_EQ(mixer->playingChannels(), 1);

    // A one-shot plays over the music on a channel of its own.
    music->PlayOneShot(
        engine::AudioClip::Create("click", 0.1, std::string(IRONFOLD_ASSETS_DIR) + "/sounds/ui_click.wav"));
    e->Step(1.0 / 60);
    EXPECT_GE(mixer->playingChannels(), 1);
    music->Stop();
    e->Step(1.0 / 60);
    SDL_Delay(150);  // the click is 50 ms long
    EXPECT_EQ(mixer->playingChannels(), 0);
}

TEST_F(SoundDevice, AFileThatIsNoSoundIsReportedOnceAndPlaysNothing) {
    enginetest::TempDir dir;
    const std::string bad = dir.file("noise.wav");
    ASSERT_TRUE(engine::files::WriteAtomic(bad, "this is not a sound"));
    engine::AudioSource* s = Source(bad, false);
    e->Step(1.0 / 60);
    s->Play();
    s->Play();
    e->Step(1.0 / 60);
    EXPECT_EQ(mixer->playingChannels(), 0);
    EXPECT_EQ(e->log().Count("noise.wav"), 1);
}

// Sounds are decoded in the background, a scene's as it loads: a voice whose sound is not ready
// starts by the next frame, held or at the volume it was given meanwhile, and not at all when it
// was stopped first; a bad file in the scene is reported once, when played.
TEST_F(SoundDevice, SoundsDecodedInTheBackgroundStartByTheNextFrameAsTheyWereLeft) {
    enginetest::TempDir dir;
    const std::string bad = dir.file("noise.wav");
    ASSERT_TRUE(engine::files::WriteAtomic(bad, "this is not a sound"));
    const std::string music = std::string(IRONFOLD_ASSETS_DIR) + "/sounds/music_menu.wav";
    engine::AudioSource *a = nullptr, *b = nullptr, *c = nullptr;
    e->scenes().Register("MainMenu", [&](engine::Engine&) {
        a = Source(music, true);
        b = Source(std::string(IRONFOLD_ASSETS_DIR) + "/sounds/music_gameplay.wav", true);
        c = Source(bad, false);
    });
    e->scenes().LoadScene("MainMenu");
    e->Step(1.0 / 60);  // built: its three sounds decode in the background
    EXPECT_EQ(e->log().Count("noise.wav"), 0);

    a->Play();
    b->Play();
    b->Stop();  // before it was heard
    c->Play();
    e->Step(1.0 / 60);
    EXPECT_EQ(mixer->playingChannels(), 1);
    EXPECT_EQ(e->log().Count("noise.wav"), 1);
    a->Stop();

    // Never decoded before: held by the global pause while it waited, it starts held.
    engine::AudioSource* late = Source(std::string(IRONFOLD_ASSETS_DIR) + "/sounds/explosion.wav", true);
    late->Play();
    e->service<engine::Audio>().set_paused(true);
    e->Step(1.0 / 60);
    EXPECT_EQ(mixer->playingChannels(), 0);
    e->service<engine::Audio>().set_paused(false);
    e->Step(1.0 / 60);
    EXPECT_EQ(mixer->playingChannels(), 1);
    EXPECT_EQ(e->log().Count("noise.wav"), 1);
}

TEST(ShippedSounds, EveryFileInTheSoundsFolderDecodesAndIsNotSilent) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        GTEST_SKIP() << "no sound device: " << SDL_GetError();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(IRONFOLD_ASSETS_DIR) + "/sounds")) {
        if (entry.path().extension() != ".wav" && entry.path().extension() != ".ogg") continue;
        ++files;
        Mix_Chunk* c = Mix_LoadWAV(entry.path().c_str());
        ASSERT_NE(c, nullptr) << entry.path() << ": " << Mix_GetError();
        const auto* samples = reinterpret_cast<const int16_t*>(c->abuf);
        int peak = 0;
        for (Uint32 i = 0; i < c->alen / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        EXPECT_GT(peak, 3000) << entry.path();
        Mix_FreeChunk(c);
    }
    EXPECT_GE(files, 10);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace gfxtest
