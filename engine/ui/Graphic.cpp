/*
 * Gives each graphic a RectTransform as it is attached, and works out its effective alpha afresh
 * on every call, storing nothing.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::OnAttached() { RectTransform::Ensure(*gameObject()); }

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::AlphaOf(*gameObject()); }

}  // namespace engine
