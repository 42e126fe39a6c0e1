#pragma once
// A push button: a click (press and release over it) runs onClick's handlers in order.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable {
    ENGINE_TYPE(Button)
public:
    UIEvent<> onClick;

    bool Press() override;
    bool IsClickable() const override { return true; }
    void OnPointerClick(const PointerEvent&) override { Press(); }

protected:
    void CheckBindings() const override { onClick.CheckBindings(*this, "onClick"); }
};

}  // namespace engine
