#pragma once
// Tilts a gun barrel up or down at the player (the object tagged "Player", aimed at its chest)
// while the player is within `range`, a share of the way each frame, within `lowest`..`highest`
// degrees below/above level. Its turret turns only about the vertical axis; the barrel on it
// takes the pitch, so a flyer above the street still hits what it turns to. With `sideways` it
// also turns left or right (at most `widest` degrees), for a gun held off to one side of the body
// that faces the player.
#include "engine/core/Behaviour.h"

namespace game {

class BarrelAim : public engine::Behaviour {
    ENGINE_TYPE(BarrelAim)
public:
    float range = 50.0f;
    float chest = 1.1f;         // above the player's feet
    float lowest = -15.0f;      // degrees up (negative pitch) at most
    float highest = 70.0f;      // degrees down at most
    float turnRate = 4.0f;      // share of the remaining angle per second
    bool sideways = false;
    float widest = 30.0f;

protected:
    void LateUpdate() override;
};

}  // namespace game
