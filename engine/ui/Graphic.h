#pragma once
// Something a canvas draws: a colour, and whether it catches presses (raycastTarget). A graphic
// that catches presses hides whatever lies under it from the pointer, whether or not it can be
// pressed itself, so a panel's background shields the buttons behind it.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Colour alpha times the alpha of the groups above.
    float EffectiveAlpha() const;

protected:
    void OnAttached() override;
};

}  // namespace engine
