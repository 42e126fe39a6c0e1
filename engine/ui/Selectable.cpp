/*
 * Ensures a RectTransform on attachment and decides whether the widget takes presses. The answer
 * is worked out from live state on each call, so nothing needs refreshing when that state changes.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::OnAttached() { RectTransform::Ensure(*gameObject()); }

RectTransform* Selectable::rectTransform() const { return GetComponent<RectTransform>(); }

bool Selectable::IsInteractable() const {
    return interactable && enabled() && !destroyed() && gameObject()->activeInHierarchy() &&
           CanvasGroup::InteractableOf(*gameObject());
}

}  // namespace engine
