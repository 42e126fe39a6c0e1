#pragma once
// Fades and gates a whole subtree of widgets: alpha multiplies down the hierarchy, and the
// subtree takes presses only while every group above it is interactable, and is hit at all only
// while every group above it blocks raycasts (a group that does not is clicked through). A group
// with ignoreParentGroups stops the walk. A disabled group has no effect.
#include "engine/core/Behaviour.h"

namespace engine {

class CanvasGroup : public Behaviour {
    ENGINE_TYPE(CanvasGroup)
public:
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float alpha() const { return alpha_; }
    void set_alpha(float a);  // clamped to 0..1

    // What the groups on the object and its ancestors make of it.
    static float AlphaOf(const GameObject& obj);
    static bool InteractableOf(const GameObject& obj);
    static bool BlocksRaycastsOf(const GameObject& obj);

protected:
    void OnAttached() override;

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
