#pragma once
// A region of the screen that turns finger drags into look input: while a finger that went down
// on it moves, its movement in canvas units times `sensitivity` is added to `xAxis` and `yAxis`
// for that frame (right and up positive), through TouchAxes, so the axes read 0 again on a frame
// without movement, just like a mouse. Several fingers on the area add up.
//
// The mouse already drives "Mouse X"/"Mouse Y" from the device (see Input), so a mouse drag on the
// area is not counted a second time: on desktop it turns the view exactly as much as moving the
// mouse anywhere does.
//
// The area catches presses (it needs a graphic with raycastTarget, which may be fully transparent),
// so place it under the buttons it surrounds: later siblings are on top and take their presses.
#include <set>
#include <string>

#include "engine/ui/Selectable.h"

namespace plugins {

class DragArea : public engine::Selectable {
    ENGINE_TYPE(DragArea)
public:
    std::string xAxis = "Mouse X";
    std::string yAxis = "Mouse Y";
    float sensitivity = 0.1f;  // axis units per canvas unit moved (the mouse gives 0.1 per pixel)

    bool dragging() const { return !pointers_.empty(); }

    bool Press() override { return false; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

protected:
    void OnDisable() override;

private:
    std::set<int> pointers_;
};

}  // namespace plugins
