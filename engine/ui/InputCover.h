#pragma once
// Put on a panel that covers the game while the player reads it (a level's briefing): while its
// object is active in the hierarchy, the game's input reads idle (Input::Block under `reason`),
// while the UI still takes the pointers, so the panel's own buttons work. Hiding or destroying the
// panel hands the input back; keys held through it count again once released.
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

class InputCover : public Behaviour {
    ENGINE_TYPE(InputCover)
public:
    std::string reason = "panel";  // covers with different reasons block independently

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
