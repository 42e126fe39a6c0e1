#pragma once
// Lays out the canvases and takes the pointer to the widgets.
//
// Draw order is hierarchy order: canvases by sortingOrder (then creation), within a canvas
// parents before children and later siblings on top. A press goes to the topmost object under the
// point that catches presses (an enabled graphic with raycastTarget, or a bare enabled widget with
// no graphic) on an active object whose groups all block raycasts; a group that does not is
// clicked through, inactive objects and disabled components are never hit. From that object up,
// the first enabled PointerHandler takes the pointer: a Button, Toggle or Slider takes it only if
// interactable (with every group above interactable), otherwise the press is swallowed. A click is
// a release over the same handler.
//
// Pointers come from Input in phase 1 (OnFrameBegin, after Input has sampled the frame: the UI
// system makes sure Input exists first): the mouse's button 0 and every finger. A pointer that went
// down over the UI is marked so (Input::IsPointerOverUI) for gameplay to leave alone. Layout runs
// before the pointer is handled and again in phase 9, so the renderer sees LateUpdate's moves; it
// writes a widget's Transform only when its placement changed. A resting mouse is hit-tested again
// only after it moved or the layout changed (a widget moved, an object shown or hidden).
#include <glm/glm.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Service.h"

namespace engine {

class Behaviour;
class Canvas;
class GameObject;
class PointerHandler;
class Selectable;
struct PointerEvent;

class UISystem : public Service {
public:
    static constexpr int kRank = service_rank::UISystem;
    explicit UISystem(Engine& engine);

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    // Enabled canvases on active objects, in draw order.
    std::vector<Canvas*> canvases() const;

    void Layout();
    // The topmost object under a screen point that catches presses; null when none.
    GameObject* Raycast(glm::vec2 screenPoint);
    // A whole tap at a screen point (down, up, click); true when a widget took it.
    bool PressAt(glm::vec2 screenPoint);
    bool PressAt(float x, float y) { return PressAt(glm::vec2(x, y)); }
    // Presses the first active object of that name with a clickable widget (Button, Toggle,
    // switch; the scripted runner's `click NAME`), ignoring what covers it. False when there is
    // none, or when it is not interactable or its groups let presses through (a warning is logged).
    bool Click(const std::string& objectName);
    // Told of every click that reaches a clickable widget, by pointer, PressAt or Click, just
    // before the widget acts (it may go with the scene its click loads); of one that acts on
    // press, as the pointer goes down. For --record.
    void set_clickObserver(std::function<void(Selectable&)> observer) { clickObserver_ = std::move(observer); }

    void OnFrameBegin() override;
    void OnRender() override { Layout(); }
    void OnSceneUnloaded() override;

private:
    struct Capture {
        int pointerId;
        Ref<Behaviour> owner;
        glm::vec2 pressPosition;
    };
    GameObject* Hit(glm::vec2 screenPoint) const;  // on the layout as it stands
    PointerHandler* FindHandler(GameObject* hit, Behaviour** owner) const;
    static PointerHandler* LiveHandler(const Ref<Behaviour>& owner);
    void Deliver(Behaviour* owner, PointerHandler* h, void (PointerHandler::*fn)(const PointerEvent&),
                 const PointerEvent& e);
    // `pressing`: the finger went down (else a click); each widget is told of once, at its moment.
    void ReportClick(Behaviour* owner, bool pressing);

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Capture> captures_;
    // Hover hit testing reruns only when the mouse moved or the layout changed since.
    std::uint64_t lastState_ = 0;
    glm::vec2 hoverAt_{0.0f};
    bool layoutChanged_ = true;
    bool hoverKnown_ = false;
    bool hoverOver_ = false;
    std::function<void(Selectable&)> clickObserver_;
};

}  // namespace engine
