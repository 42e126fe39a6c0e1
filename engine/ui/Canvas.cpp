/*
 * Fits a canvas to the screen by deriving a scale from the screen height and writing it, with the
 * position and rotation, to the transform. Attaching ensures a RectTransform before registering
 * with UISystem.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

float Canvas::scaleFactor() const {
    // A reference height of zero or less falls back to 1080, so the division stays valid. A 1440
    // pixel high screen then gives about 1.33.
    const float ref = referenceHeight > 0 ? referenceHeight : 1080.0f;
    return static_cast<float>(engine().service<Screen>().height()) / ref;
}

glm::vec2 Canvas::canvasSize() const {
    Screen& s = engine().service<Screen>();
    return glm::vec2(static_cast<float>(s.width()), static_cast<float>(s.height())) / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

bool Canvas::ApplyScreen() {
    Screen& s = engine().service<Screen>();
    const float k = scaleFactor();
    Transform* t = transform();
    // Written only when different: every write would drop the cached transforms of the whole UI.
    bool changed = false;
    if (t->rotation() != glm::quat(1, 0, 0, 0)) {
        t->set_rotation(glm::quat(1, 0, 0, 0));
        changed = true;
    }
    const glm::vec3 centre(s.width() * 0.5f, s.height() * 0.5f, 0.0f);
    if (t->position() != centre) {
        t->set_position(centre);
        changed = true;
    }
    glm::vec3 parentScale = t->parent() ? t->parent()->lossyScale() : glm::vec3(1.0f);
    // Dividing by the parent's scale cancels it out: a factor of 1.5 under a parent scaled by 2
    // needs a local 0.75. The parent's x and y scales must not be zero.
    const glm::vec3 scale(k / parentScale.x, k / parentScale.y, 1.0f);
    if (t->localScale() != scale) {
        t->set_localScale(scale);
        changed = true;
    }
    // The position written above is the screen's centre, so the pivot must be the middle for the
    // rectangle to cover the screen evenly. This write does not count as a change.
    if (auto* rt = GetComponent<RectTransform>()) rt->pivot = glm::vec2(0.5f);
    return changed;
}

void Canvas::OnAttached() {
    RectTransform::Ensure(*gameObject());
    engine().service<UISystem>().Register(this);
}

void Canvas::OnDetached() {
    if (auto* ui = engine().findService<UISystem>()) ui->Unregister(this);
}

}  // namespace engine
