#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Visits the enabled groups from the object up, until one ignores its parents; fn returns false
// to stop early.
template <class Fn>
void ForEachGroup(const GameObject& obj, Fn fn) {
    for (const Transform* t = obj.transform(); t; t = t->parent()) {
        // Most objects on the way up hold no group: the remembered lookup says so without
        // listing their components.
        if (!t->gameObject()->GetComponent<CanvasGroup>()) continue;
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!fn(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::OnAttached() { RectTransform::Ensure(*gameObject()); }

void CanvasGroup::set_alpha(float a) { alpha_ = std::isfinite(a) ? math::Clamp01(a) : alpha_; }

float CanvasGroup::AlphaOf(const GameObject& obj) {
    float a = 1.0f;
    ForEachGroup(obj, [&](CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableOf(const GameObject& obj) {
    bool on = true;
    ForEachGroup(obj, [&](CanvasGroup& g) { return on = g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& obj) {
    bool on = true;
    ForEachGroup(obj, [&](CanvasGroup& g) { return on = g.blocksRaycasts; });
    return on;
}

}  // namespace engine
