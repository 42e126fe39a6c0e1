#pragma once
// A level designer's marker: in the editor's scene view a red sphere of radius 0.25 at its
// object's place. It does nothing while the game runs.
#include "engine/core/Behaviour.h"

namespace game {

class Drawgismoz : public engine::Behaviour {
    ENGINE_TYPE(Drawgismoz)
public:
    static constexpr float kRadius = 0.25f;
};

}  // namespace game
