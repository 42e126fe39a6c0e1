#pragma once
// Shared set-up for the animation tests: a quiet engine and small clip factories.
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "tests/support/QuietEngine.h"

namespace animtest {

using enginetest::QuietEngine;

inline std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, float length,
                                                   engine::WrapMode wrap = engine::WrapMode::Loop) {
    return std::make_shared<engine::AnimationClip>(name, length, wrap);
}

// A clip moving forward at `speed` metres per second.
inline std::shared_ptr<engine::AnimationClip> MoveClip(const std::string& name, float speed, float length = 1.0f) {
    auto c = Clip(name, length);
    c->SetRootMotion(glm::vec3(0, 0, speed));
    return c;
}

}  // namespace animtest
