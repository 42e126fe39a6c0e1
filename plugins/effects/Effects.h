#pragma once
// The scene's combat effects: muzzle flashes, impact sparks, explosions (fireball, sparks,
// tumbling debris, smoke, a flash of light, camera shake nearby) and lasting smoke plumes over
// wrecks, each with its sound. Callers only say where:
//
//     auto& fx = effects::Effects::For(engine);
//     fx.MuzzleFlash(muzzle->position(), muzzle->forward());
//     fx.Impact(hit.point, hit.normal);
//     fx.Explosion(wreck->position(), 1.5f);            // scale 1: a car-sized blast
//     effects::Plume smoke = fx.Smoke(wreck, {0, 1, 0}); // follows the wreck until Stop() or it goes
//
// Every effect is a pooled object under one "Effects" object, made on first use in the scene
// (For) and gone with the scene. An effect runs on game time (it holds still while the game is
// paused) and goes back to its pool when its last particle has died, so once the pools have
// grown to the most effects ever shown at once, showing one allocates nothing. Each kind has a
// ceiling; past it the oldest effect of that kind is taken over, so a storm of 300 bullets
// striking a wall costs at most kMaxImpacts effects.
//
// Sounds come from assets/sounds (effects_*.wav made by tools/make-sounds.py, explosion.wav,
// gun_shot.wav); their volume falls off with the distance to the main camera and they are silent
// past soundRange. Bursts of the same sound within kSoundGap seconds play once, so a volley does
// not stack a hundred copies of one click. Headless runs keep all the bookkeeping and draw nothing.
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class GameObject;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace effects {

enum class EffectKind { MuzzleFlash, Impact, Explosion, Smoke };
constexpr int kEffectKinds = 4;

class Effects;

// A smoke plume that was started; Stop() lets it die out. A plume that was taken over for
// another (the pool was full) or has ended reads as not alive, and Stop() then does nothing.
class Plume {
public:
    Plume() = default;
    bool alive() const;
    void Stop();

private:
    friend class Effects;
    Plume(Effects* owner, int slot, unsigned generation);
    engine::Ref<Effects> owner_;
    int slot_ = -1;
    unsigned generation_ = 0;
};

class Effects : public engine::Behaviour {
    ENGINE_TYPE(Effects)
public:
    static constexpr int kMaxMuzzleFlashes = 24;
    static constexpr int kMaxImpacts = 48;
    static constexpr int kMaxExplosions = 10;
    static constexpr int kMaxSmoke = 16;
    static constexpr int kDebrisPieces = 8;
    static constexpr double kSoundGap = 0.05;

    // How long each kind shows (seconds of game time, at scale 1), until its last particle dies.
    static constexpr double kMuzzleFlashSeconds = 0.12;
    static constexpr double kImpactSeconds = 0.5;
    static constexpr double kExplosionSeconds = 3.2;
    static constexpr double kSmokeFadeSeconds = 4.5;  // after a plume stops emitting

    float soundRange = 70.0f;  // metres from the main camera
    float shakeRange = 30.0f;  // the main camera's CameraShake shakes within scale × this

    // The scene's effects, made when there are none yet.
    static Effects& For(engine::Engine& engine);

    // A short bright flash at a gun's muzzle, along `forward`. Launchers that play their own shot
    // sound pass withSound false.
    void MuzzleFlash(const glm::vec3& position, const glm::vec3& forward, float scale = 1.0f, bool withSound = true);
    // Sparks and a puff of dust thrown off a surface along its normal.
    void Impact(const glm::vec3& point, const glm::vec3& normal, float scale = 1.0f, bool withSound = true);
    // A fireball with sparks, debris that falls to the ground, rising smoke, a flash of light, and
    // a shake of the cameras nearby. Scale 1 is a car-sized blast (about 5 m across).
    void Explosion(const glm::vec3& centre, float scale = 1.0f, bool withSound = true);
    // Smoke rising from `follow` (plus `offset`, in world axes) with a few embers and a crackle,
    // until stopped, until `seconds` have passed (0: no limit) or until the object is gone.
    Plume Smoke(engine::GameObject* follow, const glm::vec3& offset = glm::vec3(0.0f), float scale = 1.0f,
                float seconds = 0.0f);
    // Makes every pooled effect now (a level's load step), so the first fight allocates nothing.
    void Prewarm();

    int activeCount(EffectKind kind) const;
    int pooledCount(EffectKind kind) const;  // made, showing or not
    int soundsPlayed() const { return soundsPlayed_; }

protected:
    void Awake() override;
    void Update() override;

private:
    friend class Plume;
    struct Debris {
        engine::Ref<engine::Transform> piece;
        engine::Ref<engine::MeshRenderer> look;
        glm::vec3 velocity{0.0f};
        glm::vec3 axis{0.0f, 1.0f, 0.0f};
        float spin = 0.0f;  // degrees per second
        float size = 0.3f;
    };
    struct Slot {
        EffectKind kind = EffectKind::Impact;
        engine::Ref<engine::GameObject> object;
        std::vector<engine::Ref<engine::ParticleSystem>> systems;
        engine::Ref<engine::AudioSource> sound;
        engine::Ref<engine::Light> light;
        std::vector<Debris> debris;
        engine::Ref<engine::GameObject> follow;
        glm::vec3 offset{0.0f};
        double started = 0.0, until = 0.0, stopAt = 0.0;  // stopAt 0: a plume with no limit
        float scale = 1.0f;
        float groundY = 0.0f;
        unsigned generation = 0;
        bool active = false;
        bool stopping = false;
        bool followed = false;  // started on an object (so its going ends the plume)
    };

    int Acquire(EffectKind kind);
    int Make(EffectKind kind);
    void Release(Slot& slot);
    void Place(Slot& slot, const glm::vec3& position, const glm::vec3& forward);
    void PlaySound(Slot& slot, EffectKind kind, const glm::vec3& at, float volume);
    void StopPlume(int slot, unsigned generation);
    void StepExplosion(Slot& slot, double now, float dt);
    float GroundBelow(const glm::vec3& point) const;
    std::shared_ptr<engine::AudioClip> ClipFor(EffectKind kind);
    std::shared_ptr<engine::Material> DebrisMaterial();
    // The main camera (the listener, and the one that shakes), looked up once a frame.
    engine::Camera* Listener();

    std::vector<Slot> slots_;
    std::array<std::shared_ptr<engine::AudioClip>, kEffectKinds> clips_{};
    std::array<bool, kEffectKinds> clipLoaded_{};
    std::array<double, kEffectKinds> lastSound_{-1.0, -1.0, -1.0, -1.0};
    std::shared_ptr<engine::Material> debrisMaterial_;
    std::minstd_rand rng_{20261223u};
    int soundsPlayed_ = 0;
    engine::Ref<engine::Camera> listener_;
    long listenerFrame_ = -1;
};

// Where For finds the scene's effects without searching the scene on every shot.
using EffectsDirectory = engine::SceneSingleton<Effects, engine::service_rank::Plugin + 40>;

}  // namespace effects
