#pragma once
// A trigger volume's editor-style event: when a collider of an object with the chosen tag (or
// belonging to a rigid body whose object has it) starts to overlap the trigger on this object,
// onTriggerEnter's handlers run, for example a binding to KivDemo.TaskComplete on a finish point.
// Nothing fires while the object's trigger collider is switched off.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/UIEvent.h"

namespace game {

class TriggerEvent : public engine::Behaviour {
    ENGINE_TYPE(TriggerEvent)
public:
    std::string tagFilter = "Player";  // empty: any object
    engine::UIEvent<> onTriggerEnter;

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void CheckBindings() const override { onTriggerEnter.CheckBindings(*this, "onTriggerEnter"); }
};

}  // namespace game
