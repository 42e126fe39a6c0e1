#pragma once
// Writes animated float values to their targets under an animated object: a transform property,
// the object's active flag, a component implementing AnimatedProperties, or a binding set in
// code. Targets are found on first use and again if they go away; a curve without a target is
// reported once.
//
// Rotations may come as quaternion components ("localRotation.x|y|z|w", as model files store
// them): those are gathered per target and written, normalised, by Commit() once every value of
// the pose has been applied, so a blend of two clips turns smoothly instead of axis by axis.
//
// A value that would leave its target exactly as it is (a position part it already has, a
// rotation made from the same four parts as last time that nobody has changed since) is not
// written, so a pose that holds still marks no transform as moved.
//
// Many models play every frame, so the transform of each found target is kept beside its entry
// and used as is until the engine next destroys objects; only then is each target checked again.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Component;
class Transform;

class PropertyBinder {
public:
    using Setter = std::function<void(float)>;

    void Bind(const std::string& path, const std::string& property, Setter fn);
    void Unbind(const std::string& path, const std::string& property);
    // `hint`: where the entry probably is (the value's place in the pose, which follows the
    // order the clips list their curves in); any number works.
    void Apply(GameObject& root, const std::string& path, const std::string& property, float value,
               size_t hint = static_cast<size_t>(-1));
    // The entry for a property, made on first use; its number stays the same for the binder's
    // life, so a player can look its curves up once and write them by number (Set) every frame.
    size_t EntryFor(const std::string& path, const std::string& property);
    size_t entryCount() const { return entries_.size(); }
    // Some entry is written by code (Bind): such a setter may change anything while it runs.
    bool hasSetters() const { return setters_ > 0; }
    void Set(GameObject& root, size_t entry, float value);
    // A pose written by entry number: Begin, then Put each value (entries from EntryFor), then
    // Commit. Checks once for the whole pose that the targets found before are still there.
    void Begin(GameObject& root);
    void Put(size_t entry, float value) {
        const Fast& f = fast_[entry];
        if (f.transform) return Write(*f.transform, f.builtin, f.rotation, value);
        SetSlow(*root_, entry, value);
    }
    // Writes the gathered quaternion rotations; call after the last Apply of a pose.
    void Commit();

private:
    enum class Builtin : std::uint8_t {
        None, PosX, PosY, PosZ, RotX, RotY, RotZ, QuatX, QuatY, QuatZ, QuatW, ScaleX, ScaleY, ScaleZ, Active
    };
    struct Entry {
        std::string path, property;
        Setter custom;
        Ref<GameObject> target;
        Ref<Component> component;
        Builtin builtin = Builtin::None;
        bool warned = false;
        std::uint32_t rotation = 0;  // quaternion parts: the target's rotation being gathered
    };
    // What a write to an entry needs, packed so a pose's writes read little memory: the target's
    // transform while it is known good (null: look again), and how to write it.
    struct Fast {
        Transform* transform = nullptr;
        Builtin builtin = Builtin::None;
        std::uint32_t rotation = 0;
    };
    // The quaternion of one target, gathered part by part over a pose. A rotation made from the
    // same four parts as the last one written, while the target still holds that result, would
    // change nothing and is skipped.
    struct Rotation {
        GameObject* target = nullptr;
        Transform* transform = nullptr;  // the target's
        std::uint64_t pose = 0;  // the pose it was last gathered in
        float q[4] = {0, 0, 0, 1};
        bool set[4] = {false, false, false, false};
        bool hasWritten = false;
        float from[4] = {0, 0, 0, 0};  // the parts of the rotation written last
        glm::quat written{1.0f, 0.0f, 0.0f, 0.0f};
    };
    Entry& Find(const std::string& path, const std::string& property);
    bool Resolve(GameObject& root, Entry& e);
    void SetSlow(GameObject& root, size_t entry, float value);
    void Write(Transform& t, Builtin builtin, std::uint32_t rotation, float value);
    std::uint32_t RotationOf(GameObject* target);

    std::vector<Entry> entries_;
    std::vector<Fast> fast_;  // one per entry
    std::uint64_t checked_ = 0;  // the engine's destruction count the fast entries were found at
    GameObject* root_ = nullptr;  // of the pose begun
    int setters_ = 0;
    std::unordered_map<const std::string*, size_t> byCurve_;  // a curve's path string -> its entry
    // Objects are freed only between frames, so a target found while a pose is applied stays
    // valid until its Commit.
    std::vector<Rotation> rotations_;
    std::vector<std::uint32_t> staged_;  // rotations gathered this pose, in the order first met
    std::uint64_t pose_ = 1;
};

}  // namespace engine
