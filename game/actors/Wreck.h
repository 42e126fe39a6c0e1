#pragma once
// How a destroyed machine looks until it is removed: its paint goes dark (copies of its
// materials, so other enemies keep theirs), a flyer drops to the ground under gravity and
// rests there tilted, a target topples over backwards, and smoke rises from it (the scene's
// wreck plume, which follows it and ends when it goes). Started once by Begin (the target's
// destruction); nothing happens before.
#include "engine/core/Behaviour.h"

namespace game {

class Wreck : public engine::Behaviour {
    ENGINE_TYPE(Wreck)
public:
    bool fall = false;
    bool topple = false;
    float groundClearance = 0.6f;  // from the object's origin down to its underside
    float smoke = 0.8f;            // the plume's size; 0: none

    void Begin();
    bool begun() const { return begun_; }
    bool landed() const { return landed_; }

protected:
    void Update() override;

private:
    void Char();
    bool begun_ = false;
    bool landed_ = false;
    float fallSpeed_ = 0.0f;
    float toppled_ = 0.0f;  // degrees so far
};

}  // namespace game
