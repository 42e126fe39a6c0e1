/*
 * Shows pooled combat effects and carries them from frame to frame. A request takes a slot through
 * Acquire, is positioned and stamped by Place, has its particles emitted by ShowLooks, and then
 * goes through PlaySound. Update moves and ages the active slots and hands them back through
 * Release once their time is up; a plume first has to pass through StopPlume, which gives it an
 * end time. Slots are referred to by index, and a generation number raised on each use lets a
 * Plume handle tell its own smoke from a later one in the same slot.
 */
#include "plugins/effects/Effects.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "plugins/camerafx/CameraShake.h"
#include "plugins/effects/EffectLooks.h"

namespace effects {

namespace {

// What sets each kind apart besides its looks: its pool's ceiling, how long it shows, its sound
// (with a length for when the file is missing) and how loud that is.
struct KindInfo {
    const char* name;
    int ceiling;
    // For smoke this is the fade after stopping, not the whole showing time: Smoke overwrites the
    // end time that Place derives from it.
    double seconds;
    const char* sound;
    double soundSeconds;
    float volume;
};

// The enum value is the row index and nothing checks it, so the rows must stay in the order of
// EffectKind and there must be one for each kind.
const KindInfo& Info(EffectKind kind) {
    static const KindInfo kinds[kEffectKinds] = {
        {"MuzzleFlash", Effects::kMaxMuzzleFlashes, Effects::kMuzzleFlashSeconds, "sounds/gun_shot.wav", 0.35, 0.7f},
        {"Impact", Effects::kMaxImpacts, Effects::kImpactSeconds, "sounds/effects_impact.wav", 0.3, 0.45f},
        {"Explosion", Effects::kMaxExplosions, Effects::kExplosionSeconds, "sounds/explosion.wav", 2.0, 1.0f},
        {"Smoke", Effects::kMaxSmoke, Effects::kSmokeFadeSeconds, "sounds/effects_fire.wav", 3.0, 0.35f},
    };
    return kinds[static_cast<int>(kind)];
}

// A vector too short to have a direction yields `otherwise`, which avoids a division by zero
// spreading NaN into rotations and debris axes.
glm::vec3 Unit(const glm::vec3& v, const glm::vec3& otherwise) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : otherwise;
}

// The light is out long before the effect ends (0.4 s of 3.2 s), while debris shrinks only during
// the last 0.6 s.
constexpr double kExplosionLightSeconds = 0.4;
constexpr float kDebrisShrinkSeconds = 0.6f;

}  // namespace

// ---------------------------------------------------------------- plumes

Plume::Plume(Effects* owner, int slot, unsigned generation) : owner_(owner), slot_(slot), generation_(generation) {}

// The slot index alone proves nothing, since the slot may have been reused. The handle counts as
// alive only while the generation still matches, and a plume that is fading out already reads as
// not alive.
bool Plume::alive() const {
    Effects* fx = owner_.get();
    if (!fx || slot_ < 0 || slot_ >= static_cast<int>(fx->slots_.size())) return false;
    const auto& s = fx->slots_[static_cast<size_t>(slot_)];
    return s.active && !s.stopping && s.generation == generation_;
}

void Plume::Stop() {
    if (Effects* fx = owner_.get()) fx->StopPlume(slot_, generation_);
}

// ---------------------------------------------------------------- the pool

Effects& Effects::For(engine::Engine& engine) { return engine.service<EffectsDirectory>().Get("Effects"); }

// The frame number is remembered even when no camera was found, so a scene without one is also
// searched only once a frame. The starting value of -1 makes the first call look it up.
engine::Camera* Effects::Listener() {
    const long frame = engine().time().frameCount();
    if (frame != listenerFrame_) {
        listenerFrame_ = frame;
        listener_ = engine::Ref<engine::Camera>(engine::Camera::main(engine()));
    }
    return listener_.get();
}

// Room for 24 + 48 + 10 + 16 = 98 slots, so filling each pool to its ceiling does not move the
// vector's storage.
void Effects::Awake() { slots_.reserve(kMaxMuzzleFlashes + kMaxImpacts + kMaxExplosions + kMaxSmoke); }

// Counts up from what is already pooled, so a second call adds nothing. Clips and the debris
// material are fetched here too, because they would otherwise be loaded by the first effect that
// needs them.
void Effects::Prewarm() {
    for (int k = 0; k < kEffectKinds; ++k) {
        const auto kind = static_cast<EffectKind>(k);
        for (int n = pooledCount(kind); n < Info(kind).ceiling; ++n) Make(kind);
        ClipFor(kind);
    }
    DebrisMaterial();
}

int Effects::activeCount(EffectKind kind) const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [kind](const Slot& s) { return s.kind == kind && s.active; }));
}

int Effects::pooledCount(EffectKind kind) const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [kind](const Slot& s) { return s.kind == kind; }));
}

// Builds one idle slot, with the objects and components it will need for life, and returns its
// index. It stays inactive until Place starts it.
int Effects::Make(EffectKind kind) {
    engine::GameObject* root =
        engine().CreateGameObject(std::string(Info(kind).name), gameObject());
    root->layer = engine::layers::IgnoreRaycast;
    Slot slot;
    slot.kind = kind;
    slot.object = engine::Ref<engine::GameObject>(root);
    slot.systems = BuildLooks(engine(), root, kind);
    auto* sound = root->AddComponent<engine::AudioSource>();
    sound->playOnAwake = false;
    slot.sound = engine::Ref<engine::AudioSource>(sound);
    if (kind == EffectKind::Explosion) {
        auto* light = root->AddComponent<engine::Light>();
        light->type = engine::LightType::Point;
        light->color = {1.0f, 0.62f, 0.28f, 1.0f};
        // Dark until Explosion raises it; StepExplosion and Release bring it back to zero.
        light->intensity = 0.0f;
        slot.light = engine::Ref<engine::Light>(light);
        for (int i = 0; i < kDebrisPieces; ++i) {
            engine::GameObject* piece = engine().CreateGameObject("Debris" + std::to_string(i), root);
            piece->layer = engine::layers::IgnoreRaycast;
            piece->AddComponent<engine::MeshFilter>()->shape = engine::MeshShape::Box;
            auto* look = piece->AddComponent<engine::MeshRenderer>();
            look->set_sharedMaterial(DebrisMaterial());
            look->set_enabled(false);
            Debris d;
            d.piece = engine::Ref<engine::Transform>(piece->transform());
            d.look = engine::Ref<engine::MeshRenderer>(look);
            slot.debris.push_back(d);
        }
    }
    // Appending may move the existing slots, so a Slot reference must not be held across Make.
    // That is why callers receive an index and take their reference afterwards.
    slots_.push_back(std::move(slot));
    return static_cast<int>(slots_.size()) - 1;
}

// Picks a slot in three steps: the first idle one of this kind, else a new one while the count is
// below the ceiling, else the one with the earliest start. With 48 impacts all showing, the 49th
// releases the oldest and returns its index. The slot comes back inactive, so the caller must
// follow up with Place.
int Effects::Acquire(EffectKind kind) {
    int oldest = -1;
    int count = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.kind != kind) continue;
        if (!s.object) continue;  // destroyed from outside; never handed out again
        ++count;
        if (!s.active) return static_cast<int>(i);
        if (oldest < 0 || s.started < slots_[static_cast<size_t>(oldest)].started) oldest = static_cast<int>(i);
    }
    if (count < Info(kind).ceiling || oldest < 0) return Make(kind);
    Release(slots_[static_cast<size_t>(oldest)]);
    return oldest;
}

// Silences and hides the effect at once and clears its particles, so that nothing of the old
// showing is left when the slot is reused. The generation is left alone; Place raises it, and
// until then the cleared active flag keeps old handles dead.
void Effects::Release(Slot& slot) {
    slot.active = false;
    slot.stopping = false;
    slot.follow.reset();
    if (slot.sound) slot.sound->Stop();
    if (slot.light) slot.light->intensity = 0.0f;
    // The object stays active: switching a tree of objects off and on again costs allocations
    // on every shot, and an emitter without particles draws nothing.
    for (auto& ps : slot.systems)
        if (ps) ps->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
    for (Debris& d : slot.debris)
        if (d.look) d.look->set_enabled(false);
}

// Starts the slot's clock as well as positioning it. The slot's object must exist, which Acquire
// sees to.
void Effects::Place(Slot& slot, const glm::vec3& position, const glm::vec3& forward) {
    engine::Transform* t = slot.object->transform();
    t->set_position(position);
    // LookRotation needs an up vector that is not parallel to forward. When forward is nearly
    // vertical, as it is for explosions and smoke, z serves as up instead of y.
    t->set_rotation(engine::math::LookRotation(Unit(forward, {0.0f, 0.0f, 1.0f}),
                                               std::abs(Unit(forward, {0, 0, 1}).y) > 0.99f ? glm::vec3(0, 0, 1)
                                                                                             : glm::vec3(0, 1, 0)));
    const double now = engine().time().time();
    slot.started = now;
    slot.until = now + Info(slot.kind).seconds;
    slot.active = true;
    slot.stopping = false;
    // From here on, a Plume handed out for an earlier use of this slot no longer matches.
    ++slot.generation;
}

std::shared_ptr<engine::AudioClip> Effects::ClipFor(EffectKind kind) {
    const int k = static_cast<int>(kind);
    // The flag is separate from the pointer so that loading is attempted once per kind, whatever
    // the result was.
    if (!clipLoaded_[static_cast<size_t>(k)]) {
        clipLoaded_[static_cast<size_t>(k)] = true;
        const KindInfo& f = Info(kind);
        auto& res = engine().resources();
        const std::string name = std::string("Effect") + f.name;
        clips_[static_cast<size_t>(k)] = res.AssetExists(f.sound)
                                             ? engine::AudioClip::Load(name, res.assets(), f.sound, f.soundSeconds)
                                             : engine::AudioClip::Create(name, f.soundSeconds);
    }
    return clips_[static_cast<size_t>(k)];
}

// One material is created on first use and shared by the debris of all explosions, so changing it
// changes every piece.
std::shared_ptr<engine::Material> Effects::DebrisMaterial() {
    if (!debrisMaterial_) {
        debrisMaterial_ = std::make_shared<engine::Material>("Debris");
        debrisMaterial_->color = {0.16f, 0.15f, 0.14f, 1.0f};
        debrisMaterial_->SetFloat("_Glossiness", 0.15f);
    }
    return debrisMaterial_;
}

// Volume is worked out once, when the sound starts. It falls with the square of the remaining
// range: at 35 m of a 70 m range, near is 0.5 and the gain drops to a quarter. Without a main
// camera there is no falloff.
void Effects::PlaySound(Slot& slot, EffectKind kind, const glm::vec3& at, float volume) {
    const size_t k = static_cast<size_t>(kind);
    const double now = engine().time().time();
    if (lastSound_[k] >= 0.0 && now - lastSound_[k] < kSoundGap) return;
    float gain = volume * Info(kind).volume;
    if (engine::Camera* cam = Listener()) {
        const float d = glm::distance(cam->transform()->position(), at);
        if (d >= soundRange) return;
        const float near = 1.0f - d / soundRange;
        gain *= near * near;
    }
    if (gain <= 0.0f || !slot.sound) return;
    // Recorded only once the sound is sure to play, so a shot out of earshot does not mute a near
    // one that follows within the gap.
    lastSound_[k] = now;
    ++soundsPlayed_;
    // A plume's crackle has to last until StopPlume or Release ends it, so it loops as the
    // source's own clip. The other kinds play once.
    if (kind == EffectKind::Smoke) {
        slot.sound->clip = ClipFor(kind);
        slot.sound->loop = true;
        slot.sound->set_volume(std::clamp(gain, 0.0f, 1.0f));
        slot.sound->Play();
    } else {
        slot.sound->PlayOneShot(ClipFor(kind), std::clamp(gain, 0.0f, 1.0f));
    }
}

// ---------------------------------------------------------------- showing

void Effects::MuzzleFlash(const glm::vec3& position, const glm::vec3& forward, float scale, bool withSound) {
    const int i = Acquire(EffectKind::MuzzleFlash);
    Slot& s = slots_[static_cast<size_t>(i)];
    s.scale = scale;
    Place(s, position, forward);
    ShowLooks(s.systems, s.kind, scale);
    if (withSound) PlaySound(s, s.kind, position, 1.0f);
}

// Small impacts are quieter, but never below 0.6 before the kind's own volume: scale 0.5 gives
// 0.8, and scale 1 or more gives 1.
void Effects::Impact(const glm::vec3& point, const glm::vec3& normal, float scale, bool withSound) {
    const int i = Acquire(EffectKind::Impact);
    Slot& s = slots_[static_cast<size_t>(i)];
    s.scale = scale;
    Place(s, point, Unit(normal, {0.0f, 1.0f, 0.0f}));
    ShowLooks(s.systems, s.kind, scale);
    if (withSound) PlaySound(s, s.kind, point, std::min(1.0f, 0.6f + 0.4f * scale));
}

void Effects::Explosion(const glm::vec3& centre, float scale, bool withSound) {
    // Keeps the scale positive, since square roots and the shake range are derived from it.
    const float k = std::max(scale, 0.05f);
    const int i = Acquire(EffectKind::Explosion);
    Slot& s = slots_[static_cast<size_t>(i)];
    s.scale = k;
    Place(s, centre, {0.0f, 1.0f, 0.0f});
    ShowLooks(s.systems, s.kind, k);
    // Probed once per blast and used as a flat floor for all its pieces, which spares a raycast
    // per piece per frame.
    s.groundY = GroundBelow(centre);
    if (s.light) {
        s.light->range = 14.0f * k;
        s.light->intensity = 4.0f;
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (Debris& d : s.debris) {
        const float around = 6.2831853f * unit(rng_);
        // Speeds grow with the square root of the scale while sizes grow in step with it: at scale
        // 4 pieces fly twice as fast and are four times as large. At scale 1 they leave at 2 to 7
        // m/s sideways and 4 to 8 m/s upwards.
        const float out = (2.0f + 5.0f * unit(rng_)) * std::sqrt(k);
        d.velocity = {std::cos(around) * out, (4.0f + 4.0f * unit(rng_)) * std::sqrt(k), std::sin(around) * out};
        d.axis = Unit({unit(rng_) - 0.5f, unit(rng_) - 0.5f, unit(rng_) - 0.5f}, {0.0f, 1.0f, 0.0f});
        d.spin = 200.0f + 500.0f * unit(rng_);
        d.size = (0.15f + 0.35f * unit(rng_)) * k;
        if (d.look) d.look->set_enabled(true);
        if (engine::Transform* t = d.piece.get()) {
            t->set_position(centre + glm::vec3(0.0f, 0.3f * k, 0.0f));
            t->set_rotation(engine::math::AngleAxis(360.0f * unit(rng_), d.axis));
            t->set_localScale(glm::vec3(d.size, d.size * 0.6f, d.size * 1.3f));
        }
    }
    if (withSound) PlaySound(s, s.kind, centre, 1.0f);
    // The shake sits on the camera or on the rig that carries it.
    engine::Camera* cam = Listener();
    if (auto* shake = cam ? cam->gameObject()->GetComponentInParent<plugins::CameraShake>() : nullptr) {
        const float range = shakeRange * k;
        const float d = glm::distance(cam->transform()->position(), centre);
        // Strength fades linearly to zero at the edge of the range. At scale 1 and 15 m of 30 m it
        // is 0.35 × 0.5 = 0.175; scales above 2 widen the range but add no strength.
        if (shake->enabled() && d < range) shake->Shake(0.35f * std::min(k, 2.0f) * (1.0f - d / range), 0.45f);
    }
}

Plume Effects::Smoke(engine::GameObject* follow, const glm::vec3& offset, float scale, float seconds) {
    const int i = Acquire(EffectKind::Smoke);
    Slot& s = slots_[static_cast<size_t>(i)];
    s.scale = scale;
    s.follow = engine::Ref<engine::GameObject>(follow);
    // Tells a plume started without an object, which stays where it is, from one whose object has
    // since gone; in both cases the reference reads as null.
    s.followed = follow != nullptr;
    s.offset = offset;
    const glm::vec3 at = (follow ? follow->transform()->position() : glm::vec3(0.0f)) + offset;
    Place(s, at, {0.0f, 1.0f, 0.0f});
    // Must come after Place, which sets an end time and also the start time that stopAt counts
    // from.
    s.until = 0.0;  // until stopped
    s.stopAt = seconds > 0.0f ? s.started + seconds : 0.0;
    ShowLooks(s.systems, s.kind, scale);
    PlaySound(s, s.kind, at, 1.0f);
    return Plume(this, i, s.generation);
}

// Begins the fade and leaves the final Release to Update. A stale generation, an idle slot or a
// plume already fading is ignored, so a repeated call cannot push the end time back.
void Effects::StopPlume(int index, unsigned generation) {
    if (index < 0 || index >= static_cast<int>(slots_.size())) return;
    Slot& s = slots_[static_cast<size_t>(index)];
    if (!s.active || s.stopping || s.generation != generation) return;
    s.stopping = true;
    s.until = engine().time().time() + kSmokeFadeSeconds;
    // Ends emission without the clearing that Release asks for, so the smoke in the air can thin
    // out during the fade.
    for (auto& ps : s.systems)
        if (ps) ps->Stop(false);
    if (s.sound) s.sound->Stop();
}

// The ray starts half a metre above the point, so a blast centred right on the ground still finds
// it. With no physics or no hit within 40 m, the ground is taken to be half a metre below the
// point.
float Effects::GroundBelow(const glm::vec3& point) const {
    auto* physics = engine().findService<engine::Physics>();
    engine::RaycastHit hit;
    if (physics && physics->Raycast(point + glm::vec3(0.0f, 0.5f, 0.0f), {0.0f, -1.0f, 0.0f}, hit, 40.0f,
                                    1u << engine::layers::Default, engine::QueryTriggerInteraction::Ignore))
        return hit.point.y;
    return point.y - 0.5f;
}

// ---------------------------------------------------------------- every frame

void Effects::StepExplosion(Slot& s, double now, float dt) {
    const double age = now - s.started;
    if (s.light) {
        // Squared so that the flash drops quickly at first: at 0.2 s t is 0.5 and the intensity is
        // 1 of the initial 4.
        const float t = static_cast<float>(std::clamp(1.0 - age / kExplosionLightSeconds, 0.0, 1.0));
        s.light->intensity = 4.0f * t * t;
    }
    const glm::vec3 g(0.0f, -9.81f, 0.0f);
    const float left = static_cast<float>(s.until - now);
    // Stays at 1 until 0.6 s remain, then falls to 0 as the slot expires, so pieces dwindle
    // instead of vanishing.
    const float shrink = std::clamp(left / kDebrisShrinkSeconds, 0.0f, 1.0f);
    for (Debris& d : s.debris) {
        engine::Transform* t = d.piece.get();
        if (!t) continue;
        glm::vec3 p = t->position();
        // A piece is 0.6 of its size in height, so its centre rests 0.3 of its size above the
        // ground, as if it lay flat.
        const float floor = s.groundY + d.size * 0.3f;
        // A piece at rest has no spin and sits on the floor, so it skips the motion and is only
        // scaled.
        if (d.spin > 0.0f || p.y > floor + 1e-3f) {
            d.velocity += g * dt;
            p += d.velocity * dt;
            if (p.y <= floor) {
                p.y = floor;
                // A bounce or two, then it lies where it fell.
                if (d.velocity.y < -2.5f) {
                    d.velocity = {d.velocity.x * 0.5f, -d.velocity.y * 0.3f, d.velocity.z * 0.5f};
                    d.spin *= 0.5f;
                } else {
                    d.velocity = glm::vec3(0.0f);
                    d.spin = 0.0f;
                }
            }
            t->set_position(p);
            if (d.spin > 0.0f) t->set_rotation(engine::math::AngleAxis(d.spin * dt, d.axis) * t->rotation());
        }
        t->set_localScale(glm::vec3(d.size, d.size * 0.6f, d.size * 1.3f) * shrink);
    }
}

// Runs on game time, so with a zero delta nothing moves or expires. Slots are only marked and
// changed here, not added or removed, so the references stay valid through the loop.
void Effects::Update() {
    const double now = engine().time().time();
    const float dt = static_cast<float>(engine().time().deltaTime());
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.active) continue;
        // The effect's own object was destroyed from outside; the slot is retired, and Acquire
        // will pass over it.
        if (!s.object) {
            s.active = false;
            continue;
        }
        if (s.kind == EffectKind::Smoke && !s.stopping) {
            engine::GameObject* f = s.follow.get();
            if (f) s.object->transform()->set_position(f->transform()->position() + s.offset);
            const bool gone = s.followed && !f;
            // The tiny tolerance keeps rounding in the accumulated time from costing an extra
            // frame.
            if (gone || (s.stopAt > 0.0 && now + 1e-9 >= s.stopAt)) StopPlume(static_cast<int>(i), s.generation);
            // A plume still emitting has an end time of 0, so going on to the expiry check below
            // would release it at once.
            continue;
        }
        if (s.kind == EffectKind::Explosion) StepExplosion(s, now, dt);
        if (now + 1e-9 >= s.until) Release(s);
    }
}

}  // namespace effects
