#pragma once
// The root of a screen-space UI: its rectangle covers the screen, laid out on a reference canvas
// 1080 units high (1920x1080 at 16:9) and scaled by the screen's height, so a layout holds from
// 4:3 tablets (1440 units wide) to 21:9 phones (2520 units wide). A canvas under another canvas
// is an ordinary rectangle of its parent. Canvases draw in sortingOrder, then creation order.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class Canvas : public Behaviour {
    ENGINE_TYPE(Canvas)
public:
    int sortingOrder = 0;
    float referenceHeight = 1080.0f;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The screen in canvas units.
    glm::vec2 canvasSize() const;
    bool isRootCanvas() const;
    // Puts the canvas over the screen: centre at the screen's centre, scaled to pixels.
    bool ApplyScreen();  // true when the canvas had to move or scale

protected:
    void OnAttached() override;
    void OnDetached() override;
};

}  // namespace engine
