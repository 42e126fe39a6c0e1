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
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Component;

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
    void Set(GameObject& root, size_t entry, float value);
    // Writes the gathered quaternion rotations; call after the last Apply of a pose.
    void Commit();

private:
    enum class Builtin { None, PosX, PosY, PosZ, RotX, RotY, RotZ, QuatX, QuatY, QuatZ, QuatW, ScaleX, ScaleY, ScaleZ, Active };
    struct Entry {
        std::string path, property;
        Setter custom;
        Ref<GameObject> target;
        Ref<Component> component;
        Builtin builtin = Builtin::None;
        bool warned = false;
        // Rotation parts: the part staged last, and (on the x part) the rotation it made.
        bool hasLast = false, hasWritten = false;
        float last = 0.0f;
        glm::quat written{1.0f, 0.0f, 0.0f, 0.0f};
    };
    Entry& Find(const std::string& path, const std::string& property);
    bool Resolve(GameObject& root, Entry& e);

    // Objects are freed only between frames, so a target found while a pose is applied stays
    // valid until its Commit.
    struct StagedRotation {
        GameObject* target;
        float q[4];
        bool set[4];
        size_t part[4];  // the entry of each part
    };

    std::vector<Entry> entries_;
    std::unordered_map<const std::string*, size_t> byCurve_;  // a curve's path string -> its entry
    std::vector<StagedRotation> staged_;
};

}  // namespace engine
