#pragma once
// An animation clip as data: its length, how it wraps, float curves on named properties of the
// object or its children, events that call an operation by name, and root motion given as
// velocity curves (local metres per second and yaw degrees per second over clip time), which
// the animator integrates into a displacement and turn per frame.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Value.h"

namespace engine {

enum class WrapMode {
    Once,          // plays to the end and stops (the clip player) or holds the last frame (a state)
    Loop,
    PingPong,
    ClampForever,  // holds the last frame and counts as still playing
};

// A curve driving one float property. `path` names a child by "a/b" relative to the animated
// object ("" for the object itself). Transform properties are built in: localPosition.x|y|z,
// localEulerAngles.x|y|z, localRotation.x|y|z|w (quaternion parts, written together and
// normalised), localScale.x|y|z, and "active" (above 0.5 is active); any other
// name goes to a component implementing AnimatedProperties, or to a binding on the player.
struct PropertyCurve {
    std::string path;
    std::string property;
    AnimationCurve curve;
};

// Calls `function` on the animated object's behaviours (as a message) when playback passes `time`.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
    Value parameter;
};

class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, WrapMode wrap = WrapMode::Loop)
        : name(std::move(name)), length(length), wrapMode(wrap) {}

    std::string name;
    float length = 1.0f;  // seconds
    WrapMode wrapMode = WrapMode::Loop;
    std::vector<PropertyCurve> curves;
    std::vector<AnimationEvent> events;
    // Root motion over clip time, in the object's local frame.
    AnimationCurve rootVelocityX, rootVelocityY, rootVelocityZ;
    AnimationCurve rootAngularVelocityY;  // degrees per second, positive turns right

    bool looping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }
    bool hasRootMotion() const {
        return !rootVelocityX.empty() || !rootVelocityY.empty() || !rootVelocityZ.empty() ||
               !rootAngularVelocityY.empty();
    }

    // Convenience for authoring.
    AnimationClip& SetCurve(const std::string& path, const std::string& property, AnimationCurve c);
    AnimationClip& AddEvent(float time, const std::string& function, Value parameter = {});
    AnimationClip& SetRootMotion(const glm::vec3& localVelocity, float yawDegreesPerSecond = 0.0f);

    // Clip time for a playback time, wrapped or clamped by the wrap mode.
    float WrapTime(float time) const;
    // Local displacement and yaw (degrees) over clip times [t0, t1] (t0 <= t1, unwrapped).
    void RootMotion(float t0, float t1, glm::vec3& displacement, float& yaw) const;
    // Root velocity at a clip time (unwrapped).
    glm::vec3 RootVelocity(float t) const;
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace engine
