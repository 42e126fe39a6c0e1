#include "game/actors/WorldHealthBar.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {
constexpr int kUnderTheHud = -10;
constexpr float kAspect = 8.0f;  // width to height
constexpr float kNearest = 0.5f;

engine::GameObject* BarsCanvas(engine::Engine& e) {
    if (engine::GameObject* g = e.Find("EnemyBars"))
        if (g->GetComponent<engine::Canvas>()) return g;
    return engine::widgets::MakeCanvas(e, "EnemyBars", kUnderTheHud);
}
}  // namespace

engine::Image* WorldHealthBar::Attach(engine::Engine& e, engine::GameObject* owner, glm::vec3 offset, glm::vec4 colour) {
    engine::GameObject* canvas = BarsCanvas(e);
    engine::Image* fill = engine::widgets::MakeBar(e, owner->name + "Bar", canvas, engine::Anchor::BottomLeft,
                                                   glm::vec2(0.0f), glm::vec2(120.0f, 15.0f), colour);
    engine::Image* back = fill->gameObject()->transform()->parent()->gameObject()->GetComponent<engine::Image>();
    if (back) back->color = {0.05f, 0.05f, 0.06f, 0.75f};
    fill->GetComponent<engine::RectTransform>()->Stretch(2.0f, 2.0f, 2.0f, 2.0f);
    auto* bar = owner->AddComponent<WorldHealthBar>();
    bar->frame = back ? back->gameObject() : fill->gameObject();
    bar->fill = fill;
    bar->offset = offset;
    bar->frame->SetActive(false);  // until its owner is seen
    return fill;
}

bool WorldHealthBar::shown() const {
    engine::GameObject* f = frame.get();
    return f && f->activeSelf();
}

void WorldHealthBar::Show(bool on) {
    if (engine::GameObject* f = frame.get())
        if (f->activeSelf() != on) f->SetActive(on);
}

void WorldHealthBar::LateUpdate() {
    engine::Image* bar = fill.get();
    engine::Camera* cam = engine::Camera::main(engine());
    if (!bar || !bar->gameObject()->activeSelf() || !cam) return Show(false);
    const glm::vec3 screen = cam->WorldToScreenPoint(transform()->position() + offset);
    if (!(screen.z > kNearest && screen.z < farthest)) return Show(false);
    engine::GameObject* f = frame.get();
    auto* canvas = f->transform()->parent() ? f->transform()->parent()->gameObject()->GetComponent<engine::Canvas>()
                                            : nullptr;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const float w = width * std::clamp(10.0f / screen.z, 0.4f, 1.5f);
    f->GetComponent<engine::RectTransform>()->Place(engine::Anchor::BottomLeft, glm::vec2(screen) / scale,
                                                    glm::vec2(w, w / kAspect));
    Show(true);
}

void WorldHealthBar::OnDisable() { Show(false); }

void WorldHealthBar::OnDestroy() {
    if (engine::GameObject* f = frame.get()) engine().Destroy(f);
}

}  // namespace game
