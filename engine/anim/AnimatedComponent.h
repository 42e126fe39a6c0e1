#pragma once
// Base of the components the animation step advances (state-machine animators and clip
// players). While active and enabled they are registered with the AnimationSystem, which
// advances them in creation order in phase 7 of the frame.
#include "engine/core/Behaviour.h"

namespace engine {

class AnimationSystem;

enum class AnimatorUpdateMode {
    Normal,         // scaled time: stands still while the time scale is 0
    UnscaledTime,   // real time: menus and overlays that play while the game is paused
};

class AnimatedComponent : public Behaviour {
public:
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Advances by dt seconds and applies the result; the animation step calls it each frame.
    virtual void Evaluate(float dt) = 0;

protected:
    void OnAttached() override;
    void OnDetached() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    long sequence_ = 0;
};

}  // namespace engine
