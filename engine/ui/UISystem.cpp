/*
 * Lays out the canvases and carries pointer samples to the handlers under them. Layout writes the
 * rectangles and hashes the result; Hit reads those rectangles, so it must follow a Layout, and
 * FindHandler climbs from the object hit to the component that takes the press. OnFrameBegin runs
 * this chain and remembers a taken press in captures_, so that drags and the release go to the
 * same owner wherever the pointer is by then. Handlers may destroy widgets, so owners are held as
 * Ref and checked again through LiveHandler between deliveries.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// Graphics settle it wherever there is one: an object whose graphics are all disabled or have
// raycastTarget off catches nothing, even with an enabled Selectable beside them.
bool CatchesPresses(const GameObject& g) {
    // The common widget has one graphic or none: answer from the remembered lookup, and list
    // them all only when the first one does not settle it.
    if (Graphic* first = g.GetComponent<Graphic>()) {
        if (first->enabled() && first->raycastTarget) return true;
        for (Graphic* gr : g.GetComponents<Graphic>())
            if (gr->enabled() && gr->raycastTarget) return true;
        return false;
    }
    Selectable* first = g.GetComponent<Selectable>();
    if (!first) return false;
    if (first->enabled()) return true;
    for (Selectable* s : g.GetComponents<Selectable>())
        if (s->enabled()) return true;
    return false;
}

void Fold(std::uint64_t& h, std::uint64_t v) { h = (h ^ v) * 1099511628211ull; }

// The layout pass: parents first, each widget inside its parent's rectangle of this pass.
// `state` folds in which objects were laid out, where they ended up and their sizes, so a
// widget moved by anyone, resized, shown or hidden counts as a change for hit testing.
void LayOutTree(Transform* t, const Rect* parentRect, glm::vec2 screen, bool& moved, std::uint64_t& state) {
    GameObject* g = t->gameObject();
    // A skipped object takes its whole subtree out of `state`, which is how hiding something shows
    // up as a change.
    if (g->destroyed() || !g->activeInHierarchy()) return;
    Rect own;
    const Rect* forChildren = nullptr;
    if (auto* rt = g->GetComponent<RectTransform>()) {
        own = rt->LayOut(parentRect, screen, moved);
        forChildren = &own;
        std::uint32_t w, h;
        std::memcpy(&w, &own.width, sizeof w);
        std::memcpy(&h, &own.height, sizeof h);
        Fold(state, (std::uint64_t(w) << 32) ^ h);
    }
    Fold(state, reinterpret_cast<std::uintptr_t>(t));
    // Read after LayOut, so the version includes what this pass has just written to the Transform.
    Fold(state, t->worldVersion());
    const auto& kids = t->children();
    for (size_t i = 0; i < kids.size(); ++i) LayOutTree(kids[i], forChildren, screen, moved, state);
}

// Parents before children, siblings in order: the draw order.
void Walk(Transform* t, const std::function<void(GameObject&)>& fn) {
    GameObject* g = t->gameObject();
    if (g->destroyed() || !g->activeInHierarchy()) return;
    fn(*g);
    for (size_t i = 0; i < t->children().size(); ++i) Walk(t->children()[i], fn);
}

}  // namespace

UISystem::UISystem(Engine& engine) : Service(engine) {}

void UISystem::Register(Canvas* canvas) { canvases_.push_back(Ref<Canvas>(canvas)); }

void UISystem::Unregister(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

// Built anew on each call, so a changed sortingOrder or a disabled canvas takes effect at the next
// call. The stable sort keeps registration order among equals: A, B and C with orders 5, 0 and 5
// come out as B, A, C.
std::vector<Canvas*> UISystem::canvases() const {
    std::vector<Canvas*> out;
    for (auto& r : canvases_)
        if (Canvas* c = r.get();
            c && !c->destroyed() && c->enabled() && c->gameObject()->activeInHierarchy() && c->isRootCanvas())
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UISystem::Layout() {
    Screen& screen = engine().service<Screen>();
    const glm::vec2 size(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    bool moved = false;
    std::uint64_t state = 14695981039346656037ull;
    for (Canvas* c : canvases()) {
        const Rect* parentRect = nullptr;
        Rect above;
        if (Transform* p = c->transform()->parent())
            if (auto* prt = p->gameObject()->GetComponent<RectTransform>()) {
                above = prt->laidOutRect();
                parentRect = &above;
            }
        LayOutTree(c->transform(), parentRect, size, moved, state);
    }
    // Only raised here, never cleared: a change found by the pass in OnRender has to last until
    // the next OnFrameBegin has used it.
    if (moved || state != lastState_) layoutChanged_ = true;
    lastState_ = state;
}

GameObject* UISystem::Raycast(glm::vec2 p) {
    Layout();
    return Hit(p);
}

// Visits in draw order and lets each match overwrite the one before, so what remains is the match
// drawn last. That is why the walk has no early exit.
GameObject* UISystem::Hit(glm::vec2 p) const {
    GameObject* top = nullptr;
    for (Canvas* c : canvases())
        Walk(c->transform(), [&](GameObject& g) {
            auto* rt = g.GetComponent<RectTransform>();
            if (!rt) return;
            // The point first: it rules out most widgets for the price of one cached matrix.
            const Transform* t = g.transform();
            // The point is given the widget's own depth before it is taken into the local space of
            // the rectangle.
            const glm::vec2 local(t->InverseTransformPoint(glm::vec3(p, t->position().z)));
            if (!rt->laidOutRect().Contains(local)) return;
            if (CatchesPresses(g) && CanvasGroup::BlocksRaycastsOf(g)) top = &g;
        });
    return top;
}

// `owner` is written only when a handler is returned. A disabled handler is passed over and the
// search goes on to the next component, then to the parent; a Selectable that is not interactable
// ends it with null, so no parent gets the press instead.
PointerHandler* UISystem::FindHandler(GameObject* hit, Behaviour** owner) const {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (!b || !h || b->destroyed() || !b->enabled()) continue;
            if (auto* s = dynamic_cast<Selectable*>(b); s && !s->IsInteractable()) return nullptr;
            *owner = b;
            return h;
        }
        // Tested after the components, so a handler on the canvas object itself still has its
        // turn.
        if (t->gameObject()->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

// Does not ask whether the widget is interactable: in OnFrameBegin, a Selectable switched off in
// mid-press still gets its drag and release, and FindHandler then refuses the click.
PointerHandler* UISystem::LiveHandler(const Ref<Behaviour>& owner) {
    Behaviour* b = owner.get();
    if (!b || b->destroyed() || !b->enabled() || !b->gameObject()->activeInHierarchy()) return nullptr;
    return dynamic_cast<PointerHandler*>(b);
}

void UISystem::Deliver(Behaviour* owner, PointerHandler* h, void (PointerHandler::*fn)(const PointerEvent&),
                       const PointerEvent& e) {
    try {
        (h->*fn)(e);
    } catch (...) {
        engine().ReportException("pointer handler", owner);
    }
}

void UISystem::OnFrameBegin() {
    Input& input = engine().service<Input>();
    if (canvases_.empty()) {
        captures_.clear();
        input.MarkPointerOverUI(Input::kMousePointer, false);
        hoverKnown_ = false;
        return;
    }
    Layout();
    for (const PointerSample& s : input.pointers()) {
        auto captured = std::find_if(captures_.begin(), captures_.end(),
                                     [&](const Capture& c) { return c.pointerId == s.pointerId; });
        PointerEvent e{s.pointerId, s.position, s.delta,
                       captured != captures_.end() ? captured->pressPosition : s.position};
        if (s.down) {
            GameObject* hit = Hit(s.position);
            input.MarkPointerOverUI(s.pointerId, hit != nullptr);
            Behaviour* owner = nullptr;
            if (captured != captures_.end()) captures_.erase(captured);  // a lost release
            if (PointerHandler* h = FindHandler(hit, &owner)) {
                // The vector may reallocate here, so `captured` must not be used after this point.
                captures_.push_back({s.pointerId, Ref<Behaviour>(owner), s.position});
                ReportClick(owner, true);
                Deliver(owner, h, &PointerHandler::OnPointerDown, e);
            }
            continue;
        }
        if (captured == captures_.end()) {
            if (s.pointerId == Input::kMousePointer && !s.held) {
                // A resting mouse over a resting UI gets the answer it had; without a mouse
                // (a phone, a headless run) nothing hovers.
                if (!input.mousePresent()) {
                    hoverOver_ = false;
                    hoverKnown_ = false;
                } else if (!hoverKnown_ || layoutChanged_ || s.position != hoverAt_) {
                    hoverOver_ = Hit(s.position) != nullptr;
                    hoverAt_ = s.position;
                    hoverKnown_ = true;
                }
                input.MarkPointerOverUI(s.pointerId, hoverOver_);
            }
            continue;
        }
        // Copied out because the erase below invalidates `captured`. Erasing ahead of the handler
        // check also drops the capture of an owner that has gone.
        Ref<Behaviour> owner = captured->owner;
        if (s.up) captures_.erase(captured);
        PointerHandler* h = LiveHandler(owner);
        if (!h) continue;
        if (s.held && s.delta != glm::vec2(0.0f)) Deliver(owner.get(), h, &PointerHandler::OnDrag, e);
        if (s.up) {
            Deliver(owner.get(), h, &PointerHandler::OnPointerUp, e);
            Behaviour* now = nullptr;
            // OnPointerUp may have destroyed or disabled the widget, so the target is looked up
            // again and the owner checked once more. A canceled pointer gets its release but no
            // click.
            if (!s.canceled && FindHandler(Hit(s.position), &now) == h && LiveHandler(owner)) {
                ReportClick(owner.get(), false);
                Deliver(owner.get(), h, &PointerHandler::OnPointerClick, e);
            }
        }
    }
    layoutChanged_ = false;
}

// Needs no capture and no second hit test. The down handler may destroy the owner, so `keep` is
// checked before each further step; the answer is still true then, as the press was taken.
bool UISystem::PressAt(glm::vec2 p) {
    Behaviour* owner = nullptr;
    PointerHandler* h = FindHandler(Raycast(p), &owner);
    if (!h) return false;
    Ref<Behaviour> keep(owner);
    PointerEvent e{PointerHandler::kScriptedPointer, p, glm::vec2(0.0f), p};
    ReportClick(owner, true);
    Deliver(owner, h, &PointerHandler::OnPointerDown, e);
    if (!LiveHandler(keep)) return true;
    Deliver(owner, h, &PointerHandler::OnPointerUp, e);
    if (LiveHandler(keep)) {
        ReportClick(owner, false);
        Deliver(owner, h, &PointerHandler::OnPointerClick, e);
    }
    return true;
}

// Called at both moments of a press; comparing ActsOnPress with `pressing` lets just one of them
// through to the observer.
void UISystem::ReportClick(Behaviour* owner, bool pressing) {
    if (!clickObserver_) return;
    if (auto* s = dynamic_cast<Selectable*>(owner); s && s->IsClickable() && s->ActsOnPress() == pressing)
        clickObserver_(*s);
}

// The visitor returns true to go on, so an object of that name without a clickable widget is
// passed over for the next one. The first clickable widget found is final: if it is not
// interactable, later namesakes are not tried.
bool UISystem::Click(const std::string& objectName) {
    Selectable* target = nullptr;
    engine().ForEachObject(false, [&](GameObject& g) {
        if (g.name != objectName) return true;
        for (Selectable* sel : g.GetComponents<Selectable>())
            if (sel->IsClickable()) {
                target = sel;
                break;
            }
        return target == nullptr;
    });
    if (!target) return false;
    if (!target->IsInteractable() || !CanvasGroup::BlocksRaycastsOf(*target->gameObject())) {
        engine().log().Warning("Click on " + objectName + " ignored: it is not interactable");
        return false;
    }
    if (clickObserver_) clickObserver_(*target);
    return target->Press();
}

void UISystem::OnSceneUnloaded() {
    // Canvases and captures whose objects outlive the scene stay; the remembered hover may concern
    // something now gone.
    std::erase_if(captures_, [](const Capture& c) { return !c.owner; });
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    hoverKnown_ = false;
}

}  // namespace engine
