/*
 * Small stateless functions that build on one another: the interpolations clamp through Clamp01,
 * and the angle functions wrap through Repeat and DeltaAngle. Angles go in and come out in
 * degrees. Degenerate input such as a zero-length vector or an empty range mostly gets a fixed
 * answer in place of a division by zero.
 */
#pragma once
// Scalar and vector helpers the game's behaviours use: clamps, interpolation, angles and the
// critically damped smooth-damp.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace engine::math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float Deg2Rad = kPi / 180.0f;
constexpr float Rad2Deg = 180.0f / kPi;

// The upper limit is applied last, so hi wins if lo is above it.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// An empty range gives 0 and skips the division.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }
// floor, unlike truncation, wraps negative input upwards: Repeat(-1, 5) is 4. The clamp catches
// rounding that lands just outside the range.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 stays 4 in the doubled range and folds back to 2.
    return length - std::abs(t - length);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    // From 10 to 350 this gives 340, which the next line turns into -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float MoveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target here prevents stepping past it and back on later calls.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    glm::vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}
inline bool Approximately(float a, float b) {
    // The tolerance is relative for magnitudes above 1 and a fixed 1e-6 below that.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// Critically damped spring towards target reaching it in about smoothTime; velocity carries state.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed = INFINITY);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = INFINITY);

// Vector helpers.
inline float Magnitude(const glm::vec3& v) { return glm::length(v); }
inline glm::vec3 Normalized(const glm::vec3& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : glm::vec3(0.0f);
}
inline glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& n) {
    float l2 = glm::dot(n, n);
    // Dividing by the squared length means n need not be a unit vector; a near-zero n leaves v
    // unchanged.
    return l2 < 1e-12f ? v : v - n * (glm::dot(v, n) / l2);
}
inline glm::vec3 Project(const glm::vec3& v, const glm::vec3& onto) {
    float l2 = glm::dot(onto, onto);
    return l2 < 1e-12f ? glm::vec3(0.0f) : onto * (glm::dot(v, onto) / l2);
}
inline glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
    float l = glm::length(v);
    return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}
// Unsigned angle between two vectors in degrees.
inline float VectorAngle(const glm::vec3& a, const glm::vec3& b) {
    float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    return std::acos(Clamp(glm::dot(a, b) / d, -1.0f, 1.0f)) * Rad2Deg;
}
inline float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    float a = VectorAngle(from, to);
    // From +x to +z about +y gives -90, as their cross product points down.
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}

}  // namespace engine::math
