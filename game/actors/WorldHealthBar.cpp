#include "game/actors/WorldHealthBar.h"

#include <algorithm>
#include <vector>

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

// On the bars' canvas: places them all once a frame.
class HealthBarLayout : public engine::Behaviour {
    ENGINE_TYPE(HealthBarLayout)
public:
    std::vector<engine::Ref<WorldHealthBar>> bars;

protected:
    void LateUpdate() override {
        engine::Camera* cam = MainCamera();
        auto* canvas = GetComponent<engine::Canvas>();
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        std::erase_if(bars, [](const engine::Ref<WorldHealthBar>& b) { return !b; });
        for (const auto& ref : bars)
            if (WorldHealthBar* bar = ref.get(); bar->isActiveAndEnabled()) bar->Place(cam, scale);
    }

private:
    // The main camera is looked for again only when the one found is no longer it (a scene of
    // thousands of objects is not walked every frame).
    engine::Camera* MainCamera() {
        engine::Camera* c = camera_.get();
        if (c && c->isActiveAndEnabled() && c->gameObject()->tag == "MainCamera") return c;
        camera_ = engine::Camera::main(engine());
        return camera_.get();
    }
    engine::Ref<engine::Camera> camera_;
};

HealthBarLayout& BarsCanvas(engine::Engine& e) {
    if (auto* layout = e.FindObjectOfType<HealthBarLayout>()) return *layout;
    return *engine::widgets::MakeCanvas(e, "EnemyBars", kUnderTheHud)->AddComponent<HealthBarLayout>();
}
}  // namespace

engine::Image* WorldHealthBar::Attach(engine::Engine& e, engine::GameObject* owner, glm::vec3 offset, glm::vec4 colour) {
    HealthBarLayout& layout = BarsCanvas(e);
    engine::Image* fill = engine::widgets::MakeBar(e, owner->name + "Bar", layout.gameObject(), engine::Anchor::BottomLeft,
                                                   glm::vec2(0.0f), glm::vec2(120.0f, 15.0f), colour);
    engine::Image* back = fill->gameObject()->transform()->parent()->gameObject()->GetComponent<engine::Image>();
    if (back) back->color = {0.05f, 0.05f, 0.06f, 0.75f};
    fill->GetComponent<engine::RectTransform>()->Stretch(2.0f, 2.0f, 2.0f, 2.0f);
    auto* bar = owner->AddComponent<WorldHealthBar>();
    bar->frame = back ? back->gameObject() : fill->gameObject();
    bar->fill = fill;
    bar->offset = offset;
    bar->frame->SetActive(false);  // until its owner is seen
    layout.bars.emplace_back(bar);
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

void WorldHealthBar::Place(engine::Camera* cam, float scale) {
    engine::Image* bar = fill.get();
    if (!bar || !bar->gameObject()->activeSelf() || !cam) return Show(false);
    const glm::vec3 screen = cam->WorldToScreenPoint(transform()->position() + offset);
    if (!(screen.z > kNearest && screen.z < farthest)) return Show(false);
    engine::GameObject* f = frame.get();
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
