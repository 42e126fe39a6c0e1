#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

float Canvas::scaleFactor() const {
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

void Canvas::ApplyScreen() {
    Screen& s = engine().service<Screen>();
    const float k = scaleFactor();
    Transform* t = transform();
    t->set_rotation(glm::quat(1, 0, 0, 0));
    t->set_position(glm::vec3(s.width() * 0.5f, s.height() * 0.5f, 0.0f));
    glm::vec3 parentScale = t->parent() ? t->parent()->lossyScale() : glm::vec3(1.0f);
    t->set_localScale(glm::vec3(k / parentScale.x, k / parentScale.y, 1.0f));
    if (auto* rt = GetComponent<RectTransform>()) rt->pivot = glm::vec2(0.5f);
}

void Canvas::OnAttached() {
    RectTransform::Ensure(*gameObject());
    engine().service<UISystem>().Register(this);
}

void Canvas::OnDetached() {
    if (auto* ui = engine().findService<UISystem>()) ui->Unregister(this);
}

}  // namespace engine
