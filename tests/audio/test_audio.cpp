/*
 * Tests sound playback through a silent device. Sources start voices through the engine's Audio
 * service, and the device records each start, pause, resume and stop as an event; the tests read
 * that list and step frames of 1/60 s to let clips run out. A second group checks clip lengths
 * taken from WAV headers, first on a file written here byte by byte and then on the shipped
 * sounds.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

constexpr double kDt = 1.0 / 60.0;

struct AudioFixture : ::testing::Test {
    Engine engine;
    // Members are initialised in declaration order, so engine must stay above this reference, and
    // this one above the device that is taken from it.
    Audio& audio = engine.service<Audio>();
    SilentAudioBackend& device = *audio.silentBackend();
    std::shared_ptr<AudioClip> win = AudioClip::Create("LevelCompleteSFX", 1.0);
    std::shared_ptr<AudioClip> step = AudioClip::Create("leftFootStep", 0.25);

    // Turns playOnAwake off, so a voice starts only when the test asks for one. The engine's
    // object holds the component; the pointer is only borrowed.
    AudioSource* Source(const std::string& name) {
        auto* s = engine.CreateGameObject(name)->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
    }
    void Frames(int n) { engine.StepFrames(n, kDt); }
    std::vector<AudioEventKind> Kinds() const {
        std::vector<AudioEventKind> out;
        for (auto& e : device.events()) out.push_back(e.kind);
        return out;
    }
};

// A session that runs for hours (a headless demo, the reload soak) keeps only the latest events.
TEST_F(AudioFixture, TheSilentDeviceKeepsOnlyItsLatestEvents) {
    AudioSource* fx = Source("FX_AudioSource");
    fx->clip = step;
    Frames(1);
    const size_t most = SilentAudioBackend::kMaxEvents;
    // Ten more shots than the list holds. Only the last is at half volume, so finding 0.5 at the
    // back shows that the newest event was kept.
    for (size_t i = 0; i < most + 10; ++i) fx->PlayOneShot(step, i == most + 9 ? 0.5f : 1.0f);
    ASSERT_EQ(device.events().size(), most);
    EXPECT_FLOAT_EQ(device.events().back().volume, 0.5f);
    EXPECT_EQ(device.events().front().kind, AudioEventKind::OneShot);
}

TEST_F(AudioFixture, PlayRunsForTheClipLengthOnRealTime) {
    AudioSource* fx = Source("FX_AudioSource");
    // One frame first, so the start time checked below is kDt and not 0.
    Frames(1);
    engine.time().set_timeScale(0);  // the outcome freezes the game; its sound still plays out
    fx->clip = win;
    fx->Play();
    EXPECT_TRUE(fx->isPlaying());
    ASSERT_EQ(device.events().size(), 1u);
    const AudioEvent& e = device.events()[0];
    EXPECT_EQ(e.kind, AudioEventKind::Play);
    EXPECT_EQ(e.clip, "LevelCompleteSFX");
    EXPECT_EQ(e.source, "FX_AudioSource");
    EXPECT_DOUBLE_EQ(e.time, kDt);
    EXPECT_FALSE(e.paused);
    // The clip lasts 1.0 s, which is 60 frames: it still plays after 59, and the 60th ends it.
    Frames(59);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_NEAR(fx->time(), 59 * kDt, 1e-9);
    Frames(1);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(device.events().back().kind, AudioEventKind::Stop);
    EXPECT_EQ(device.events().back().reason, StopReason::Ended);
    EXPECT_EQ(device.liveVoices(), 0);
}

TEST_F(AudioFixture, OneShotsLayerAndStopEndsThemAll) {
    AudioSource* robot = Source("Robot");
    robot->set_volume(0.5f);
    robot->PlayOneShot(step, 0.5f);
    robot->PlayOneShot(step);
    ASSERT_EQ(device.events().size(), 2u);
    EXPECT_EQ(device.events()[0].kind, AudioEventKind::OneShot);
    // The source's volume times the shot's own scale: 0.5 * 0.5 = 0.25. The second shot leaves the
    // scale at its default of 1 and gets 0.5.
    EXPECT_FLOAT_EQ(device.events()[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(device.events()[1].volume, 0.5f);
    EXPECT_EQ(audio.voiceCount(), 2);
    EXPECT_TRUE(robot->isPlaying());
    // One call ends both layered voices, and the device gets a Stop event for each.
    robot->Stop();
    EXPECT_FALSE(robot->isPlaying());
    EXPECT_EQ(Kinds(), (std::vector<AudioEventKind>{AudioEventKind::OneShot, AudioEventKind::OneShot,
                                                    AudioEventKind::Stop, AudioEventKind::Stop}));
    robot->PlayOneShot(nullptr);
    EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "PlayOneShot on the audio source of Robot has no clip"));
}

TEST_F(AudioFixture, GlobalPauseHoldsMusicAndDropsEffects) {
    AudioSource* music = Source("BGMusic");
    music->clip = AudioClip::Create("Loop", 10.0);
    music->loop = true;
    AudioSource* click = Source("ButtonClick");
    click->clip = step;
    click->ignoreListenerPause = true;

    audio.set_paused(true);  // sound off
    music->Play();
    // Under the pause a one-shot still gives its OneShot event, but a Stop with reason Dropped
    // follows it. The looping clip begun with Play is kept and waits at time 0.
    music->PlayOneShot(step);
    EXPECT_TRUE(device.events()[0].paused);  // started, held silent
    EXPECT_EQ(device.events()[1].kind, AudioEventKind::OneShot);
    EXPECT_TRUE(device.events()[1].paused);
    EXPECT_EQ(device.events()[2].reason, StopReason::Dropped);
    click->Play();  // menu clicks ignore the pause
    EXPECT_FALSE(device.events().back().paused);
    Frames(30);
    EXPECT_DOUBLE_EQ(music->time(), 0.0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(click->isPlaying());  // its 0.25 s are over

    // Emptied so that Kinds shows only what lifting the pause causes: one Resume, for the music.
    // The click has already run out.
    device.Clear();
    audio.set_paused(false);
    EXPECT_EQ(Kinds(), (std::vector<AudioEventKind>{AudioEventKind::Resume}));
    Frames(30);
    EXPECT_NEAR(music->time(), 0.5, 1e-9);
    audio.set_paused(true);
    EXPECT_EQ(device.events().back().kind, AudioEventKind::Pause);
    // Another half second passes under the pause, and the position must stay at the 0.5 s reached
    // before it.
    Frames(30);
    EXPECT_NEAR(music->time(), 0.5, 1e-9);
}

TEST_F(AudioFixture, PausedSourceIsNotPlayingAndResumesWhereItWas) {
    AudioSource* s = Source("Radio");
    s->clip = win;
    s->Play();
    // 30 frames are heard before the pause and the 60 during it do not count, so 29 more make 59
    // and the next one completes the 1.0 s clip.
    Frames(30);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Frames(60);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Frames(29);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, PriorityIsKeptClampedAndDecidesWhoIsCulled) {
    AudioSource* fx = Source("FX_AudioSource");
    fx->set_priority(128);
    fx->clip = win;
    fx->Play();
    EXPECT_EQ(device.events().back().priority, 128);
    // Priorities are held to 0 to 256: -5 becomes 0 and 300 becomes 256.
    for (int p : {-5, 300}) {
        fx->set_priority(p);
        EXPECT_EQ(fx->priority(), p < 0 ? 0 : 256);
    }

    // A lower number matters more. FX at 200 and Alarm at 10 fill both voices, so Bird at 250 is
    // itself turned away, while Music at 0 pushes out FX, the higher number of the two playing.
    audio.set_maxVoices(2);
    fx->set_priority(200);
    fx->Play();  // restarts: still one voice
    AudioSource* important = Source("Alarm");
    important->set_priority(10);
    important->clip = win;
    important->Play();
    AudioSource* trivial = Source("Bird");
    trivial->set_priority(250);
    trivial->clip = win;
    trivial->Play();  // the least important of all: culled itself
    EXPECT_FALSE(trivial->isPlaying());
    EXPECT_EQ(device.events().back().reason, StopReason::Culled);
    AudioSource* music = Source("Music");
    music->set_priority(0);
    music->clip = win;
    music->Play();  // takes FX's place
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(important->isPlaying());
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(AudioFixture, EnablingPlaysOnAwakeAndDisablingOrDestroyingStops) {
    GameObject* g = engine.CreateGameObject("Engine");
    AudioSource* s = nullptr;
    {
        Engine::BuildScope build(engine);  // editor values go in before the source wakes
        // Added directly and not through Source, so playOnAwake keeps its default and the source
        // starts by itself, here and again when the object is reactivated.
        s = g->AddComponent<AudioSource>();
        s->clip = win;
        s->loop = true;
    }
    EXPECT_TRUE(s->isPlaying());
    // 120 frames are 2 s, twice the clip's length, so only looping can keep it playing.
    Frames(120);
    EXPECT_TRUE(s->isPlaying());  // looping
    g->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "Play on the disabled audio source of Engine ignored"));
    g->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    engine.Destroy(g);
    // Checked a frame after Destroy, on the service and on the device, so that neither still holds
    // a voice for the object.
    Frames(1);
    EXPECT_EQ(audio.voiceCount(), 0);
    EXPECT_EQ(device.liveVoices(), 0);
}

TEST_F(AudioFixture, MuteAndMasterVolumeReachTheBackend) {
    AudioSource* s = Source("Music");
    s->set_mute(true);
    s->clip = win;
    s->Play();
    EXPECT_FLOAT_EQ(device.events().back().volume, 0.0f);
    EXPECT_TRUE(s->isPlaying());  // muted still plays on
    s->set_mute(false);
    audio.set_volume(0.5f);
    s->PlayOneShot(step);
    EXPECT_FLOAT_EQ(device.events().back().volume, 0.5f);
    // A negative length is raised to 0.
    EXPECT_DOUBLE_EQ(AudioClip::Create("bad", -3.0)->length(), 0.0);
}

}  // namespace
}  // namespace engine

namespace {

// Writes a PCM WAV of `seconds` at 8 kHz mono 16 bit, with an extra chunk before "data".
std::string WriteWav(const std::string& path, double seconds) {
    // Builds the bytes by shifting, so the file is little-endian, as WAV requires, whatever the
    // byte order of the host.
    auto le32 = [](uint32_t v) {
        return std::string{char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
    };
    // Two bytes a sample give 16000 bytes a second, so 1.25 s makes 20000 bytes of data.
    const uint32_t rate = 8000, byteRate = rate * 2, data = static_cast<uint32_t>(seconds * byteRate);
    // The explicit length of 4 is needed because these literals contain zero bytes, at which a
    // plain conversion to string would stop.
    std::string fmt = std::string("\x01\x00\x01\x00", 4) + le32(rate) + le32(byteRate) + std::string("\x02\x00\x10\x00", 4);
    // The extra chunk has an odd size of 3, so a pad byte follows that its size field does not
    // count. A reader that skips only 3 bytes would miss the data chunk.
    std::string body = "WAVE" + std::string("fmt ") + le32(16) + fmt + "LIST" + le32(3) + "abc" + std::string(1, '\0') +
                       "data" + le32(data) + std::string(data, '\0');
    // The RIFF size counts what comes after the size field, which is exactly body.
    std::ofstream(path, std::ios::binary) << "RIFF" << le32(static_cast<uint32_t>(body.size())) << body;
    return path;
}

TEST(AudioClipFile, WavLengthComesFromTheHeaderAndOtherFilesKeepTheFallback) {
    const std::string dir = std::filesystem::temp_directory_path() / "ironfold-wav-test";
    std::filesystem::create_directories(dir);
    const auto files = engine::platform::FileAssets(dir);
    WriteWav(dir + "/beep.wav", 1.25);
    // The fallback of 9.0 differs from the real length, so 1.25 can only come from the header:
    // 20000 / 16000.
    auto clip = engine::AudioClip::Load("beep", *files, "beep.wav", 9.0);
    EXPECT_DOUBLE_EQ(clip->length(), 1.25);
    std::ofstream(dir + "/noise.ogg") << "OggS not really";
    EXPECT_DOUBLE_EQ(engine::AudioClip::Load("noise", *files, "noise.ogg", 3.0)->length(), 3.0);
    EXPECT_DOUBLE_EQ(engine::AudioClip::Load("gone", *files, "missing.wav", 2.0)->length(), 2.0);
    // A negative result marks content that is not WAV, which keeps it apart from a real length of
    // 0.
    EXPECT_LT(engine::AudioClip::WavLength(*files->Open("noise.ogg")), 0);
    EXPECT_EQ(clip->path(), "beep.wav") << "the device reads the clip through the same asset reader";
    std::filesystem::remove_all(dir);
}

TEST(AudioClipFile, EveryShippedSoundHasALength) {
    const std::filesystem::path sounds = std::filesystem::path(IRONFOLD_ASSETS_DIR) / "sounds";
    int n = 0;
    for (auto& f : std::filesystem::directory_iterator(sounds)) {
        if (f.path().extension() != ".wav") continue;
        EXPECT_GT(engine::AudioClip::WavLength(*engine::platform::FileAssets("")->Open(f.path().string())), 0.0)
            << f.path();
        ++n;
    }
    // Without this check a folder with no WAV files would pass, since the loop would test nothing.
    EXPECT_GT(n, 10);
}

}  // namespace
