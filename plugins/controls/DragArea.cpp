/*
 * Remembers which pointers went down on the area and passes the movement of each finger among them
 * to TouchAxes.
 */
#include "plugins/controls/DragArea.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "plugins/controls/TouchAxes.h"

namespace plugins {

void DragArea::OnPointerDown(const engine::PointerEvent& e) {
    Selectable::OnPointerDown(e);
    pointers_.insert(e.pointerId);
}

void DragArea::OnDrag(const engine::PointerEvent& e) {
    if (!pointers_.count(e.pointerId) || e.pointerId == engine::Input::kMousePointer) return;
    float scale = 1.0f;  // screen pixels per canvas unit
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>()) scale = canvas->scaleFactor();
    if (scale <= 0.0f) return;
    // Dividing by the canvas scale makes a drag turn the view equally at any resolution: 30 pixels
    // at scale 1.5 are 20 units, times 0.1 gives 2.
    const glm::vec2 moved = e.delta / scale * sensitivity;
    auto& axes = engine().service<TouchAxes>();
    axes.Pulse(xAxis, moved.x);
    axes.Pulse(yAxis, moved.y);
}

void DragArea::OnPointerUp(const engine::PointerEvent& e) {
    pointers_.erase(e.pointerId);
    // The base class sees the release only when the last finger has lifted.
    if (pointers_.empty()) Selectable::OnPointerUp(e);
}

void DragArea::OnDisable() {
    Selectable::OnDisable();
    // Forgetting the pointers keeps dragging() from staying true if their release never arrives
    // here.
    pointers_.clear();
}

}  // namespace plugins
